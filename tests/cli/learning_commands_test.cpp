// remnexa-cli learn, calendar, find and the item commands, run as a user runs
// them: the real program over real files, answers piped in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "learning/day_numbers.h"
#include "tests/cli/run_cli.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

// Drives the real program with whole command lines and checks exit codes, both output streams and
// the files left behind. Each test builds the same three-item database with MakeDeck, runs
// commands on it through Run, and reads the outcome back through further runs or folder snapshots.
// Every Run is a new process, so the calls share state only through the files under `folder`,
// which also serves as the program's home.
struct LearningCliTest : ::testing::Test {
    // The whole input is written and the pipe then closed, so a program that asks for more than
    // `input` holds meets the end of input instead of waiting.
    CliResult Run(std::vector<std::string> args, const std::string& input = {}) {
        return RunCli(std::move(args), folder.root, input);
    }
    // A database of three items: dog, cat, house.
    std::string MakeDeck() {
        const std::string base = folder.Path("deck");
        EXPECT_EQ(0, Run({"new", base}).code);
        for (const char* q : {"dog", "cat", "house"}) {
            EXPECT_EQ(0, Run({"add", base, q, std::string(q) + "-answer"}).code);
        }
        return base;
    }
    // The state column of `list`, one entry per item.
    std::vector<std::string> States(const std::string& base) {
        const std::string out = Run({"list", base}).out;
        std::vector<std::string> states;
        size_t start = out.find('\n') + 1;  // after the heading
        for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = out.substr(start, end - start);
            // Skips two tabs to reach the third column: in "1\tx\tPending\t..." the second tab is
            // at 3, so a is 4, and the next tab at 11 gives 7 characters, "Pending".
            const size_t a = line.find('\t', line.find('\t') + 1) + 1;
            states.push_back(line.substr(a, line.find('\t', a) - a));
        }
        return states;
    }
    // The calendar line of the month of `day` holds "d:count" for that day.
    void ExpectDue(const std::string& base, DayNumber day, int count) {
        const DateRecord date = DateFromDay(day);
        char month[8], cell[16];
        std::snprintf(month, sizeof month, "%04u-%02u", unsigned{date.Year} % 10000u, unsigned{date.Month} % 100u);
        // The day is padded to two places, as the calendar prints it: the 5th with one item is "
        // 5:1", which cannot match inside "15:1".
        std::snprintf(cell, sizeof cell, "%2u:%d", unsigned{date.Day} % 100u, count);
        const CliResult result = Run({"calendar", base, month});
        EXPECT_EQ(0, result.code) << result.err;
        EXPECT_NE(std::string::npos, result.out.find(cell)) << cell << "\n" << result.out;
    }
    TempFolder folder;
};

// Fail the first item, pass the others, take the final drill and pass it.
TEST_F(LearningCliTest, APipedSessionEndsWithTheFinalDrill) {
    const std::string base = MakeDeck();
    // An empty line shows the answer and the next line grades it: dog gets 1, cat and house 5.
    // Then y accepts the drill, where dog comes back alone and gets 4.
    const CliResult result = Run({"learn", base}, "\n1\n\n5\n\n5\ny\n\n4\n");
    EXPECT_EQ(0, result.code) << result.err;
    EXPECT_NE(std::string::npos, result.out.find("Question (item 1):\ndog\n")) << result.out;
    EXPECT_NE(std::string::npos, result.out.find("Answer:\ndog-answer\n"));
    EXPECT_NE(std::string::npos, result.out.find("Final drill? [y/n]"));
    EXPECT_EQ("remnexa-cli: No more items!\n", result.err);
    EXPECT_EQ((std::vector<std::string>{"Memorized", "Memorized", "Memorized"}), States(base));
    // Grade 1 on a new item gives 2 days (kept through the drill); grade 5 gives 6.
    const DayNumber today = Today();
    ExpectDue(base, static_cast<DayNumber>(today + 2), 1);
    ExpectDue(base, static_cast<DayNumber>(today + 6), 2);
    EXPECT_NE(std::string::npos, Run({"info", base}).out.find("FirstLearningDay: " + std::to_string(today)));
}

TEST_F(LearningCliTest, TheEndOfInputClosesTheDatabaseProperly) {
    const std::string base = MakeDeck();
    // The input ends after item 1 is graded, while the question of item 2 is open. The grade
    // already given must be kept, and item 2, only shown, must stay Pending.
    const CliResult result = Run({"learn", base}, "\n3\n");
    EXPECT_EQ(0, result.code) << result.err;
    EXPECT_NE(std::string::npos, result.out.find("Question (item 2):\ncat\n"));
    const CliResult check = Run({"check", base});
    EXPECT_EQ(0, check.code) << check.out << check.err;
    EXPECT_EQ((std::vector<std::string>{"Memorized", "Pending", "Pending"}), States(base));
}

TEST_F(LearningCliTest, OtherAnswersAreRefusedUntilOneFits) {
    const std::string base = MakeDeck();
    const CliResult result = Run({"learn", base}, "x\n\n9\nc\n4\nl\nn\nc\n");
    EXPECT_EQ(0, result.code) << result.err;
    EXPECT_NE(std::string::npos, result.out.find("Last graded (item 1):\ndog\n")) << result.out;
    // "x", then "9" and "c" at the grade, are refused: a message each, the session on stdout goes on.
    std::string refusals;
    for (int i = 0; i < 3; ++i) refusals += "remnexa-cli: Not an answer here.\n";
    // An exact comparison: the later l, n and c must add no message, so c is refused at the grade
    // but accepted afterwards.
    EXPECT_EQ(refusals, result.err);
    EXPECT_EQ(std::string::npos, result.out.find("Not an answer")) << result.out;
    EXPECT_EQ(States(base)[0], "Memorized");
}

TEST_F(LearningCliTest, ItemCommandsAskUnlessYesIsGiven) {
    const std::string base = MakeDeck();
    const auto before = SnapshotFolder(folder.root + "/");
    struct Case { std::vector<std::string> args; const char* question; };
    const Case declined[] = {
        {{"delete", base, "2"}, "DELETE this element?"},
        {{"remember", base, "2"}, "Remember element?"},
        {{"dismiss", base, "2"}, "Ignore element\nin learning?"},
        {{"reset", base}, "Reset database?"},
        {{"swap-all", base}, "Do you want swap all items in database?"},
    };
    for (const Case& c : declined) {
        // No input is given, so each question meets the end of input, which counts as a no: exit
        // code 1, with the question on stderr.
        const CliResult result = Run(c.args);
        EXPECT_EQ(1, result.code) << c.args[0];
        EXPECT_NE(std::string::npos, result.err.find(c.question)) << result.err;
    }
    // The snapshot holds names and bytes of the whole home folder, so a declined command may not
    // even leave a new file behind.
    EXPECT_EQ(before, SnapshotFolder(folder.root + "/"));

    EXPECT_EQ(0, Run({"remember", base, "1", "--yes"}).code);
    EXPECT_EQ(0, Run({"dismiss", base, "2", "--yes"}).code);
    EXPECT_EQ((std::vector<std::string>{"Memorized", "Dismissed", "Pending"}), States(base));
    EXPECT_EQ(0, Run({"forget", base, "1", "--yes"}).code);
    EXPECT_EQ(0, Run({"delete", base, "2", "--yes"}).code);
    EXPECT_EQ((std::vector<std::string>{"Pending", "Pending"}), States(base));
    EXPECT_EQ(0, Run({"swap-all", base, "--yes"}).code);
    EXPECT_NE(std::string::npos, Run({"list", base}).out.find("\tdog-answer\tdog\n"));
}

TEST_F(LearningCliTest, NumbersOutsideTheDatabaseAreRefused) {
    const std::string base = MakeDeck();
    // Exit code 1 is for a well-formed number the database does not hold, 2 for an argument that
    // is no item number. An empty message is found in any text, so "-1" is checked by its code
    // alone.
    const struct { const char* number; int code; const char* message; } cases[] = {
        {"4", 1, "No item 4: the database holds 3 items."},
        {"0", 2, "NUMBER must be an item number"},
        {"-1", 2, ""},
        {"x", 2, "NUMBER must be an item number"},
        {"99999999999", 2, "NUMBER must be an item number"},
    };
    for (const auto& c : cases) {
        // "--" ends the options, so that "-1" arrives as the number and is not read as an option;
        // --yes has to stand before it.
        const CliResult result = Run({"forget", base, "--yes", "--", c.number});
        EXPECT_EQ(c.code, result.code) << c.number << "\n" << result.err;
        EXPECT_NE(std::string::npos, result.err.find(c.message)) << result.err;
    }
}

TEST_F(LearningCliTest, FindListsMatchesAndChangesNothing) {
    const std::string base = MakeDeck();
    const auto before = SnapshotFolder(folder.root + "/");
    CliResult result = Run({"find", base, "o"});
    EXPECT_EQ(0, result.code);
    EXPECT_EQ("1\n3\n", result.out);
    // Case counts: "Dog" does not match dog. Finding nothing gives exit code 1, an empty stdout
    // and the message on stderr.
    result = Run({"find", base, "Dog"});
    EXPECT_EQ(1, result.code);
    EXPECT_EQ("", result.out);
    EXPECT_NE(std::string::npos, result.err.find("Cannot find the string\n'Dog'"));
    EXPECT_EQ(before, SnapshotFolder(folder.root + "/"));
}

TEST_F(LearningCliTest, CalendarDrawsTheMonthMondayFirst) {
    const std::string base = MakeDeck();
    CliResult result = Run({"calendar", base, "2007-01"});  // 1 January 2007 was a Monday
    EXPECT_EQ(0, result.code) << result.err;
    EXPECT_EQ(0u, result.out.find("Jan 2007\nMo      Tu")) << result.out;
    EXPECT_NE(std::string::npos, result.out.find("\n 1       2       3")) << result.out;
    // A month of 13, a year out of range, a month of one digit and letters all give exit code 2,
    // as a malformed NUMBER does.
    for (const char* bad : {"2007-13", "1979-12", "2007-1", "abcd-ef"}) {
        EXPECT_EQ(2, Run({"calendar", base, bad}).code) << bad;
    }
}

}  // namespace
}  // namespace remnexa::testing
