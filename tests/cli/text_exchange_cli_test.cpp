// remnexa-cli import-tsv and export-tsv, run as a program the way a new user
// runs them: exports read back by the import, by Python's csv module and by
// LibreOffice Calc (when it is installed), files of spreadsheets and of other
// flash-card programs, and the commands' options and failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/run_cli.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

// Runs the command-line program in a temporary folder of its own for each test and judges it by
// exit code, messages and the bytes it writes. MakeTrickyDeck builds the source database with one
// run per item; the tests export it, then read the file back with the import or hand it to Python
// and Calc. Json gives the full listing used to compare databases and to feed the Python scripts,
// while Items cuts the plain listing down to the three fields the import tests check. A test that
// needs an outside program first asks the shell for it and skips itself when it is not found.
bool Installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

struct TextExchangeCliTest : ::testing::Test {
    CliResult Run(std::vector<std::string> args) { return RunCli(std::move(args), folder.root); }
    // An ASSERT in a helper leaves only the helper: after a failed run the calling test is marked
    // as failed but goes on with its next line.
    void MustRun(std::vector<std::string> args) {
        // Run gets a copy of the arguments, because the message below still needs args[0].
        CliResult result = Run(args);
        ASSERT_EQ(result.code, 0) << args[0] << ": " << result.err;
    }
    std::string Path(const std::string& name) { return folder.Path(name); }
    // The listing has one JSON object per line, which the Python scripts rely on when they parse
    // it line by line.
    std::string Json(const std::string& base) { return Run({"list", Path(base), "--json"}).out; }
    // The state, question and answer of each item, as `list` shows them.
    std::string Items(const std::string& base) {
        std::string out = Run({"list", Path(base)}).out, items;
        // Skips the heading line. Output without any line end makes find return npos, and npos + 1
        // is 0; the loop then finds no line and the result is empty.
        size_t start = out.find('\n') + 1;
        for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
            std::vector<std::string> fields;
            // Splits one line at its tabs and keeps empty fields: "a", tab, tab, "b" gives "a", ""
            // and "b". A tab found beyond this line is pulled back to the line's end, which closes
            // the last field.
            for (size_t from = start, tab;; from = tab + 1) {
                tab = out.find('\t', from);
                if (tab == std::string::npos || tab > end) tab = end;
                fields.push_back(out.substr(from, tab - from));
                if (tab == end) break;
            }
            // Question and answer are counted from the back, so columns between them and the state
            // do not matter. A listing line must have at least three fields.
            items += fields[2] + "\t" + fields[fields.size() - 2] + "\t" + fields.back() + "\n";
        }
        return items;
    }
    // A database whose texts hold everything a row has to quote.
    void MakeTrickyDeck() {
        MustRun({"new", Path("deck")});
        // Covers separators, quotes, line breaks at both ends, a leading "#", empty and blank
        // texts, and characters of two to four UTF-8 bytes. The literal with "Fran" is split
        // because a hex escape would also swallow the "a" that follows it.
        const std::vector<std::pair<std::string, std::string>> items = {
            {"capital of France?", "Paris"},
            {"a, b; c\td", "say \"hi\""},
            {"first line\r\nsecond line", "\r\nstarts and ends with a break\r\n"},
            {"#not a header:really", "# hash"},
            {"", "empty question"},
            {"", ""},
            {"   ", " padded "},
            {"Fran\xc3\xa7"
             "ais \xd1\x80\xd1\x83\xd1\x81 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80",
             "<br> &amp; \"\""},
            {"\"", "\"\""},
        };
        for (const auto& [question, answer] : items) MustRun({"add", Path("deck"), question, answer});
    }
    TempFolder folder;
};

TEST_F(TextExchangeCliTest, AnExportReadBackGivesTheSameItems) {
    MakeTrickyDeck();
    for (const char* file : {"deck.tsv", "deck.csv"}) {
        SCOPED_TRACE(file);
        CliResult result = Run({"export-tsv", Path("deck"), Path(file), "--yes"});
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.out, "Database has been exported into:\n" + Path(file) + "\n");
        // The second pass finds "copy" already made by the first, so --yes is needed to replace
        // it.
        result = Run({"import-tsv", Path(file), Path("copy"), "--yes"});
        ASSERT_EQ(result.code, 0) << result.err;
        // Silence matters here: the item with two empty texts must come back too, not be reported
        // or dropped as a blank row.
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(Json("copy"), Json("deck"));
    }
    // A comma for .csv, a tab for the others; CR LF line ends, no byte-order mark.
    const std::string csv = ReadBytes(Path("deck.csv")), tsv = ReadBytes(Path("deck.tsv"));
    // 18 characters of question, the comma, 5 of answer and CR LF make 26; the 27th is the quote
    // that opens the next field, which has a comma in it.
    EXPECT_EQ(csv.substr(0, 27), "capital of France?,Paris\r\n\"");
    EXPECT_EQ(tsv.substr(0, 26), "capital of France?\tParis\r\n");
    EXPECT_NE(tsv.find("\"a, b; c\td\"\t\"say \"\"hi\"\"\"\r\n"), std::string::npos) << tsv;
    // Only a "#" at the start of a line could be taken for a header, so the question is quoted and
    // the answer "# hash" is not.
    EXPECT_NE(tsv.find("\"#not a header:really\"\t# hash\r\n"), std::string::npos) << tsv;
    // A separator of the user's choice, and a range.
    MustRun({"export-tsv", Path("deck"), Path("two.txt"), "--separator", "semicolon", "--from", "1", "--to", "2"});
    // The range counts from 1 and includes both ends. The name ends in .txt, so without the option
    // the separator would be a tab.
    EXPECT_EQ(ReadBytes(Path("two.txt")), "capital of France?;Paris\r\n\"a, b; c\td\";\"say \"\"hi\"\"\"\r\n");
}

TEST_F(TextExchangeCliTest, PythonsCsvModuleReadsTheExport) {
    if (!Installed("python3")) GTEST_SKIP() << "python3 is not installed";
    MakeTrickyDeck();
    MustRun({"export-tsv", Path("deck"), Path("deck.csv")});
    MustRun({"export-tsv", Path("deck"), Path("deck.tsv")});
    WriteBytes(Path("items.json"), Json("deck"));
    // newline='' hands the line ends to the csv module untouched; otherwise Python would turn a CR
    // LF inside a cell into LF and the comparison would fail. A difference ends the script with 1,
    // which the test sees as a non-zero status.
    WriteBytes(Path("check.py"),
               "import csv, json, sys\n"
               "items = [json.loads(line) for line in open(sys.argv[1], encoding='utf-8')]\n"
               "expected = [[i['question'], i['answer']] for i in items]\n"
               "for name, delimiter in ((sys.argv[2], ','), (sys.argv[3], '\\t')):\n"
               "    with open(name, newline='', encoding='utf-8') as f:\n"
               "        rows = list(csv.reader(f, delimiter=delimiter))\n"
               "    if rows != expected:\n"
               "        print(name, rows, expected)\n"
               "        sys.exit(1)\n");
    EXPECT_EQ(std::system(("python3 '" + Path("check.py") + "' '" + Path("items.json") + "' '" + Path("deck.csv") +
                           "' '" + Path("deck.tsv") + "'")
                              .c_str()),
              0);
}

// LibreOffice Calc opens the export and writes the same cells back out as CSV,
// which Python's csv module compares with the items.
TEST_F(TextExchangeCliTest, LibreOfficeCalcReadsTheExport) {
    if (!Installed("soffice") || !Installed("python3")) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    MakeTrickyDeck();
    MustRun({"export-tsv", Path("deck"), Path("deck.csv")});
    WriteBytes(Path("items.json"), Json("deck"));
    // HOME points into the test's folder, so Calc keeps its profile there and not in the user's
    // home. The result goes to "out", which leaves the exported deck.csv as it was.
    const std::string convert = "cd '" + folder.root + "' && HOME='" + folder.root +
                                "' soffice --headless --infilter=CSV:44,34,76,1 "
                                "--convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir out deck.csv "
                                ">/dev/null 2>&1";
    ASSERT_EQ(std::system(convert.c_str()), 0);
    // Both sides have CR LF turned into LF before they are compared, so Calc may change the breaks
    // inside cells but nothing else.
    WriteBytes(Path("check.py"),
               "import csv, json, sys\n"
               "items = [json.loads(line) for line in open(sys.argv[1], encoding='utf-8')]\n"
               "expected = [[i['question'], i['answer']] for i in items]\n"
               "with open(sys.argv[2], newline='', encoding='utf-8') as f:\n"
               "    rows = [[cell.replace('\\r\\n', '\\n') for cell in row] for row in csv.reader(f)]\n"
               "expected = [[cell.replace('\\r\\n', '\\n') for cell in row] for row in expected]\n"
               "if rows != expected:\n"
               "    print(rows, expected)\n"
               "    sys.exit(1)\n");
    EXPECT_EQ(
        std::system(
            ("python3 '" + Path("check.py") + "' '" + Path("items.json") + "' '" + Path("out/deck.csv") + "'").c_str()),
        0);
}

// Tried as a new user would: a vocabulary list saved by a spreadsheet as CSV
// (byte-order mark, semicolons, CR LF, a quoted line break), and a deck that
// another flash-card program exported as plain text with its header lines.
TEST_F(TextExchangeCliTest, FilesOfSpreadsheetsAndOtherProgramsImport) {
    WriteBytes(Path("vocabulary.csv"),
               "\xEF\xBB\xBFword;meaning;notes\r\nHund;dog;\r\n\"Stra\xc3\x9f"
               "e\";\"street\r\nroad\";f.\r\n;;\r\n");
    CliResult result = Run({"import-tsv", Path("vocabulary.csv"), Path("vocabulary")});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "File has been imported into:\n" + Path("vocabulary") + ".rdb\n");
    // "notes" and "f." are the two texts in column 3. The row of Hund ends in an empty third
    // column and does not count.
    EXPECT_EQ(result.err,
              "remnexa-cli: 2 row(s) have text in columns beyond the question (column 1) and the answer (column 2); "
              "that text was not imported. The first is line 1.\n");
    // The separator was found without an option. The heading row becomes an item like the others,
    // and the row of bare semicolons gives neither an item nor a message.
    EXPECT_EQ(Items("vocabulary"),
              "Pending\tword\tmeaning\nPending\tHund\tdog\n"
              "Pending\tStra\xc3\x9f"
              "e\tstreet\\r\\nroad\n")
        << Items("vocabulary");

    WriteBytes(Path("exported.txt"),
               "#separator:tab\n#html:true\n#guid column:1\n#notetype column:2\n#deck column:3\n#tags column:6\n"
               "f|@5)k\tBasic\tSpanish\tel perro\tthe dog<br>(animal) &amp; more\tnoun\n"
               "a1b2\tBasic\tSpanish\tla casa\tthe house\t\n");
    result = Run({"import-tsv", Path("exported.txt"), Path("spanish")});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err,
              "remnexa-cli: The guid column (1), the notetype column (2), the deck column (3) and the tags column (6) "
              "named by the file's header were not imported.\n");
    // The header claims columns 1, 2, 3 and 6, so question and answer come from 4 and 5. Its html
    // line is why the break tag and the entity are turned into plain text.
    EXPECT_EQ(Items("spanish"), "Pending\tel perro\tthe dog\\r\\n(animal) & more\nPending\tla casa\tthe house\n")
        << Items("spanish");
    // And they can be learned.
    result = RunCli({"learn", Path("spanish")}, folder.root, "\n4\n\n4\n");
    // The input shows each answer with an empty line and grades it 4, once for each of the two
    // items.
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(Run({"list", Path("spanish")}).out.find("Pending"), std::string::npos) << Items("spanish");
}

TEST_F(TextExchangeCliTest, OptionsAndFailures) {
    WriteBytes(Path("three.tsv"), "a\tb\tc\nd\te\tf\nlonely\n");
    // The columns and the separator chosen.
    CliResult result = Run({"import-tsv", Path("three.tsv"), Path("deck"), "--columns", "3,1"});
    // Exit code 3 means that items were imported but part of the file was left out: "lonely" has
    // no third column.
    EXPECT_EQ(result.code, 3) << result.err;
    // The first number names the question's column, the second the answer's: "3,1" turns a, b, c
    // into question c and answer a.
    EXPECT_EQ(Items("deck"), "Pending\tc\ta\nPending\tf\td\n");
    EXPECT_NE(result.err.find("1 line(s) of the file could not be read and were left out; the first is line 3."),
              std::string::npos)
        << result.err;
    // An existing database is only replaced with --yes.
    result = Run({"import-tsv", Path("three.tsv"), Path("deck")});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("nothing was imported"), std::string::npos) << result.err;
    result = Run({"import-tsv", Path("three.tsv"), Path("deck"), "--append", "--separator", "comma"});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("No item could be read from the file"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Nothing was added."), std::string::npos) << result.err;
    EXPECT_EQ(Run({"import-tsv", Path("three.tsv"), Path("deck"), "--append", "--separator", "tab"}).code, 3);
    // The first two items show that the refused runs changed nothing. The other two were appended
    // from the default columns 1 and 2.
    EXPECT_EQ(Items("deck"), "Pending\tc\ta\nPending\tf\td\nPending\ta\tb\nPending\td\te\n");
    // Usage errors.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"import-tsv", Path("three.tsv"), Path("x"), "--separator", "pipe"},
          {"import-tsv", Path("three.tsv"), Path("x"), "--columns", "1"},
          {"import-tsv", Path("three.tsv"), Path("x"), "--columns", "2,2"},
          {"import-tsv", Path("three.tsv"), Path("x"), "--columns", "0,1"},
          {"export-tsv", Path("deck"), Path("x.tsv"), "--separator", "space"}}) {
        // Columns count from 1, must be two and must differ. Each row has five arguments, so
        // args[3] and args[4] are the option and its bad value.
        result = Run(args);
        EXPECT_EQ(result.code, 2) << args[3] << " " << args[4];
    }
    result = Run({"import-tsv", Path("missing.tsv"), Path("x")});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("No such file or directory"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace remnexa::testing
