// The figures of the statistics window and of `remnexa-cli stats`: the
// repetitions due on each coming day, the grades given on each past day
// (from the review log), the spread of intervals and AFactors, and today's
// totals. Computed in one place, so that both front ends show the same.
#pragma once

#include <string>
#include <vector>

#include "learning/day_numbers.h"
#include "learning/review_log_reader.h"

namespace remnexa {

// The two spans the figures cover: 30 days, and a year of 52 whole weeks.
inline constexpr int ShortSpanDays = 30;
inline constexpr int LongSpanDays = 364;

// Items whose value lies from From to To (To -1: no upper bound).
struct DistributionBucket {
    int From = 0;
    int To = -1;
    int Items = 0;
};

struct StatisticsTotals {
    // The kept counters, as the statistics area shows them.
    int Items = 0, Memorized = 0, Pending = 0, ToRepeat = 0, Drill = 0, Dismissed = 0;
    // Memorized or ToRepeat items whose next repetition has come (the due rule).
    int DueNow = 0;
    int ReviewsToday = 0, PassedToday = 0;  // grades given today, and those of 3 or more
    int Leeches = 0;                         // items with Lapses >= LeechThreshold
    long ReviewsLogged = 0;                  // grades in the log not taken back, all days
    // Items whose element record cannot be read: left out of the AFactors and leeches.
    int UnreadableItems = 0;
};

struct StatisticsFigures {
    DayNumber Today = 0;
    int LeechThreshold = 0;
    // Due[k]: the items whose next repetition is day Today + k, counted as the
    // repetitions calendar counts them (Interval not 0, LastRepetition +
    // Interval without 16-bit wrap, whatever the state). LongSpanDays
    // entries, fewer when the span would pass day 65535 (later days have no
    // DayNumber and are never due).
    std::vector<int> Due;
    // Reviews[k] and Passed[k]: the grades of the log not taken back that were
    // given on day ReviewsFirstDay + k, and those of them of 3 or more. The
    // span ends today and begins LongSpanDays - 1 days before it, or on day 1.
    DayNumber ReviewsFirstDay = 0;
    std::vector<int> Reviews, Passed;
    // Intervals of the items whose Interval is not 0, and AFactors of the items
    // learned (Drill, Memorized, ToRepeat), in fixed buckets.
    std::vector<DistributionBucket> Intervals, AFactors;
    StatisticsTotals Totals;
    // The review log as it was read.
    std::string LogPath;
    bool LogFound = false, LogReadFailed = false;
    long LogLines = 0, LogSkipped = 0, LogUndone = 0;
};

// The figures of the open database on day `today`, with the review log
// beside it and the leech threshold of the registry store. Empty figures
// (Today set, nothing counted) when no database is open. The ItemTable and
// the CurrentElement are left as they are.
StatisticsFigures ComputeStatisticsFigures(DayNumber today);

// The same from a log already read (the tests' and the fuzzers' way in).
StatisticsFigures ComputeStatisticsFigures(DayNumber today, const ReviewLog& log, int leechThreshold);

// The sum of `values` from `first` over `length` entries (fewer at the end).
int SumOf(const std::vector<int>& values, size_t first, size_t length);
// The sums of `values` over runs of 7 entries from the first: the year's
// weeks (a shorter run last when the span is cut short).
std::vector<int> WeeklySums(const std::vector<int>& values);

}  // namespace remnexa
