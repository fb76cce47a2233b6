// remnexa-cli new, add, list and info as a new user runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/run_cli.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

// Runs one command per process and checks its exit code, its two output streams and the files it
// leaves. Commands share nothing but the files next to BASE: the .rdb element file, the .rbi index
// and the .cfg settings. Tests therefore run `new` before `add`, and set up special states by
// writing or deleting those files between runs. Each test gets a fresh fixture, and with it a
// folder of its own.
struct CliTest : ::testing::Test {
    CliResult Run(std::vector<std::string> args) { return RunCli(std::move(args), folder.root); }
    std::string Base(const std::string& name = "deck") { return folder.Path(name); }
    TempFolder folder;
};

// Text after the last newline is dropped: "a\nb" gives one line, "a". A line count in the tests
// thus also shows that the last line was ended properly.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST_F(CliTest, UsageErrorsAndHelp) {
    // `out` and `err` are fragments to be found somewhere in the streams, not whole texts, so
    // longer usage output can change without breaking a case.
    struct Case { std::vector<std::string> args; int code; const char* out; const char* err; };
    const Case cases[] = {
        {{}, 2, "", "remnexa-cli: no command given\nusage: remnexa-cli COMMAND"},
        {{"--help"}, 0, "usage: remnexa-cli COMMAND", ""},
        {{"frobnicate"}, 2, "", "remnexa-cli: unknown command 'frobnicate'"},
        {{"new"}, 2, "", "missing arguments"},
        {{"new", "a", "b"}, 2, "", "too many arguments"},
        {{"new", "a", "--force"}, 2, "", "unknown option '--force'"},
        {{"new", ""}, 2, "", "BASE names no database file"},
        {{"new", "folder/"}, 2, "", "BASE names no database file"},
        {{"add", "a", "q"}, 2, "", "usage: remnexa-cli add BASE QUESTION ANSWER"},
        {{"list", "a", "--json=1"}, 2, "", "takes no value"},
        {{"new", "--help"}, 0, "usage: remnexa-cli new BASE [--yes]", ""},
        {{"add", "--help"}, 0, "usage: remnexa-cli add", ""},
        {{"info", "--help"}, 0, "usage: remnexa-cli info", ""},
        {{"list", "--help"}, 0, "usage: remnexa-cli list", ""},
        {{"check", "-h"}, 0, "usage: remnexa-cli check", ""},
    };
    for (const Case& c : cases) {
        CliResult result = Run(c.args);
        // The first case has no arguments, and args[0] on an empty vector would be undefined.
        std::string name = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(result.code, c.code) << name << "\n" << result.err;
        EXPECT_NE(result.out.find(c.out), std::string::npos) << name << "\n" << result.out;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << name << "\n" << result.err;
    }
}

TEST_F(CliTest, NewAddListAndRebuildAfterTheIndexIsDeleted) {
    std::string base = Base();
    ASSERT_EQ(Run({"new", base}).code, 0);
    // An index without items is its 12-byte header alone; each item adds a 12-byte entry.
    EXPECT_EQ(ReadBytes(base + ".rbi").size(), 12u);
    EXPECT_EQ(ReadBytes(base + ".rdb"), "");
    const char* items[][2] = {{"dog", "Hund"}, {"cat", "Katze"}, {"-minus", "with\ttab\nand line"}};
    for (auto& item : items) {
        // The "--" ends the options, so the question "-minus" is taken as text. BASE is given with
        // its .rdb ending here and without it elsewhere; both name the same database.
        CliResult added = Run({"add", base + ".rdb", "--", item[0], item[1]});
        ASSERT_EQ(added.code, 0) << added.err;
    }
    CliResult listed = Run({"list", base});
    ASSERT_EQ(listed.code, 0) << listed.err;
    std::vector<std::string> lines = Lines(listed.out);
    // The header line and three items. The newline inside the third answer must not add a fifth.
    ASSERT_EQ(lines.size(), 4u) << listed.out;
    EXPECT_EQ(lines[0], "index\telement_id\tstate\tinterval\tlast\tnext\tafactor\trepetitions\tlapses\t"
                        "ordinal\tquestion\tanswer");
    EXPECT_EQ(lines[1], "0\t0\tPending\t0\t-\t-\t2500\t0\t0\t0\tdog\tHund");
    // Tab and newline inside a text are printed as backslash sequences, which keeps one item to
    // one line and the columns countable.
    EXPECT_EQ(lines[3], "2\t0\tPending\t0\t-\t-\t2500\t0\t0\t2\t-minus\twith\\ttab\\nand line");

    CliResult info = Run({"info", base});
    EXPECT_NE(info.out.find("Items: 3\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Index: loaded\n"), std::string::npos) << info.out;

    // The element file is now the only source of the items, and the listing must still be
    // identical to the one made with the index.
    ASSERT_TRUE(std::filesystem::remove(base + ".rbi"));
    CliResult relisted = Run({"list", base});
    EXPECT_EQ(relisted.code, 0) << relisted.err;
    EXPECT_EQ(relisted.out, listed.out);
    // This also tests the `list` before it: had that run written an index, `info` would say
    // "loaded" instead of "rebuilt".
    info = Run({"info", base});
    EXPECT_NE(info.out.find("Index: rebuilt\n"), std::string::npos) << info.out;
    EXPECT_FALSE(std::filesystem::exists(base + ".rbi"));  // read-only: not written back
}

TEST_F(CliTest, NewRefusesAnExistingDatabaseUnlessYes) {
    std::string base = Base();
    ASSERT_EQ(Run({"new", base}).code, 0);
    // Puts bytes into the element file; without an item, an overwrite by mistake could not be told
    // from a refusal.
    ASSERT_EQ(Run({"add", base, "q", "a"}).code, 0);
    std::string elementBytes = ReadBytes(base + ".rdb");

    CliResult refused = Run({"new", base});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "remnexa-cli: Overwrite old data files?\n" + base +
                               ".rdb\nremnexa-cli: No: the database was left as it is (--yes overwrites it).\n");
    EXPECT_EQ(ReadBytes(base + ".rdb"), elementBytes);

    CliResult overwritten = Run({"new", base, "--yes"});
    EXPECT_EQ(overwritten.code, 0) << overwritten.err;
    EXPECT_EQ(ReadBytes(base + ".rdb"), "");
}

TEST_F(CliTest, AddNeedsAnExistingDatabase) {
    CliResult result = Run({"add", Base(), "q", "a"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "remnexa-cli: No database: " + Base() + ".rdb does not exist.\n");
    // A failed `add` must not create the database it was looking for.
    EXPECT_FALSE(std::filesystem::exists(Base() + ".rdb"));
}

TEST_F(CliTest, AddRefusesATextOverTheItemLimit) {
    std::string base = Base();
    ASSERT_EQ(Run({"new", base}).code, 0);
    // 9999 characters is the longest question accepted; one more makes 10000 and is refused.
    const std::string longest(9999, 'q');
    EXPECT_EQ(Run({"add", base, longest, "a"}).code, 0);
    CliResult result = Run({"add", base, longest + "q", "a"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "remnexa-cli: Item is too long!\n");
    CliResult listed = Run({"list", base});
    // The header and the one accepted item: nothing of the refused text was stored.
    EXPECT_EQ(Lines(listed.out).size(), 2u);
    EXPECT_NE(listed.out.find("\t" + longest + "\ta\n"), std::string::npos);
}

// Compressed Unicode cannot keep U+8000 and above: refused, not stored as
// other characters.
TEST_F(CliTest, AddRefusesATextTheEncodingCannotKeep) {
    std::string base = Base();
    ASSERT_EQ(Run({"new", base}).code, 0);
    // Written after `new` and before `add`, because each run is a new process that reads the
    // settings from this file. UTF8 0 selects the compressed encoding.
    WriteBytes(base + ".cfg", "UTF8 0\n");
    CliResult result = Run({"add", base, "\xE9\xA6\xAC", "horse"});  // U+99AC
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("Compressed Unicode cannot keep"), std::string::npos) << result.err;
    // One line is the header alone, so the refused item left no empty entry behind.
    EXPECT_EQ(Lines(Run({"list", base}).out).size(), 1u);
    // The three bytes decode to 0x4000 + 0xE00 = 0x4E00, below the 0x8000 limit. The refused
    // character is 0x9000 + 0x9A8 + 4 = 0x99AC, above it.
    EXPECT_EQ(Run({"add", base, "\xE4\xB8\x80", "one"}).code, 0);  // U+4E00 fits
}

TEST_F(CliTest, AddRefusesAFullDatabase) {
    std::string base = Base();
    ASSERT_EQ(Run({"new", base}).code, 0);
    // An index of 30000 items that were added and never stored.
    std::string index = std::string("\x0c\x00\x0c\x00\x12\x00", 6) + "\x30\x75" + std::string(4, '\0');
    // The header above is 6 + 2 + 4 = 12 bytes and holds the count as 30 75, low byte first:
    // 0x7530 = 30000. The loop must add just as many 12-byte entries, 360,012 bytes in total. An
    // offset of FFFFFFFF marks an item without a record. The explicit lengths are needed because a
    // plain literal would stop at its first zero byte.
    for (int i = 0; i < 30000; ++i) index += std::string("\xff\xff\xff\xff", 4) + std::string(8, '\0');
    WriteBytes(base + ".rbi", index);
    CliResult result = Run({"add", base, "q", "a"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "remnexa-cli: Too many items!\n");
    // The refusal has to come before anything is written to the element file.
    EXPECT_EQ(ReadBytes(base + ".rdb"), "");
}

TEST_F(CliTest, ListJsonHasExactlyTheItemKeysAndEscapesTexts) {
    std::string base = Base("words.v2");  // a dot of its own stays part of the name
    ASSERT_EQ(Run({"new", base}).code, 0);
    ASSERT_TRUE(std::filesystem::exists(base + ".rdb"));
    // The question holds a quote, a backslash and a control character; the answer has a two-byte
    // and a four-byte UTF-8 character and a CR LF pair.
    ASSERT_EQ(Run({"add", base, "say \"hi\" \\ \x01", "caf\xC3\xA9 \xF0\x9F\x98\x80\r\n"}).code, 0);
    CliResult listed = Run({"list", base, "--json"});
    ASSERT_EQ(listed.code, 0) << listed.err;
    // Comparing the whole output fixes the key order too. Quotes, backslashes and control
    // characters are escaped, while other characters stay as UTF-8. A missing date is null, but
    // its day number is 0.
    EXPECT_EQ(listed.out,
              "{\"index\":0,\"element_id\":0,\"state\":\"Pending\",\"interval\":0,\"last_repetition\":null,"
              "\"next_repetition\":null,\"last_repetition_day\":0,\"afactor\":2500,\"repetitions\":0,"
              "\"lapses\":0,\"ordinal\":0,\"question\":\"say \\\"hi\\\" \\\\ \\u0001\","
              "\"answer\":\"caf\xC3\xA9 \xF0\x9F\x98\x80\\r\\n\"}\n");
}

TEST_F(CliTest, InfoJsonShowsCountersAndSettings) {
    std::string base = Base();
    ASSERT_EQ(Run({"new", base}).code, 0);
    // The underscore in the font name stands for a space, as the line is split at spaces. No
    // answer font is given, so the output must show the default one, Tahoma 13 700.
    WriteBytes(base + ".cfg", "QuestionFont Courier_New 12 0\nUTF8 0\nHTML 1\nRatio 4\n");
    ASSERT_EQ(Run({"add", base, "q", "a"}).code, 0);
    CliResult info = Run({"info", base, "--json"});
    ASSERT_EQ(info.code, 0) << info.err;
    // The single item has ordinal 0, so next_ordinal is 1.
    EXPECT_EQ(info.out,
              "{\"database\":\"" + base + ".rdb\",\"items\":1,\"memorized\":0,\"pending\":1,\"to_repeat\":0,"
              "\"drill\":0,\"dismissed\":0,\"first_learning_day\":0,\"first_learning_date\":null,"
              "\"next_ordinal\":1,\"question_font\":{\"face\":\"Courier New\",\"size\":12,\"weight\":0},"
              "\"answer_font\":{\"face\":\"Tahoma\",\"size\":13,\"weight\":700},\"utf8\":0,\"html\":1,"
              "\"ratio\":4,\"index\":\"loaded\"}\n");
}

}  // namespace
}  // namespace remnexa::testing

namespace remnexa::testing {
namespace {

// Every help, the program's and each command's, fits a terminal of 80 columns.
TEST_F(CliTest, EveryHelpLineFitsEightyColumns) {
    CliResult help = Run({"--help"});
    ASSERT_EQ(help.code, 0);
    std::vector<std::vector<std::string>> runs = {{"--help"}};
    // The command names are taken from the help itself, so a new command is covered without a
    // change here. An indented line such as "  new BASE" gives "new". If no space follows the
    // name, the length wraps to a huge number and substr stops at the end of the line.
    for (const std::string& line : Lines(help.out))
        if (line.rfind("  ", 0) == 0) runs.push_back({line.substr(2, line.find(' ', 2) - 2), "--help"});
    // Guards against a changed help layout, in which the loop would find no commands and the test
    // would pass having checked almost nothing.
    ASSERT_GT(runs.size(), 15u) << help.out;
    for (const auto& args : runs) {
        CliResult result = Run(args);
        EXPECT_EQ(result.code, 0) << args[0] << "\n" << result.err;
        EXPECT_EQ(result.err, "") << args[0];
        EXPECT_EQ(result.out.rfind("usage: remnexa-cli ", 0), 0u) << args[0] << "\n" << result.out;
        // size() counts bytes, so a character outside ASCII would count as more than one column.
        for (const std::string& line : Lines(result.out)) EXPECT_LE(line.size(), 80u) << args[0] << ": " << line;
    }
}

// A database that cannot be opened: the program's message, then the
// system's reason, each as a line of remnexa-cli.
TEST_F(CliTest, AFailedOpenNamesTheSystemsReason) {
    const std::string base = Base();
    // A folder in the place of the element file makes opening it fail even for root, which file
    // permissions would not.
    std::filesystem::create_directory(base + ".rdb");
    // A plain file used as a folder in BASE gives the second system reason, "Not a directory".
    WriteBytes(base + ".txt", "a file, no folder");
    const std::string failed = "remnexa-cli: Error while opening database!\nremnexa-cli: " + base + ": ";
    const std::string none = "remnexa-cli: No database: " + base + ".rdb does not exist.\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The same folder is met in two ways: `list`, `check` and `new` try to open it and report the
    // system's reason, while `add` and `check --repair` first look for an existing file and say
    // there is no database.
    const Case cases[] = {
        {{"list", base}, failed + "Is a directory\n"},
        {{"check", base}, failed + "Is a directory\n"},
        {{"add", base + ".rdb", "q", "a"}, none},
        {{"check", "--repair", base}, none},
        // The index file made for it is deleted again; the reason stays the element file's.
        {{"new", base}, failed + "Is a directory\n"},
        {{"new", base + ".txt/deck"}, "remnexa-cli: Error while opening database!\nremnexa-cli: " + base +
                                          ".txt/deck: Not a directory\n"},
    };
    for (const Case& c : cases) {
        CliResult result = Run(c.args);
        EXPECT_EQ(result.code, 1) << c.args[0];
        EXPECT_EQ(result.out, "") << c.args[0];
        // Only the start is compared, so more lines may follow; the loop below then requires the
        // program's prefix on each of them.
        EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.args[0];
        for (const std::string& line : Lines(result.err))
            EXPECT_EQ(line.rfind("remnexa-cli: ", 0), 0u) << c.args[0] << ": " << line;
    }
}

}  // namespace
}  // namespace remnexa::testing
