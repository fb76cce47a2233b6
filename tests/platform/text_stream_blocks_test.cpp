// Text streams over files larger than one read-ahead block: a character, a
// CR LF or a broken sequence that straddles the edge between two blocks reads
// as it does inside a block, and long texts with every kind of character
// written in one call come back unchanged; runs read in bulk match reading
// unit by unit.
#include <gtest/gtest.h>

#include <vector>

#include "platform/text_stream.h"
#include "tests/platform/read_all_units.h"
#include "tests/platform/scratch_folder.h"

namespace remnexa::platform {
namespace {

using remnexa::testing::ReadAllUnits;
using remnexa::testing::ReadBytes;
using remnexa::testing::ScratchFolder;
using remnexa::testing::WriteBytes;

struct EdgeCase {
    const char* name;
    std::string bytes;
    std::u16string units;
};

TEST(TextStreamBlocks, SequencesAcrossTheBlockEdgeReadAsInside) {
    const EdgeCase cases[] = {
        {"CR LF", "\r\n", u"\n"},
        {"lone CR", "\rx", u"\rx"},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE6\x9D\xB1", u"\u6771"},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"cut sequence", "\xE6\x9D" "A", u"\uFFFD" "A"},
        {"stray continuation", "\x80\x80", u"\uFFFD\uFFFD"},
    };
    ScratchFolder folder;
    const std::string path = folder / "edge.txt";
    // The blocks are 64 KiB; the padding puts each case on every position
    // around the edge (and around the edge of smaller powers of two).
    for (const EdgeCase& c : cases) {
        for (size_t edge : {size_t(4096), size_t(65536)}) {
            for (size_t pad = edge - 4; pad <= edge + 1; ++pad) {
                SCOPED_TRACE(std::string(c.name) + ", padding " + std::to_string(pad));
                const std::string padding(pad, 'p');
                WriteBytes(path, padding + c.bytes + "z");
                EXPECT_EQ(ReadAllUnits(path), std::u16string(pad, u'p') + c.units + u"z");
            }
        }
    }
}

TEST(TextStreamBlocks, OnlyTheLeadingByteOrderMarkIsSkipped) {
    ScratchFolder folder;
    const std::string path = folder / "bom.txt";
    const std::string mark = "\xEF\xBB\xBF";
    const std::string padding(65536 - 3, 'p');
    // The second mark starts the second block: it is text, not a mark.
    WriteBytes(path, mark + padding + mark + "z");
    EXPECT_EQ(ReadAllUnits(path), std::u16string(padding.size(), u'p') + u"\uFEFFz");
}

TEST(TextStreamBlocks, LongTextsRoundTrip) {
    ScratchFolder folder;
    const std::string path = folder / "long.txt";
    std::u16string text;
    for (int i = 0; text.size() < 50000; ++i) {
        text += u"line ";
        text += static_cast<char16_t>(u'0' + i % 10);
        text += i % 3 == 0 ? u" caf\u00E9 \u6771\u4EAC " : u" plain ";
        if (i % 7 == 0) text += u"\U0001F600";
        text += u'\n';
    }
    TextStream stream;
    ASSERT_TRUE(OpenTextStream(stream, path, "wt"));
    // The text in one call, then once more split inside a surrogate pair.
    EXPECT_TRUE(WriteText(stream, text));
    const size_t cut = text.find(u'\xD83D');
    EXPECT_TRUE(WriteText(stream, std::u16string_view(text).substr(0, cut + 1)));
    EXPECT_TRUE(WriteText(stream, std::u16string_view(text).substr(cut + 1)));
    std::string bytes(70000, 'b');
    bytes += "\nend\n";
    EXPECT_TRUE(WriteText(stream, std::string_view(bytes)));
    EXPECT_TRUE(CloseTextStream(stream));

    std::u16string expected = text + text + std::u16string(70000, u'b') + u"\nend\n";
    EXPECT_EQ(ReadAllUnits(path), expected);
    std::string written = ReadBytes(path);
    size_t lineFeeds = 0, crLfs = 0;
    for (size_t i = 0; i < written.size(); ++i) {
        lineFeeds += written[i] == '\n';
        crLfs += written[i] == '\n' && i > 0 && written[i - 1] == '\r';
    }
    EXPECT_EQ(lineFeeds, crLfs) << "every line feed is written as CR LF";
}

// ReadTextUntil and SkipTextUntil give what reading unit by unit gives, and
// leave the stream at the same place, across block edges and at every limit.
TEST(TextStreamBlocks, RunsReadAsUnitByUnit) {
    ScratchFolder folder;
    const std::string path = folder / "runs.txt";
    const std::string tails[] = {"ab<cd", "\xC3\xA9<x", "\r\n<x", "\xF0\x9F\x98\x80<x", "\xE0<x",
                                 "\xF0\x9F<x", "no stop", "<", "\r<"};
    for (size_t pad : {size_t(0), size_t(3), size_t(65533), size_t(65535), size_t(65536)}) {
        for (const std::string& tail : tails) {
            WriteBytes(path, std::string(pad, 'p') + tail);
            for (size_t capacity : {size_t(0), size_t(1), pad, pad + 1, pad + 2, pad + 3, size_t(70000)}) {
                SCOPED_TRACE(std::to_string(pad) + " " + tail + " capacity " + std::to_string(capacity));
                // Unit by unit.
                TextStream stream;
                ASSERT_TRUE(OpenTextStream(stream, path, "rt"));
                std::u16string expected;
                bool expectedFound = false;
                while (expected.size() < capacity) {
                    const int32_t unit = ReadTextChar(stream);
                    if (unit < 0) break;
                    if (unit == u'<') {
                        expectedFound = true;
                        break;
                    }
                    expected += static_cast<char16_t>(unit);
                }
                const int32_t expectedNext = ReadTextChar(stream);
                CloseTextStream(stream);
                // In bulk.
                ASSERT_TRUE(OpenTextStream(stream, path, "rt"));
                std::vector<char16_t> buffer(capacity + 1);
                bool found = true;
                const size_t n = ReadTextUntil(stream, u'<', buffer.data(), capacity, found);
                EXPECT_EQ(std::u16string(buffer.data(), n), expected);
                EXPECT_EQ(found, expectedFound);
                EXPECT_EQ(ReadTextChar(stream), expectedNext);
                EXPECT_FALSE(stream.failed);
                CloseTextStream(stream);
            }
            // Skipping: true exactly when the stop comes, then the same next unit.
            TextStream stream;
            ASSERT_TRUE(OpenTextStream(stream, path, "rt"));
            int32_t unit;
            while ((unit = ReadTextChar(stream)) >= 0 && unit != u'<') {
            }
            const int32_t expectedNext = ReadTextChar(stream);
            CloseTextStream(stream);
            ASSERT_TRUE(OpenTextStream(stream, path, "rt"));
            EXPECT_EQ(SkipTextUntil(stream, u'<'), unit == u'<');
            EXPECT_EQ(ReadTextChar(stream), expectedNext);
            CloseTextStream(stream);
        }
    }
}

}  // namespace
}  // namespace remnexa::platform
