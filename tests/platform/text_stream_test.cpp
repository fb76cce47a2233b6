/*
 * Checks text streams that hold UTF-8 with CR LF line ends on disk and UTF-16 with bare line feeds
 * in memory. Reading is tested by writing raw bytes and collecting the units, writing by sending
 * text through a stream and comparing the file's bytes. Output is complete only after
 * CloseTextStream, which also reports earlier write failures, so the tests close a stream before
 * they look at its file.
 */
#include "platform/text_stream.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <gtest/gtest.h>

#include "platform/file.h"
#include "tests/platform/read_all_units.h"
#include "tests/platform/scratch_folder.h"

namespace remnexa::platform {
namespace {

using remnexa::testing::ReadAllUnits;
using remnexa::testing::ReadBytes;
using remnexa::testing::ScratchFolder;
using remnexa::testing::WriteBytes;

bool WriteUnits(const std::string& path, std::u16string_view text) {
    TextStream stream;
    if (!OpenTextStream(stream, path, "wt")) return false;
    const bool written = WriteText(stream, text);
    // The close comes first in the condition so that it runs even after a failed write.
    return CloseTextStream(stream) && written;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::u16string units;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class TextStreamReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TextStreamReading, DeliversTheExpectedUnits) {
    ScratchFolder folder;
    WriteBytes(folder / "in.txt", GetParam().bytes);
    EXPECT_EQ(ReadAllUnits(folder / "in.txt"), GetParam().units);
}

// A CR is dropped only directly before a LF, so CR CR LF keeps its first CR. A broken sequence
// gives one U+FFFD and the byte that broke it is read again: C3 followed by "(" gives U+FFFD and
// "(", and E2 82 before CR LF gives U+FFFD and a line feed. The NUL case passes its length of 3,
// as a plain literal would end after "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, TextStreamReading,
    ::testing::Values(
        ReadCase{"Empty", "", u""},
        ReadCase{"CrLfBecomesLf", "a\r\nb\r\n", u"a\nb\n"},
        ReadCase{"BareLfStays", "a\nb", u"a\nb"},
        ReadCase{"LoneCrStays", "a\rb\r", u"a\rb\r"},
        ReadCase{"CrCrLf", "a\r\r\nb", u"a\r\nb"},
        ReadCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBFq\r\n", u"q\n"},
        ReadCase{"OnlyByteOrderMark", "\xEF\xBB\xBF", u""},
        ReadCase{"ByteOrderMarkOnlyAtStart", "x\xEF\xBB\xBF", u"x\uFEFF"},
        ReadCase{"ShortFileThatIsNoMark", "\xEF\xBB", u"\uFFFD"},
        ReadCase{"InvalidBytesKeepTheRest", "a\xFF\xC3(b\xE2\x82\r\nc", u"a\uFFFD\uFFFD(b\uFFFD\nc"},
        ReadCase{"TruncatedAtEnd", "ok\xF0\x9F", u"ok\uFFFD"},
        ReadCase{"SurrogatePair", "\xF0\x9F\x98\x80!", u"\xD83D\xDE00!"},
        ReadCase{"NulByte", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextStream, WritingTurnsLineFeedsIntoCrLf) {
    ScratchFolder folder;
    // The writer puts a CR before each LF even if one is already there, so CR LF goes out as CR CR
    // LF. The reader takes one CR away again, which makes the round trip exact.
    const std::u16string text = u"Q: caf\u00E9\nA: \xD83D\xDE00\r\nend";
    ASSERT_TRUE(WriteUnits(folder / "out.txt", text));
    EXPECT_EQ(ReadBytes(folder / "out.txt"), "Q: caf\xC3\xA9\r\nA: \xF0\x9F\x98\x80\r\r\nend");
    // What holds CR LF in memory survives the round trip.
    EXPECT_EQ(ReadAllUnits(folder / "out.txt"), text);
}

TEST(TextStream, SurrogatePairSplitOverTwoWritesIsOneCharacter) {
    ScratchFolder folder;
    TextStream stream;
    ASSERT_TRUE(OpenTextStream(stream, folder / "out.txt", "wt"));
    // A high half alone cannot be encoded yet, so the stream has to hold it until the next write
    // brings the low half.
    EXPECT_TRUE(WriteText(stream, std::u16string(1, char16_t(0xD83D))));
    EXPECT_TRUE(WriteText(stream, std::u16string(1, char16_t(0xDE00))));
    ASSERT_TRUE(CloseTextStream(stream));
    EXPECT_EQ(ReadBytes(folder / "out.txt"), "\xF0\x9F\x98\x80");
}

// Covers the three ways to be unpaired: a low half without a high one, a high half followed by
// something else, and a high half that is still waiting when the stream closes. Each becomes EF BF
// BD.
TEST(TextStream, LoneSurrogatesAreWrittenAsReplacement) {
    ScratchFolder folder;
    std::u16string text = u"a";
    text += char16_t(0xDC00);
    text += u'b';
    text += char16_t(0xD800);
    text += u'\n';
    text += char16_t(0xD800);  // still open at the close
    ASSERT_TRUE(WriteUnits(folder / "out.txt", text));
    EXPECT_EQ(ReadBytes(folder / "out.txt"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\r\n\xEF\xBF\xBD");
}

TEST(TextStream, ByteTextGetsTheSameLineEnds) {
    ScratchFolder folder;
    TextStream stream;
    ASSERT_TRUE(OpenTextStream(stream, folder / "out.cfg", "wt"));
    // Bytes and UTF-16 text may be mixed on one stream; they land in call order.
    EXPECT_TRUE(WriteText(stream, std::string_view("UTF8 1\nHTML 0\n")));
    EXPECT_TRUE(WriteText(stream, std::u16string_view(u"QuestionFont Caf\u00E9 13 700\n")));
    ASSERT_TRUE(CloseTextStream(stream));
    EXPECT_EQ(ReadBytes(folder / "out.cfg"), "UTF8 1\r\nHTML 0\r\nQuestionFont Caf\xC3\xA9 13 700\r\n");
}

TEST(TextStream, WritingReplacesTheOldContents) {
    ScratchFolder folder;
    WriteBytes(folder / "out.txt", "a long old text\r\n");
    // Shorter than the old text, so any leftover bytes would show.
    ASSERT_TRUE(WriteUnits(folder / "out.txt", u"new"));
    EXPECT_EQ(ReadBytes(folder / "out.txt"), "new");
}

TEST(ReadTextLine, StopsAfterLineFeedOrAtTheLimit) {
    ScratchFolder folder;
    WriteBytes(folder / "in.txt", "first\r\nsecond line\nx\xF0\x9F\x98\x80");
    TextStream stream;
    ASSERT_TRUE(OpenTextStream(stream, folder / "in.txt", "rt"));
    char16_t line[8];
    ASSERT_TRUE(ReadTextLine(stream, line, 8));
    EXPECT_EQ(std::u16string(line), u"first\n");
    // The rest of a line that was too long is not lost; the next call carries on with it.
    ASSERT_TRUE(ReadTextLine(stream, line, 8));
    EXPECT_EQ(std::u16string(line), u"second ");  // 7 units and the terminator
    ASSERT_TRUE(ReadTextLine(stream, line, 8));
    EXPECT_EQ(std::u16string(line), u"line\n");
    // A limit of 3 leaves room for two units and the terminator, which splits the surrogate pair
    // between this call and the next.
    ASSERT_TRUE(ReadTextLine(stream, line, 3));
    EXPECT_EQ(std::u16string(line), u"x\xD83D");  // the low half comes next
    ASSERT_TRUE(ReadTextLine(stream, line, 3));
    EXPECT_EQ(std::u16string(line), u"\xDE00");
    EXPECT_FALSE(ReadTextLine(stream, line, 8));
    EXPECT_EQ(line[0], 0);
    EXPECT_FALSE(ReadTextLine(stream, line, 1));  // no room: never a endless run of empty lines
    EXPECT_TRUE(CloseTextStream(stream));
}

TEST(OpenTextStream, MissingFileAndFoldersAreRefused) {
    ScratchFolder folder;
    TextStream stream;
    EXPECT_FALSE(OpenTextStream(stream, folder / "none.txt", "rt"));
    EXPECT_EQ(LastError(), ErrorFileNotFound);
    // On Linux a folder can be opened read-only, so a successful open alone does not prove that
    // there is a file to read.
    EXPECT_FALSE(OpenTextStream(stream, folder.Path(), "rt"));
    EXPECT_FALSE(OpenTextStream(stream, folder.Path(), "wt"));
    EXPECT_FALSE(OpenTextStream(stream, folder / "missing/out.txt", "wt"));
    EXPECT_EQ(LastError(), ErrorFileNotFound);
    EXPECT_FALSE(stream.IsOpen());
}

TEST(CloseTextStream, ReportsAWriteThatDidNotReachTheFile) {
    ScratchFolder folder;
    const std::string path = folder / "out.txt";
    // A child with a file size limit of 1000 bytes: the writes beyond fail.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action of SIGXFSZ would kill the child; with the signal ignored, a write
        // past the limit fails with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
        TextStream stream;
        if (!OpenTextStream(stream, path, "wt")) _exit(101);
        // Each line is 14 bytes with its CR LF, 14000 in all against a limit of 1000. The results
        // are not checked here because buffered output may fail later than the call that supplied
        // it.
        for (int i = 0; i < 1000; ++i) WriteText(stream, std::string_view("line of text\n"));
        const bool closed = CloseTextStream(stream);
        // The child exits with 0 only if the close returned false and the stream is marked as
        // failed; 100 and 101 stand for a setup that did not work. _exit skips the exit handlers
        // and stdio buffers inherited from the test process.
        _exit(closed || !stream.failed ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace remnexa::platform
