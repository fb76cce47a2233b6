// The reader of tab- and comma-separated text: a table of files as
// spreadsheets, editors and other flash-card programs write them, and what
// each gives; then the import into a real database and its report.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/exchange_commands.h"
#include "exchange/delimited_text.h"
#include "exchange/delimited_text_import.h"
#include "exchange/import_export.h"
#include "platform/file.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/lifecycle.h"
#include "store/settings_file.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

using Rows = std::vector<std::pair<std::u16string, std::u16string>>;

// What reading a file found beside its rows.
struct Found {
    // Lines are numbered from 1 in the file itself, header lines included. Each count goes with
    // the line of its first case, and that line stays 0 while the count is 0.
    int32_t shortRows = 0, firstShortRow = 0;
    int32_t damaged = 0, firstDamaged = 0;
    int32_t extra = 0, firstExtra = 0;
    int32_t unclosed = 0, firstUnclosed = 0;
    int32_t unusedHeaders = 0;
    // Compares every field, so a case that gives no Found demands that nothing at all was
    // reported.
    bool operator==(const Found&) const = default;
};

// Lets a failed EXPECT_EQ print the numbers. It has to stand in the same namespace as Found, or
// the test library would not find it and would print raw bytes.
std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << "short " << f.shortRows << "@" << f.firstShortRow << " damaged " << f.damaged << "@" << f.firstDamaged
               << " extra " << f.extra << "@" << f.firstExtra << " unclosed " << f.unclosed << "@" << f.firstUnclosed
               << " unused headers " << f.unusedHeaders;
}

// One row of the table. Values are given by position, so a case that sets options must first write
// {} for found, and one that sets keepHtml must write both before it.
struct Case {
    const char* name;
    // A std::string and not a char pointer, so that a file can hold a NUL. Such a case must give
    // the length, as in std::string("a\0b\tc\n", 6), because a plain literal would end at the NUL.
    std::string bytes;
    Rows rows;
    // The separator in use once the file is read, whether it was detected, named by a header line
    // or chosen in the options.
    char16_t separator;
    Found found = {};
    DelimitedTextOptions options = {};
    bool keepHtml = false;
};

// Gives the text as a UTF-16 file with its byte-order mark. It works unit by unit, so a character
// outside the basic plane goes out as its two surrogates, each in the chosen byte order.
std::string Utf16(const std::u16string& text, bool big) {
    std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        // For the unit 0x72AC high is 72 and low is AC: written 72 AC when big, AC 72 otherwise.
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += big ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// Filled by position, so the order must follow the fields of Found. All of them are int32_t, and
// two swapped ones would still compile.
Found FoundIn(const DelimitedText& file) {
    return {file.ShortRows,        file.FirstShortRow,      file.DamagedLines,
            file.FirstDamagedLine, file.ExtraColumnRows,    file.FirstExtraColumnRow,
            file.UnclosedQuotes,   file.FirstUnclosedQuote, file.UnusedHeaders};
}

// Columns count from 1: Columns(3, 1) on the row x, y, z gives z as the question and x as the
// answer, and y then counts as text in an extra column.
DelimitedTextOptions Columns(int32_t question, int32_t answer) {
    DelimitedTextOptions options;
    options.QuestionColumn = question;
    options.AnswerColumn = answer;
    return options;
}

DelimitedTextOptions Separator(char16_t separator) {
    DelimitedTextOptions options;
    options.Separator = separator;
    return options;
}

// Has the fields read as HTML without an "#html:true" line in the file.
DelimitedTextOptions Html() {
    DelimitedTextOptions options;
    options.Html = true;
    return options;
}

// Some expectations are easy to miss. A lone LF or CR inside quotes comes out as CR LF. "d,e,"
// does not count as an extra column, since its third field is empty. Columns that a header names
// as notetype, deck, tags or guid are skipped when question and answer are picked: with 1, 2 and 5
// taken, they are 3 and 4. References are decoded once, so "&amp;lt;" gives "&lt;" and not "<".
// The UTF-8 literal is split before "e" because the hex escape would otherwise swallow that
// letter.
const Case Cases[] = {
    {"tab", "dog\tHund\ncat\tKatze\n", {{u"dog", u"Hund"}, {u"cat", u"Katze"}}, u'\t'},
    {"comma, no final line end", "dog,Hund\ncat,Katze", {{u"dog", u"Hund"}, {u"cat", u"Katze"}}, u','},
    {"semicolon beats the commas inside fields",
     "1,5;one and a half\n2,5;two and a half\n",
     {{u"1,5", u"one and a half"}, {u"2,5", u"two and a half"}},
     u';'},
    {"quoted separators, quotes and line breaks",
     "\"a,b\",\"say \"\"hi\"\"\"\n\"two\nlines\",\"cr lf\r\nand cr\rend\"\n",
     {{u"a,b", u"say \"hi\""}, {u"two\r\nlines", u"cr lf\r\nand cr\r\nend"}},
     u','},
    {"text after a closing quote stays", "\"ab\"c,d\n", {{u"abc", u"d"}}, u','},
    {"a quote inside a field is a character", "5\" screen,small\n", {{u"5\" screen", u"small"}}, u','},
    {"CR LF line ends", "a\tb\r\nc\td\r\n", {{u"a", u"b"}, {u"c", u"d"}}, u'\t'},
    {"CR line ends", "a\tb\rc\td\r", {{u"a", u"b"}, {u"c", u"d"}}, u'\t'},
    {"UTF-8 with a byte-order mark",
     "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F"
     "e\tsize\n",
     {{u"Größe", u"size"}},
     u'\t'},
    {"UTF-16 LE with a byte-order mark",
     Utf16(u"кот\tcat\r\n\U0001D11E\tclef\r\n", false),
     {{u"кот", u"cat"}, {u"\U0001D11E", u"clef"}},
     u'\t'},
    {"UTF-16 BE with a byte-order mark", Utf16(u"犬,dog\n", true), {{u"犬", u"dog"}}, u','},
    {"bytes that are no UTF-8",
     "ok\tfine\ncaf\xE9\tcoffee\n",
     {{u"ok", u"fine"}, {u"caf\uFFFD", u"coffee"}},
     u'\t',
     {.damaged = 1, .firstDamaged = 2}},
    {"a NUL is left out", std::string("a\0b\tc\n", 6), {{u"ab", u"c"}}, u'\t', {.damaged = 1, .firstDamaged = 1}},
    {"empty lines and rows of separators are passed over",
     "\n\na\tb\n\n\t\t\n  \t \nc\td\n\n",
     {{u"a", u"b"}, {u"c", u"d"}},
     u'\t'},
    {"a row without the answer column is counted",
     "a\tb\nlonely\nc\td\n",
     {{u"a", u"b"}, {u"c", u"d"}},
     u'\t',
     {.shortRows = 1, .firstShortRow = 2}},
    {"columns beyond are left out and told",
     "a,b,c\nd,e,\nf,g,h\n",
     {{u"a", u"b"}, {u"d", u"e"}, {u"f", u"g"}},
     u',',
     {.extra = 2, .firstExtra = 1}},
    {"quoted empty texts make an item", "\"\",\"\"\n", {{u"", u""}}, u','},
    {"a quote never closed is a character",
     "a\tb\n\"open\tc\nd\te\n",
     {{u"a", u"b"}, {u"\"open", u"c"}, {u"d", u"e"}},
     u'\t',
     {.unclosed = 1, .firstUnclosed = 2}},
    {"nothing readable", "just some words\nand more words\n", {}, u'\t', {.shortRows = 2, .firstShortRow = 1}},
    {"header lines of a notes export",
     "#separator:tab\n#html:true\n#notetype column:1\n#deck column:2\n#tags column:5\n"
     "Basic\tSpanish\tperro<br>el\tdog &amp; <b>pup</b><BR />n.\tanimal\n",
     {{u"perro\r\nel", u"dog & <b>pup</b>\r\nn."}},
     u'\t'},
    {"the header's separator by name and as a character", "#separator:Pipe\na|b\n", {{u"a", u"b"}}, u'|'},
    {"a literal separator character", "#separator:;\n#guid column:1\nx;q;a\n", {{u"q", u"a"}}, u';'},
    {"a column named tags", "#separator:comma\n#columns:Tags,Front,Back\nt1,front,back\n", {{u"front", u"back"}}, u','},
    {"unknown header lines are counted",
     "#if matches:x\n# a comment\na\tb\n",
     {{u"a", u"b"}},
     u'\t',
     {.unusedHeaders = 2}},
    {"a quote is no separator", "#separator:\"\na\tb\n", {{u"a", u"b"}}, u'\t', {.unusedHeaders = 1}},
    {"a '#' after the top is text", "a\tb\n#1\tfirst\n", {{u"a", u"b"}, {u"#1", u"first"}}, u'\t'},
    {"columns chosen", "x\ty\tz\n", {{u"z", u"x"}}, u'\t', {.extra = 1, .firstExtra = 1}, Columns(3, 1)},
    {"a separator chosen over the detected one", "a;b\tc\n", {{u"a;b", u"c"}}, u'\t', {}, Separator(u'\t')},
    {"HTML references decoded in one pass",
     "&amp;lt;&#233;&#x1D11E;&bogus;\t&lt;br&gt;\n",
     {{u"&lt;é\U0001D11E&bogus;", u"<br>"}},
     u'\t',
     {},
     Html()},
    {"HTML kept for a database that holds HTML", "a<br>b\t&amp;\n", {{u"a<br>b", u"&amp;"}}, u'\t', {}, Html(), true},
    {"without HTML the text is taken as it is", "a<br>b\t&amp;\n", {{u"a<br>b", u"&amp;"}}, u'\t'},
};

struct DelimitedTextReading : ::testing::TestWithParam<Case> {};

// Reads each file to its end before comparing, because the counts are complete only after the last
// row.
TEST_P(DelimitedTextReading, GivesTheRowsAsTheFileMeansThem) {
    const Case& c = GetParam();
    DelimitedText file;
    OpenDelimitedText(c.bytes, c.options, file);
    Rows rows;
    while (ReadDelimitedRow(file, c.keepHtml)) rows.emplace_back(file.Question, file.Answer);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(file.Separator, c.separator);
    EXPECT_EQ(FoundIn(file), c.found);
}

// Test names may hold only letters, digits and underscores, so other characters become '_':
// "comma, no final line end" turns into "comma__no_final_line_end". Two case names that differ
// only in punctuation would collide, and the test library refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Files, DelimitedTextReading, ::testing::ValuesIn(Cases), [](const auto& info) {
    std::string name;
    // The cast matters: isalnum is undefined for a negative char.
    for (const char* p = info.param.name; *p != 0; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// A row of a million columns keeps only what can be chosen, and still knows
// that there was text beyond.
TEST(DelimitedTextReading, ManyColumnsAreCountedNotKept) {
    // Two tabs' worth of columns are counted with care here: one tab before "a" and a million
    // after it make 1000001 separators, hence 1000002 columns.
    std::string row = "q\ta";
    for (int i = 0; i < 1000000; ++i) row += '\t';
    DelimitedText file;
    // The joined text is a temporary that is gone after this statement, while the rows are read
    // later, so the reader must not keep a view into it.
    OpenDelimitedText(row + "x\n" + row + "\n", {}, file);
    ASSERT_TRUE(ReadDelimitedRow(file, false));
    EXPECT_EQ(file.Fields.size(), 1001u);
    EXPECT_EQ(file.WidestRow, 1000002);
    ASSERT_TRUE(ReadDelimitedRow(file, false));
    // Still 1 after both rows: the first has "x" in its last column, the second has as many
    // columns but they are empty.
    EXPECT_EQ(file.ExtraColumnRows, 1);
}

TEST(DelimitedTextReading, ATextTooLongIsCutWithoutSplittingACharacter) {
    // The four bytes are one character that takes two UTF-16 units. The first would be the last
    // unit allowed and the second one too many, so the cut has to fall before both, at
    // MaxTextLength - 1.
    const std::string longText = std::string(MaxTextLength - 1, 'a') + "\xF0\x9D\x84\x9E" + "tail";
    DelimitedText file;
    OpenDelimitedText(longText + "\tshort\n", {}, file);
    ASSERT_TRUE(ReadDelimitedRow(file, false));
    EXPECT_EQ(file.Question, std::u16string(MaxTextLength - 1, u'a'));
    EXPECT_EQ(file.CutTexts, 1);
    const std::vector<std::string> notes = DelimitedTextNotes(file);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "1 text(s) were longer than 9999 characters and were cut there.");
}

// The preview reads the file as the import will and writes nothing.
TEST(DelimitedTextPreview, TellsWhatTheImportWillDo) {
    TempFolder folder;
    const std::string path = folder.Path("words.csv");
    WriteBytes(path, "a;b\nlonely\nc;d;extra\n");
    ImportPreview preview = PreviewDelimitedText(path, {}, false);
    EXPECT_TRUE(preview.Readable);
    EXPECT_EQ(preview.Encoding, "UTF-8");
    EXPECT_EQ(preview.Separator, "Semicolon");
    EXPECT_EQ(preview.SeparatorSource, "detected");
    EXPECT_EQ(preview.ItemCount, 2);
    ASSERT_EQ(preview.Rows.size(), 2u);
    EXPECT_EQ(preview.Rows[1].Line, 3);
    EXPECT_EQ(preview.Rows[1].Answer, u"d");
    EXPECT_EQ(preview.SkippedLines, 1);
    EXPECT_EQ(preview.FirstSkippedLine, 2);
    EXPECT_EQ(preview.ColumnCount, 3);
    EXPECT_EQ(preview.Notes.size(), 2u);

    // No line holds a comma, so each row has a single column and none gives an item. The choice is
    // followed even though detection would have done better.
    preview = PreviewDelimitedText(path, Separator(u','), false);
    EXPECT_EQ(preview.ItemCount, 0);
    EXPECT_EQ(preview.SeparatorSource, "chosen");

    // A file that cannot be opened is told in the result, with its name in the text.
    preview = PreviewDelimitedText(folder.Path("missing.csv"), {}, false);
    EXPECT_FALSE(preview.Readable);
    EXPECT_NE(preview.FailureText.find("missing.csv"), std::string::npos);
}

// Runs imports through the program's own command, with a recording screen in place of the real
// one. The folder is declared before base, whose initializer uses it.
struct DelimitedTextImportTest : ::testing::Test {
    TempFolder folder;
    RecordingScreen screen;
    std::string base = folder.Path("deck");

    void SetUp() override { screen.failOnUnscripted = false; }
    // Runs before the folder member is destroyed, so a database left open by a test is closed
    // while its files still exist.
    void TearDown() override { CloseDatabase(); }

    // Each call overwrites the same words.tsv and returns what the command returned. An append
    // needs the database opened by the test beforehand.
    bool Import(const std::string& bytes, bool append = false, const DelimitedTextOptions& options = {}) {
        WriteBytes(folder.Path("words.tsv"), bytes);
        DatabasePath = base;
        // The overwrite question is expected only when a replacing import meets an existing
        // database, and with exactly this text.
        if (!append && DatabaseExists(base)) screen.ScriptYesNo(true, "Overwrite old data files?\r\n" + base + ".rdb");
        return ImportChosenFile(ExchangeFormat::DelimitedText, append, folder.Path("words.tsv"), options);
    }
    Rows Stored() {
        Rows rows;
        for (const TestItem& item : ReadDatabase(base)) rows.emplace_back(item.question, item.answer);
        return rows;
    }
};

TEST_F(DelimitedTextImportTest, ItemsComeInPendingAndTheReportSaysWhatWasLeftOut) {
    ASSERT_TRUE(Import("#separator:tab\n#tags column:3\nq1\ta1\tt\nshort\nq2\ta2\tt\textra\n"));
    EXPECT_EQ(Stored(), (Rows{{u"q1", u"a1"}, {u"q2", u"a2"}}));
    EXPECT_EQ(ReadDatabase(base)[0].header.State, Pending);
    // The import returned true, yet the box is a warning because something was left out.
    EXPECT_TRUE(screen.Saw(
        "message MainWindow Warning: File has been imported into:\r\n" + base +
        ".rdb\r\n\r\n1 line(s) of the file could not be read and were left out; the first is line 4."
        "\r\n\r\nThe tags column (3) named by the file's header were not imported."
        "\r\n\r\n1 row(s) have text in columns beyond the question (column 1) and the answer (column 2); that "
        "text was not imported. The first is line 5."))
        << screen.Log();
    EXPECT_TRUE(ImportLeftSomethingOut());
}

TEST_F(DelimitedTextImportTest, AnAppendAddsBehindTheItemsThere) {
    ASSERT_TRUE(Import("a,b\n"));
    DatabasePath = base;
    ASSERT_TRUE(OpenDatabase(base, DatabaseOpenMode::ReadWrite));
    // The index is rebuilt only if it cannot be loaded.
    ASSERT_TRUE(LoadIndex() || RebuildIndex());
    ASSERT_TRUE(Import("c,d\ne,f\n", true));
    EXPECT_EQ(Stored(), (Rows{{u"a", u"b"}, {u"c", u"d"}, {u"e", u"f"}}));
}

TEST_F(DelimitedTextImportTest, AFileWithNothingReadableIsAFailureThatKeepsTheOldDatabase) {
    ASSERT_TRUE(Import("old\tone\n"));
    const std::string before = ReadBytes(base + ".rdb");
    screen.Clear();
    // The overwrite question is answered yes here, so it is the lack of items that protects the
    // old file, not a refusal by the user.
    EXPECT_FALSE(Import("no separator on any line\nnor here\n"));
    EXPECT_TRUE(ExchangeReport.NothingRead);
    EXPECT_EQ(ReadBytes(base + ".rdb"), before);
    EXPECT_TRUE(screen.Saw("message MainWindow Error: No item could be read from the file:\r\n" +
                           folder.Path("words.tsv") +
                           "\r\n\r\nNo row has both a question and an answer column (the first row without them is "
                           "line 1); try another separator or other columns.\r\n\r\nThe database was not changed."))
        << screen.Log();
}

// Another process holds the database: the import is refused before anything
// is written, and its files stay as they were.
TEST_F(DelimitedTextImportTest, ADatabaseInUseIsNotTouched) {
    ASSERT_TRUE(Import("old\tone\n"));
    DatabasePath = base;
    ASSERT_TRUE(OpenDatabase(base, DatabaseOpenMode::ReadWrite));
    ASSERT_TRUE(LoadIndex() || RebuildIndex());
    // Closed before the files are read, so that the bytes compared below are those of a database
    // at rest, elements and index alike.
    CloseDatabase();
    const std::string elements = ReadBytes(base + ".rdb"), index = ReadBytes(base + ".rbi");
    // A second handle in this same process plays the other process. It is held over the whole
    // import and released before the files are read back.
    platform::File holder;
    ASSERT_TRUE(platform::OpenFile(holder, base + ".rdb", platform::OpenMode::OpenExisting));
    screen.Clear();
    EXPECT_FALSE(Import("new\ttwo\n"));
    platform::CloseFile(holder);
    EXPECT_TRUE(screen.Saw("message MainWindow Error: Error while importing database!\r\n" + base +
                           ".rdb: The file is being used by another process"))
        << screen.Log();
    EXPECT_EQ(ReadBytes(base + ".rdb"), elements);
    EXPECT_EQ(ReadBytes(base + ".rbi"), index);
}

// Unlike a file whose rows all lack an answer, one with no rows at all is no failure: the result
// is an empty database.
TEST_F(DelimitedTextImportTest, TheHeaderOfAnEmptyDeckImportsNoItemAndSucceeds) {
    EXPECT_TRUE(Import("#separator:tab\n#html:true\n"));
    EXPECT_TRUE(Stored().empty());
}

TEST_F(DelimitedTextImportTest, ADatabaseThatHoldsHtmlKeepsTheBreaks) {
    // The settings file must be there before the import. With HTML 1 the texts stay as written;
    // otherwise the header's "#html:true" would turn "<br>" into CR LF and "&amp;" into "&".
    WriteBytes(base + ".cfg", "UTF8 1\r\nHTML 1\r\n");
    ASSERT_TRUE(Import("#html:true\na<br>b\t&amp;\n"));
    EXPECT_EQ(Stored(), (Rows{{u"a<br>b", u"&amp;"}}));
    // HTML is a global that outlasts the test, so it is put back for the tests that follow.
    HTML = 0;
}

TEST_F(DelimitedTextImportTest, CompressedUnicodeRefusesWhatItCannotKeep) {
    WriteBytes(base + ".cfg", "UTF8 0\r\n");
    // The file itself is good UTF-8. The second question cannot be stored with UTF8 0, so that row
    // is left out and counted, while the first goes in and the import succeeds.
    ASSERT_TRUE(Import("ok\tfine\n\u9f8d\tdragon\n"));
    EXPECT_EQ(Stored(), (Rows{{u"ok", u"fine"}}));
    EXPECT_EQ(ExchangeReport.Unencodable, 1);
    // Also a global, put back for later tests.
    UTF8 = 1;
}

}  // namespace
}  // namespace remnexa::testing
