// remnexa-cli stats and list --leeches over a database and a review log
// written in a temporary folder, run as the real program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "learning/day_numbers.h"
#include "learning/leeches.h"
#include "learning/review_log_reader.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "tests/cli/run_cli.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace remnexa::testing {
namespace {

// Checks the statistics and the leech list against a database and a log small enough to work out
// by hand. MakeDeck builds the items in this process through the shared Db, saves and drops them,
// and writes the log as raw text; only then does Run start the real program on the same files.
// Expected dates are counted from `today`, and tests that need another setup change the files
// after MakeDeck.
struct StatsCliTest : ::testing::Test {
    TempFolder folder;
    std::string base = folder.Path("deck");
    DayNumber today = Today();

    CliResult Run(std::vector<std::string> args) { return RunCli(std::move(args), folder.root); }

    // Interval and LastRepetition go into the item table, Lapses and AFactor into the header of
    // the current element, which StoreElement then writes under the item's number.
    void AddItem(uint8_t state, uint16_t interval, uint16_t last, uint8_t lapses, const std::string& question) {
        const uint16_t item = AddStoredItem(platform::Utf8ToUtf16(question), u"answer", state);
        Db.ItemTable[item].Interval = interval;
        Db.ItemTable[item].LastRepetition = last;
        Db.CurrentElement.Header.Lapses = lapses;
        Db.CurrentElement.Header.AFactor = 2000;
        ASSERT_TRUE(StoreElement(static_cast<int16_t>(item)));
    }

    // Four items, one failed 9 times and one 3 times; a log of three grades
    // today (one of them taken back afterwards) and one yesterday.
    void MakeDeck() {
        ASSERT_TRUE(OpenDatabaseFiles(base));
        AddItem(Pending, 0, 0, 0, "new");
        // Next repetitions are last + interval: hard on today + 4, medium on today - 2 + 10 =
        // today + 8, "failed today" on today + 1. At the threshold of 8 only hard, with 9 lapses,
        // is a leech.
        AddItem(Memorized, 4, today, 9, "hard");
        AddItem(Memorized, 10, static_cast<uint16_t>(today - 2), 3, "medium");
        AddItem(Drill, 1, today, 1, "failed today");
        // The index is saved before the database is dropped, as the program under test sees only
        // the files.
        ASSERT_TRUE(SaveIndex());
        DropDatabase();
        const auto line = [](long day, int grade, int ordinal, const char* extra = "") {
            return "{\"day\":" + std::to_string(day) + ",\"ordinal\":" + std::to_string(ordinal) +
                   ",\"element\":0,\"grade\":" + std::to_string(grade) + extra + "}\n";
        };
        // Seven lines: today has the grades 5, 3, 0 and 4, and the undo line repeats the 4 to take
        // it back. That leaves three reviews today, two of them 3 or more (67%), and one
        // yesterday. The last line breaks off and is counted as skipped.
        WriteBytes(ReviewLogPath(base), line(today - 1, 4, 2) + line(today, 5, 1) + line(today, 3, 2) + line(today, 0, 3) +
                                           line(today, 4, 1) + line(today, 4, 1, ",\"undo\":true") + "{\"day\":");
    }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

std::string IsoDateOf(long day) {
    const DateRecord date = DateFromDay(static_cast<DayNumber>(day));
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned{date.Year} % 10000u, unsigned{date.Month} % 100u,
                  unsigned{date.Day} % 100u);
    return text;
}

TEST_F(StatsCliTest, TextShowsTheTotalsAndEveryTable) {
    MakeDeck();
    const CliResult result = Run({"stats", base});
    ASSERT_EQ(0, result.code) << result.err;
    EXPECT_EQ("", result.err);
    const std::string& out = result.out;
    // Due days +1 and +4 fall in the first week and +8 in the second, hence 2 and 1. A leading
    // newline ties a row to the start of a line, so "8" cannot match the end of "18". The AFactor
    // row counts 3 because the new item is not learned yet. A day without reviews has the share
    // "-".
    for (const std::string& expected : std::vector<std::string>{
          "Items: 4\n", "Memorized: 3\n", "Pending: 1\n", "To repeat: 0+1\n", "Due now: 0\n",
          "Reviews today: 3, grades of 3 or more: 2 (67%)\n", "Leeches: 1 (failed 8 times or more)\n",
          "Review log: " + base + ".rlog, 4 grades, 1 taken back, 1 line skipped\n",
          "\nDue on each of the next 30 days\ndate\titems\n" + IsoDateOf(today) + "\t0\n",
          IsoDateOf(today + 1) + "\t1\n", IsoDateOf(today + 4) + "\t1\n", IsoDateOf(today + 8) + "\t1\n",
          "\nDue in each of the next 52 weeks\nweek from\titems\n" + IsoDateOf(today) + "\t2\n",
          IsoDateOf(today + 7) + "\t1\n", "\nGrades on each of the last 30 days\ndate\treviews\tpassed\tshare\n",
          IsoDateOf(today - 1) + "\t1\t1\t100%\n" + IsoDateOf(today) + "\t3\t2\t67%\n",
          IsoDateOf(today - 2) + "\t0\t0\t-\n", "\nIntervals (days) of the items with a next repetition\nfrom\tto\titems\n1\t1\t1\n",
          "\n8\t14\t1\n", "\n731\t-\t0\n", "\nAFactors (x 1000) of the items learned\nfrom\tto\titems\n0\t1399\t0\n",
          "\n2000\t2099\t3\n", "\n3000\t-\t0\n"})
        EXPECT_TRUE(Has(out, expected)) << expected << "\n---\n" << out;
    EXPECT_EQ(1u, CountOf(out, "Grades in each of the last 52 weeks"));
}

TEST_F(StatsCliTest, JsonHasItsDocumentedShape) {
    MakeDeck();
    const CliResult result = Run({"stats", base, "--json"});
    ASSERT_EQ(0, result.code) << result.err;
    const std::string& out = result.out;
    // rfind with position 0 tests only the start of the text; the order of the keys and the
    // spacing are fixed along with the values.
    EXPECT_EQ(0u, out.rfind("{\"database\":\"" + base + ".rdb\",\"today\":\"" + IsoDateOf(today) +
                                "\",\"today_day\":" + std::to_string(today) + ",\"leech_threshold\":8,"
                                "\"totals\":{\"items\":4,\"memorized\":3,\"pending\":1,\"to_repeat\":0,\"drill\":1,"
                                "\"dismissed\":0,\"due_now\":0,\"reviews_today\":3,\"passed_today\":2,\"leeches\":1,"
                                "\"reviews_logged\":4,\"unreadable_items\":0},\"due\":[{\"date\":\"" +
                                IsoDateOf(today) + "\",\"day\":" + std::to_string(today) + ",\"items\":0},",
                            0))
        << out;
    EXPECT_EQ(1u, CountOf(out, "\n"));
    EXPECT_EQ('\n', out.back());
    // Two series of 364 days (52 weeks): the due one starts with today, the reviews one ends with
    // it.
    EXPECT_EQ(size_t{2 * 364}, CountOf(out, "{\"date\":"));
    EXPECT_TRUE(Has(out, "{\"date\":\"" + IsoDateOf(today) + "\",\"day\":" + std::to_string(today) +
                             ",\"reviews\":3,\"passed\":2}],\"intervals\":[{\"from\":1,\"to\":1,\"items\":1},"));
    EXPECT_TRUE(Has(out, "{\"from\":731,\"to\":null,\"items\":0}],\"afactors\":[{\"from\":0,\"to\":1399,\"items\":0},"));
    EXPECT_TRUE(Has(out, "],\"review_log\":{\"path\":\"" + base + ".rlog\",\"found\":true,\"read_failed\":false,"
                         "\"lines\":7,\"skipped\":1,\"undone\":1}}\n"))
        << out;
}

TEST_F(StatsCliTest, WithoutALogTheGradesAreEmpty) {
    MakeDeck();
    // A missing log is no error: exit code 0, zero counts, and "-" for a share of nothing.
    platform::DeleteFile(ReviewLogPath(base));
    const CliResult result = Run({"stats", base});
    ASSERT_EQ(0, result.code) << result.err;
    EXPECT_TRUE(Has(result.out, "Reviews today: 0, grades of 3 or more: 0 (-)\n"));
    EXPECT_TRUE(Has(result.out, "Review log: none (" + base + ".rlog)\n"));
    EXPECT_TRUE(Has(Run({"stats", base, "--json"}).out, "\"found\":false"));
}

TEST_F(StatsCliTest, ListLeechesListsOnlyThemInTheFormatOfList) {
    MakeDeck();
    const std::string all = Run({"list", base}).out;
    // Cuts out the row numbered 1 with its newline. If the newline before it is at 10 and the one
    // ending it at 20, the row starts at 11 and its length is 20 - 10 = 10.
    const std::string hard = all.substr(all.find("\n1\t") + 1, all.find('\n', all.find("\n1\t") + 1) - all.find("\n1\t"));
    const CliResult leeches = Run({"list", base, "--leeches"});
    ASSERT_EQ(0, leeches.code) << leeches.err;
    EXPECT_EQ(all.substr(0, all.find('\n') + 1) + hard, leeches.out);
    const std::string json = Run({"list", base, "--json"}).out;
    const size_t start = json.find("{\"index\":1,");
    EXPECT_EQ(json.substr(start, json.find('\n', start) + 1 - start), Run({"list", base, "--json", "--leeches"}).out);
    // A threshold of 3 in the registry store the program reads takes in the
    // item failed 3 times too.
    platform::SetConfigFolder(folder.Path("config/remnexa"));
    // Run points XDG_CONFIG_HOME at `config` in the temporary folder, so the child finds what this
    // process writes here. The threshold is stored as text.
    ASSERT_TRUE(platform::RegistryWriteString(LeechKey, LeechThresholdName, u"3"));
    const std::string three = Run({"list", base, "--leeches"}).out;
    // Three newlines: the heading, hard and medium. The item with one lapse stays out.
    EXPECT_EQ(3u, CountOf(three, "\n"));
    EXPECT_TRUE(Has(three, "\tmedium\t"));
    EXPECT_TRUE(Has(Run({"stats", base}).out, "Leeches: 2 (failed 3 times or more)\n"));
}

}  // namespace
}  // namespace remnexa::testing
