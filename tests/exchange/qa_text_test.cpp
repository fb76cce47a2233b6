// The Q&A text reader and writer, through real files.
#include "exchange/qa_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "exchange/import_export.h"
#include "store/database.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/temp_folder.h"

namespace remnexa {
namespace {

using testing::CloseExchangeFile;
using testing::Crlf;
using testing::OpenExchangeFile;
using testing::ReadBytes;
using testing::SetTexts;
using testing::TempFolder;
using testing::WriteBytes;

using Texts = std::pair<std::u16string, std::u16string>;

// One input file with the items it must give and the value that ExchangeReport.SkippedCount must
// have after the whole file is read.
struct ReadCase {
    const char* name;
    std::string file;
    std::vector<Texts> items;
    int skipped;
};

// Reads items until ReadQaItem returns false. The count of skipped lines is reset here and left
// standing for the caller to check. The bound of 100 ends the loop even if the reader never
// reported the end.
std::vector<Texts> ReadAll(const std::string& path) {
    std::vector<Texts> items;
    ExchangeReport.SkippedCount = 0;
    OpenExchangeFile(path, "rt");
    while (items.size() < 100 && ReadQaItem()) items.emplace_back(QuestionText(), AnswerText());
    CloseExchangeFile();
    return items;
}

TEST(QaTextRead, FilesGiveTheirItems) {
    const std::u16string x9999(9999, u'x');
    // A line break is put between two lines only once the text before it is not empty: "Q:", "Q:"
    // gives "", but "Q: a", "Q:" gives "a\r\n". One blank or tab after the colon belongs to the
    // tag, so "A:\t two" keeps its space. Literals are split after some hex escapes, as in "\x9f"
    // "e", because the e would otherwise count as a further hex digit. The NUL case passes its
    // length, 12, since the string would otherwise end at the NUL. In the last case 9000 + 2 + 997
    // characters make exactly 9999.
    const ReadCase cases[] = {
        {"two items", "Q: What?\nA: That.\n\nQ: Next\nA: One\n", {{u"What?", u"That."}, {u"Next", u"One"}}, 0},
        {"a blank first line is passed over", "\nQ: a\nA: b\n", {{u"a", u"b"}}, 0},
        {"blank lines between items are passed over", "Q: a\nA: b\n\n\n \t\nQ: c\nA: d\n\n\n",
         {{u"a", u"b"}, {u"c", u"d"}}, 0},
        {"lower-case tag is skipped", "Q: one\nq: lower\nA: two\n", {{u"one", u"two"}}, 1},
        {"unknown tags count lines", "Z: 1\nQ: one\nB: 2\nA: two\n", {{u"one", u"two"}}, 2},
        {"Q: and A: without the space", "Q: a\nQ:x\nQ: b\nA:c\n", {{u"a\r\nx\r\nb", u"c"}}, 0},
        {"a tab after the colon", "Q:\tone\nA:\t two\nX:\todd\n", {{u"one", u" two"}}, 1},
        {"text that no tag claims ends the item", "Q: a\nA: b\nmore text\nQ: c\nA: d\n", {{u"a", u"b"}, {u"c", u"d"}}, 0},
        {"bare tags give empty texts", "Q:\nQ:\nA: x\n", {{u"", u"x"}}, 0},
        {"an empty line joins", "Q: a\nQ: \nA: x\n", {{u"a\r\n", u"x"}}, 0},
        {"a bare tag joins like an empty line", "Q: a\nQ:\nA: x\n", {{u"a\r\n", u"x"}}, 0},
        {"question after answer goes to the answer", "Q: one\nA: two\nQ: three\n", {{u"one", u"two\r\nthree"}}, 0},
        {"answer lines only", "A: only\n", {{u"", u"only"}}, 0},
        {"CR LF line ends and non-ASCII", "Q: Stra\xc3\x9f" "e\r\nA: \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x98\x80\r\n\r\nQ: b\r\nA: c\r\n",
         {{u"Straße", u"東京 😀"}, {u"b", u"c"}}, 0},
        {"invalid UTF-8 becomes U+FFFD", "Q: a\xff" "b\nA: c\xc3\n\nQ: d\nA: e\n", {{u"a\uFFFDb", u"c\uFFFD"}, {u"d", u"e"}}, 0},
        {"no line feed at the end", "Q: a\nA: b", {{u"a", u"b"}}, 0},
        {"a long line is cut, not split", "Q: " + std::string(12000, 'x') + "\nA: b\n", {{x9999, u"b"}}, 0},
        {"a 9999-character line stays whole", "Q: " + std::string(9999, 'x') + "\nA: b\n", {{x9999, u"b"}}, 0},
        {"short lines", "Q\nA: b\n", {{u"", u"b"}}, 0},
        {"CR-only line ends", "Q: a\rQ: b\rA: c\r\rQ: d\rA: e\r", {{u"a\r\nb", u"c"}, {u"d", u"e"}}, 0},
        {"a NUL is left out", std::string("Q: a\0b\nA: c\n", 12), {{u"ab", u"c"}}, 0},
        {"a 9999-character text stays whole", "Q: " + std::string(9000, 'x') + "\nQ: " + std::string(997, 'x') + "\n",
         {{std::u16string(9000, u'x') + u"\r\n" + std::u16string(997, u'x'), u""}}, 0},
    };
    TempFolder folder;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder.Path("in.txt"), c.file);
        EXPECT_EQ(ReadAll(folder.Path("in.txt")), c.items);
        // Must follow the ReadAll call above, which sets the counter.
        EXPECT_EQ(ExchangeReport.SkippedCount, c.skipped);
    }
}

TEST(QaTextRead, TextsAreCutAt9999Characters) {
    std::string file;
    // 300 lines of 60 characters with 299 breaks of two would make 18598 characters, well past the
    // limit.
    for (int i = 0; i < 300; ++i) file += "Q: " + std::string(60, 'a' + i % 26) + "\n";
    // 9000 + 2 + 996 makes 9998 characters, which leaves room for just one more.
    file += "A: " + std::string(9000, 'b') + "\nA: " + std::string(996, 'b') + "\n";
    // A join that meets the limit keeps only the carriage return that fits.
    file += "A: ccccc\n";
    TempFolder folder;
    WriteBytes(folder.Path("long.txt"), file);
    std::vector<Texts> items = ReadAll(folder.Path("long.txt"));
    // ASSERT, because the lines below index the first item.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].first.size(), 9999u);
    EXPECT_EQ(items[0].first.substr(0, 62), std::u16string(60, u'a') + u"\r\n");
    EXPECT_EQ(items[0].second, std::u16string(9000, u'b') + u"\r\n" + std::u16string(996, u'b') + u"\r");
}

// The expected file is written with plain line feeds; the test passes it through Crlf before
// comparing.
struct WriteCase {
    const char* name;
    std::u16string question, answer;
    std::string file;
};

TEST(QaTextWrite, TextsBecomeTagLines) {
    // Each line break in a text starts another line with the same tag, whether it is CR LF, a lone
    // CR or a lone LF. A break at the very end therefore gives a last line with the tag and
    // nothing after it.
    const WriteCase cases[] = {
        {"one line each", u"capital of France?", u"Paris", "Q: capital of France?\nA: Paris\n"},
        {"two lines", u"a\r\nb", u"x", "Q: a\nQ: b\nA: x\n"},
        {"empty answer keeps its space", u"q", u"", "Q: q\nA: \n"},
        {"a final line break gives an empty line", u"q", u"x\r\n", "Q: q\nA: x\nA: \n"},
        {"an empty first line", u"\r\nb", u"x", "Q: \nQ: b\nA: x\n"},
        {"a lone carriage return keeps the next character", u"a\rb", u"x\r", "Q: a\nQ: b\nA: x\nA: \n"},
        {"a lone line feed ends a line too", u"a\nb", u"x\n\ny", "Q: a\nQ: b\nA: x\nA: \nA: y\n"},
        {"non-ASCII passes through", u"Français 😀", u"東京", "Q: Fran\xc3\xa7" "ais \xf0\x9f\x98\x80\nA: \xe6\x9d\xb1\xe4\xba\xac\n"},
    };
    TempFolder folder;
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenExchangeFile(folder.Path("out.txt"), "wt");
        // WriteQaText is told only the tag letter; the texts it writes are those set here.
        SetTexts(c.question, c.answer);
        EXPECT_TRUE(WriteQaText(u'Q'));
        EXPECT_TRUE(WriteQaText(u'A'));
        // Closed before the comparison, so that the bytes are in the file when it is read.
        CloseExchangeFile();
        EXPECT_EQ(ReadBytes(folder.Path("out.txt")), Crlf(c.file));
    }
}

// The writer gives "Q: ", "Q: b", "A: a". When the reader reaches "b" the question is still empty,
// so no break is put before it and the text comes back as "b".
TEST(QaTextWrite, AnEmptyFirstLineIsLostOnTheWayBack) {
    TempFolder folder;
    OpenExchangeFile(folder.Path("out.txt"), "wt");
    SetTexts(u"\r\nb", u"a");
    ASSERT_TRUE(WriteQaText(u'Q'));
    ASSERT_TRUE(WriteQaText(u'A'));
    CloseExchangeFile();
    EXPECT_EQ(ReadAll(folder.Path("out.txt")), (std::vector<Texts>{{u"b", u"a"}}));
}

}  // namespace
}  // namespace remnexa
