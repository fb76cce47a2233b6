// The statistics figures: one pass over the ItemTable and the items'
// headers, one over the grades of the review log.
#include "learning/statistics_figures.h"

#include <algorithm>

#include "learning/calendar_counts.h"
#include "learning/leeches.h"
#include "store/database.h"
#include "store/element_headers.h"

namespace remnexa {

namespace {

// The buckets' lower bounds; each runs to the next bound less one, the last has none.
constexpr int IntervalBounds[] = {1, 2, 3, 4, 8, 15, 31, 61, 91, 181, 366, 731};
// AFactors: below 1.4 (the scheduler's floor is 1.3), tenths up to 3.0, then 3.0 and above.
constexpr int AFactorBounds[] = {0,    1400, 1500, 1600, 1700, 1800, 1900, 2000, 2100,
                                 2200, 2300, 2400, 2500, 2600, 2700, 2800, 2900, 3000};

// Each bucket's To is the next lower bound less one: the interval bounds 4 and 8 give a bucket 4
// to 7, and the last bound, 731, gets To -1. The array is taken by reference so that N, its
// length, is deduced.
template <size_t N>
std::vector<DistributionBucket> Buckets(const int (&bounds)[N]) {
    std::vector<DistributionBucket> buckets;
    for (size_t k = 0; k < N; ++k) buckets.push_back({bounds[k], k + 1 < N ? bounds[k + 1] - 1 : -1, 0});
    return buckets;
}

// Searches from the highest bucket down and stops at the first From not above the value, so the
// bounds must ascend; To is not read. An interval of 10 passes 731 down to 15 and lands in 8 to
// 14. A value below the first bound is counted nowhere.
void CountInto(std::vector<DistributionBucket>& buckets, int value) {
    for (auto bucket = buckets.rbegin(); bucket != buckets.rend(); ++bucket) {
        if (value >= bucket->From) {
            ++bucket->Items;
            return;
        }
    }
}

bool IsLearned(uint8_t state) { return state == Drill || state == Memorized || state == ToRepeat; }

void CountItems(StatisticsFigures& figures) {
    StatisticsTotals& totals = figures.Totals;
    totals.Items = Db.Index.ItemCount;
    totals.Memorized = Db.MemorizedCount;
    totals.Pending = Db.Index.ItemCount - Db.DismissedCount - Db.MemorizedCount;
    totals.ToRepeat = Db.ToRepeatCount;
    totals.Drill = Db.DrillCount;
    totals.Dismissed = Db.DismissedCount;

    const long today = figures.Today;
    // The sum is made in long, so it cannot wrap before it is cut to the last day number. With
    // today 65500 the span ends at 65535 and Due gets 36 entries.
    const long lastDue = std::min<long>(today + LongSpanDays - 1, 65535);
    figures.Due.assign(static_cast<size_t>(std::max<long>(0, lastDue - today + 1)), 0);
    const std::vector<std::optional<ElementHeader>> headers = ReadItemHeaders();
    for (size_t i = 0; i < headers.size(); ++i) {
        const ItemRecord& record = Db.ItemTable[i];
        const long due = NextRepetitionDay(record);
        // An overdue item still counts among the intervals, but has no entry in Due, which starts
        // at today.
        if (due != 0) {
            if (due >= today && due <= lastDue) ++figures.Due[static_cast<size_t>(due - today)];
            CountInto(figures.Intervals, record.Interval);
        }
        // A ToRepeat item counts whatever its dates. For a Memorized one the test against 0 is
        // needed, as a due of 0, meaning no next repetition, would otherwise pass as overdue.
        if (record.State == ToRepeat || (record.State == Memorized && due != 0 && due <= today)) ++totals.DueNow;
        // Only what follows needs the header, so an unreadable item is already in Due, Intervals
        // and DueNow where its record qualifies.
        if (!headers[i]) {
            ++totals.UnreadableItems;
            continue;
        }
        if (IsLearned(record.State)) CountInto(figures.AFactors, headers[i]->AFactor);
        if (IsLeech(headers[i]->Lapses, figures.LeechThreshold)) ++totals.Leeches;
    }
}

void CountReviews(StatisticsFigures& figures, const ReviewLog& log) {
    const long today = figures.Today;
    // Day 1 is the earliest start: today 1000 gives first 637 and 364 days, today 100 gives first
    // 1 and 100 days.
    const long first = std::max<long>(1, today - (LongSpanDays - 1));
    figures.ReviewsFirstDay = static_cast<DayNumber>(first);
    const auto days = static_cast<size_t>(std::max<long>(0, today - first + 1));
    figures.Reviews.assign(days, 0);
    figures.Passed.assign(days, 0);
    for (const Review& review : log.Reviews) {
        const bool passed = review.Grade >= 3;
        if (review.Day >= first && review.Day <= today) {
            ++figures.Reviews[static_cast<size_t>(review.Day - first)];
            if (passed) ++figures.Passed[static_cast<size_t>(review.Day - first)];
        }
        if (review.Day == today) {
            ++figures.Totals.ReviewsToday;
            if (passed) ++figures.Totals.PassedToday;
        }
    }
    figures.Totals.ReviewsLogged = static_cast<long>(log.Reviews.size());
    figures.LogFound = log.Found;
    figures.LogReadFailed = log.ReadFailed;
    figures.LogLines = log.Lines;
    figures.LogSkipped = log.Skipped;
    figures.LogUndone = log.Undone;
}

}  // namespace

// The buckets are made before the check for an open database, so a caller gets the full set of
// ranges with zero counts even when none is open.
StatisticsFigures ComputeStatisticsFigures(DayNumber today, const ReviewLog& log, int leechThreshold) {
    StatisticsFigures figures;
    figures.Today = today;
    figures.LeechThreshold = leechThreshold;
    figures.Intervals = Buckets(IntervalBounds);
    figures.AFactors = Buckets(AFactorBounds);
    if (!Db.DatabaseOpen) return figures;
    CountItems(figures);
    CountReviews(figures, log);
    return figures;
}

StatisticsFigures ComputeStatisticsFigures(DayNumber today) {
    if (!Db.DatabaseOpen) return ComputeStatisticsFigures(today, ReviewLog{}, LeechThreshold());
    const std::string path = ReviewLogPath(DatabasePath);
    StatisticsFigures figures = ComputeStatisticsFigures(today, ReadReviewLog(path), LeechThreshold());
    figures.LogPath = path;
    return figures;
}

int SumOf(const std::vector<int>& values, size_t first, size_t length) {
    int sum = 0;
    for (size_t k = first; k < values.size() && k < first + length; ++k) sum += values[k];
    return sum;
}

// A full span of 364 entries gives 52 sums; 36 entries give 6, the last of a single day.
std::vector<int> WeeklySums(const std::vector<int>& values) {
    std::vector<int> weeks;
    for (size_t first = 0; first < values.size(); first += 7) weeks.push_back(SumOf(values, first, 7));
    return weeks;
}

}  // namespace remnexa
