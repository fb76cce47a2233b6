// remnexa-cli stats: the figures of the statistics window, as text or JSON.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_output.h"
#include "cli/cli_screen.h"
#include "cli/commands.h"
#include "cli/database_command.h"
#include "learning/statistics_figures.h"
#include "store/database.h"

namespace remnexa::cli {

namespace {

// Computes the statistics figures for the current day and prints them as tab-separated text tables
// or as one JSON object. RunStats hands ShowStats to RunDatabaseCommand with Reading access, so
// the database is open before the figures are computed and is closed after the printing. ShowStats
// passes one StatisticsFigures to PrintText or PrintJson, which format it and change nothing. The
// daily series carry no dates of their own: entry k of Due belongs to Today + k, and entry k of
// Reviews and Passed to ReviewsFirstDay + k.
const CommandSyntax Syntax = {
    "stats BASE [--json]",
    "Prints the figures of the statistics window: today's totals, the repetitions\n"
    "due on each of the next 30 days and in each of the next 52 weeks, the grades\n"
    "given on each of the last 30 days and in each of the last 52 weeks (from the\n"
    "review log BASE.rlog, grades taken back by an undo left out) with the share\n"
    "of grades of 3 or more, and how many items have each interval and AFactor.\n"
    "Changes no file.",
    {{"--json", nullptr, "print one JSON object (docs/statistics.md gives its fields)"}},
    1,
    1,
};

// "67%" for 2 of 3; "-" when there is none.
std::string Share(int passed, int reviews) {
    // A day without grades has no share, and the division below needs a divisor other than 0.
    if (reviews == 0) return "-";
    // Adding half the divisor before the integer division rounds to the nearest percent: 2 of 3
    // gives (200 + 1) / 3 = 67, and 1 of 8 gives (100 + 4) / 8 = 13.
    return std::to_string((passed * 100 + reviews / 2) / reviews) + "%";
}

// A negative bound marks a bucket without an upper end, so -1 is shown as "-". JsonBuckets writes
// null for the same case.
std::string Bound(int value) { return value < 0 ? "-" : std::to_string(value); }

void PrintTotals(const StatisticsFigures& figures) {
    const StatisticsTotals& totals = figures.Totals;
    std::printf("Database: %s.rdb\n", DatabasePath.c_str());
    std::printf("Today: %s\n", IsoDate(figures.Today).c_str());
    std::printf("Items: %d\nMemorized: %d\nPending: %d\nTo repeat: %d+%d\nDismissed: %d\n", totals.Items,
                totals.Memorized, totals.Pending, totals.ToRepeat, totals.Drill, totals.Dismissed);
    std::printf("Due now: %d\n", totals.DueNow);
    std::printf("Reviews today: %d, grades of 3 or more: %d (%s)\n", totals.ReviewsToday, totals.PassedToday,
                Share(totals.PassedToday, totals.ReviewsToday).c_str());
    std::printf("Leeches: %d (failed %d times or more)\n", totals.Leeches, figures.LeechThreshold);
    // The text leaves this line out when the count is 0, while PrintJson writes the field in
    // either case.
    if (totals.UnreadableItems > 0) std::printf("Unreadable items: %d\n", totals.UnreadableItems);
    // The path is shown even when there is no log, so the user can see which file was meant.
    if (!figures.LogFound) {
        std::printf("Review log: none (%s)\n", figures.LogPath.c_str());
    } else {
        std::printf("Review log: %s, %s, %ld taken back, %s skipped%s\n", figures.LogPath.c_str(),
                    Counted(totals.ReviewsLogged, "grade").c_str(), figures.LogUndone,
                    Counted(figures.LogSkipped, "line").c_str(), figures.LogReadFailed ? ", read only in part" : "");
    }
}

// Row k is dated firstDay + k * step, so the caller picks the step that matches its counts: 1 for
// days, 7 for weekly sums. With firstDay 100 and step 7, the third row (k = 2) is dated day 114.
void PrintDue(const char* title, const char* dayColumn, const std::vector<int>& counts, long firstDay, int step) {
    std::printf("\n%s\n%s\titems\n", title, dayColumn);
    for (size_t k = 0; k < counts.size(); ++k)
        std::printf("%s\t%d\n", IsoDate(static_cast<uint16_t>(firstDay + long(k) * step)).c_str(), counts[k]);
}

// The two vectors are read with the same index and the loop runs to the end of reviews, so passed
// must be at least as long. A day without grades still gets its row, with 0, 0 and "-" as the
// share.
void PrintReviews(const char* title, const char* dayColumn, const std::vector<int>& reviews,
                  const std::vector<int>& passed, long firstDay, int step) {
    std::printf("\n%s\n%s\treviews\tpassed\tshare\n", title, dayColumn);
    for (size_t k = 0; k < reviews.size(); ++k)
        std::printf("%s\t%d\t%d\t%s\n", IsoDate(static_cast<uint16_t>(firstDay + long(k) * step)).c_str(),
                    reviews[k], passed[k], Share(passed[k], reviews[k]).c_str());
}

// From is printed as the plain number, but To goes through Bound because the last step of a
// distribution may be open.
void PrintBuckets(const char* title, const std::vector<DistributionBucket>& buckets) {
    std::printf("\n%s\nfrom\tto\titems\n", title);
    for (const DistributionBucket& bucket : buckets)
        std::printf("%d\t%s\t%d\n", bucket.From, Bound(bucket.To).c_str(), bucket.Items);
}

// The last `length` entries of `values`.
std::vector<int> Tail(const std::vector<int>& values, size_t length) {
    // A vector no longer than length is returned whole; testing first also keeps the unsigned
    // subtraction from wrapping. Five values with length 3 give from = 2, which keeps entries 2, 3
    // and 4.
    const size_t from = values.size() > length ? values.size() - length : 0;
    return {values.begin() + static_cast<long>(from), values.end()};
}

void PrintText(const StatisticsFigures& figures) {
    PrintTotals(figures);
    // The minimum keeps the end iterator inside Due when the series is shorter than ShortSpanDays.
    // The section titles spell out their spans, so a change of span needs new titles too.
    const std::vector<int> dueSoon(figures.Due.begin(),
                                   figures.Due.begin() + static_cast<long>(std::min<size_t>(ShortSpanDays, figures.Due.size())));
    PrintDue("Due on each of the next 30 days", "date", dueSoon, figures.Today, 1);
    // The weeks are dated from today in steps of 7 days, so a row need not start on a particular
    // weekday.
    PrintDue("Due in each of the next 52 weeks", "week from", WeeklySums(figures.Due), figures.Today, 7);
    const size_t recent = std::min<size_t>(ShortSpanDays, figures.Reviews.size());
    // Tail drops the oldest entries, so the first date must move on by the number dropped. With
    // 364 entries and recent = 30, the rows begin at entry 334 and the first date is
    // ReviewsFirstDay + 334.
    PrintReviews("Grades on each of the last 30 days", "date", Tail(figures.Reviews, recent), Tail(figures.Passed, recent),
                 long(figures.ReviewsFirstDay) + long(figures.Reviews.size() - recent), 1);
    // Both series start on the same day and are summed in the same way, which keeps each passed
    // sum beside the reviews it is a share of.
    PrintReviews("Grades in each of the last 52 weeks", "week from", WeeklySums(figures.Reviews),
                 WeeklySums(figures.Passed), figures.ReviewsFirstDay, 7);
    PrintBuckets("Intervals (days) of the items with a next repetition", figures.Intervals);
    PrintBuckets("AFactors (x 1000) of the items learned", figures.AFactors);
}

// The opening bracket alone has length 1, so a longer string means that a bucket is already there
// and a comma is due. An empty list gives "[]"; a bucket from 10 with To = -1 and 5 items gives
// {"from":10,"to":null,"items":5}.
std::string JsonBuckets(const std::vector<DistributionBucket>& buckets) {
    std::string out = "[";
    for (const DistributionBucket& bucket : buckets) {
        if (out.size() > 1) out += ',';
        out += "{\"from\":" + std::to_string(bucket.From) + ",\"to\":" + (bucket.To < 0 ? "null" : std::to_string(bucket.To)) +
               ",\"items\":" + std::to_string(bucket.Items) + "}";
    }
    return out + "]";
}

// Gives the daily series in full and as raw counts, where PrintText shortens them, sums them by
// week and adds shares. The text is assembled completely before it is written.
void PrintJson(const StatisticsFigures& figures) {
    const StatisticsTotals& totals = figures.Totals;
    std::string out = "{\"database\":" + JsonString(DatabasePath + ".rdb") + ",\"today\":" + JsonDate(figures.Today) +
                      ",\"today_day\":" + std::to_string(figures.Today) +
                      ",\"leech_threshold\":" + std::to_string(figures.LeechThreshold);
    out += ",\"totals\":{\"items\":" + std::to_string(totals.Items) + ",\"memorized\":" + std::to_string(totals.Memorized) +
           ",\"pending\":" + std::to_string(totals.Pending) + ",\"to_repeat\":" + std::to_string(totals.ToRepeat) +
           ",\"drill\":" + std::to_string(totals.Drill) + ",\"dismissed\":" + std::to_string(totals.Dismissed) +
           ",\"due_now\":" + std::to_string(totals.DueNow) + ",\"reviews_today\":" + std::to_string(totals.ReviewsToday) +
           ",\"passed_today\":" + std::to_string(totals.PassedToday) + ",\"leeches\":" + std::to_string(totals.Leeches) +
           ",\"reviews_logged\":" + std::to_string(totals.ReviewsLogged) +
           ",\"unreadable_items\":" + std::to_string(totals.UnreadableItems) + "}";
    out += ",\"due\":[";
    for (size_t k = 0; k < figures.Due.size(); ++k) {
        const auto day = static_cast<uint16_t>(figures.Today + k);
        if (k > 0) out += ',';
        out += "{\"date\":" + JsonDate(day) + ",\"day\":" + std::to_string(day) + ",\"items\":" + std::to_string(figures.Due[k]) + "}";
    }
    out += "],\"reviews\":[";
    for (size_t k = 0; k < figures.Reviews.size(); ++k) {
        // This series starts at ReviewsFirstDay, not at today as the one above does. The same k
        // picks the entry of Passed, so the two vectors must stay equally long.
        const auto day = static_cast<uint16_t>(figures.ReviewsFirstDay + k);
        if (k > 0) out += ',';
        out += "{\"date\":" + JsonDate(day) + ",\"day\":" + std::to_string(day) +
               ",\"reviews\":" + std::to_string(figures.Reviews[k]) + ",\"passed\":" + std::to_string(figures.Passed[k]) + "}";
    }
    out += "],\"intervals\":" + JsonBuckets(figures.Intervals) + ",\"afactors\":" + JsonBuckets(figures.AFactors);
    // The first of the two closing braces ends review_log, the second the whole object, so a new
    // top-level field has to go in before them.
    out += ",\"review_log\":{\"path\":" + JsonString(figures.LogPath) + ",\"found\":" + (figures.LogFound ? "true" : "false") +
           ",\"read_failed\":" + (figures.LogReadFailed ? "true" : "false") + ",\"lines\":" + std::to_string(figures.LogLines) +
           ",\"skipped\":" + std::to_string(figures.LogSkipped) + ",\"undone\":" + std::to_string(figures.LogUndone) + "}}\n";
    // The text contains paths, which may hold a percent sign; fputs writes it as it is, where
    // printf would take it for a format.
    std::fputs(out.c_str(), stdout);
}

int ShowStats(const Args& args) {
    const StatisticsFigures figures = ComputeStatisticsFigures(Today());
    if (args.Has("--json")) {
        PrintJson(figures);
    } else {
        PrintText(figures);
    }
    // Told apart from the figures, which have been printed by now and may rest on part of the log.
    // The 0 below is not final: RunDatabaseCommand turns it into 1 when ErrorShown() holds.
    if (figures.LogReadFailed) PrintMessage("The review log " + figures.LogPath + " could not be read to its end.");
    return 0;
}

}  // namespace

int RunStats(int argc, char** argv) {
    return RunDatabaseCommand(argc, argv, {.syntax = Syntax, .access = DatabaseAccess::Reading, .body = ShowStats});
}

}  // namespace remnexa::cli
