// The statistics figures on a small database and a review log.
#include <gtest/gtest.h>

#include <numeric>

#include "learning/leeches.h"
#include "learning/statistics_figures.h"
#include "platform/registry.h"
#include "tests/learning/learning_fixture.h"

namespace remnexa::testing {
namespace {

// Sets up items through the store and the log as plain text, so that the figures can be counted by
// hand from each test's own lines.
struct StatisticsFiguresTest : LearningTest {
    // An item with these learning data, stored.
    uint16_t AddItem(uint8_t state, uint16_t interval, uint16_t last, uint16_t afactor = NewItemAFactor,
                     uint8_t lapses = 0) {
        // AFactor and Lapses are changed in the current element after Add, so they reach the disk
        // only through the StoreElement that follows.
        const uint16_t item = Add(state, interval, last);
        Db.CurrentElement.Header.AFactor = afactor;
        Db.CurrentElement.Header.Lapses = lapses;
        EXPECT_TRUE(StoreElement(static_cast<int16_t>(item)));
        return item;
    }
    void Recount() { RecountItems(); }

    // The element is 0 in each line, so lines differ in day, ordinal, grade and undo alone. The
    // newline belongs to the line: results can be joined into a log, and a cut one makes a torn
    // end.
    static std::string Line(long day, int grade, int ordinal, bool undo = false) {
        return "{\"day\":" + std::to_string(day) + ",\"ordinal\":" + std::to_string(ordinal) +
               ",\"element\":0,\"grade\":" + std::to_string(grade) + (undo ? ",\"undo\":true}\n" : "}\n");
    }
    // Replaces the whole log of the database named by DatabasePath.
    void WriteLog(const std::string& bytes) { WriteBytes(ReviewLogPath(DatabasePath), bytes); }
};

// Without a database Due has no days at all, rather than a row of zeros.
TEST_F(StatisticsFiguresTest, NoDatabaseGivesEmptyFigures) {
    DropDatabase();
    const StatisticsFigures figures = ComputeStatisticsFigures(today);
    EXPECT_EQ(today, figures.Today);
    EXPECT_TRUE(figures.Due.empty());
    EXPECT_EQ(0, figures.Totals.Items);
    EXPECT_FALSE(figures.LogFound);
}

// An item's day is its last repetition plus its interval, and Due is indexed by days from today.
// The item 363 days ahead lands in the last slot, so the long span is 364 days.
TEST_F(StatisticsFiguresTest, DueDaysFollowTheCalendarsRuleOverBothSpans) {
    AddItem(Pending, 0, 0);                                     // no next repetition
    AddItem(Memorized, 10, static_cast<uint16_t>(today - 4));   // in 6 days
    AddItem(Drill, 1, today);                                   // tomorrow
    AddItem(ToRepeat, 3, static_cast<uint16_t>(today - 5));     // overdue: counted on its own day, not today
    AddItem(Memorized, 365, static_cast<uint16_t>(today - 1));  // day 364 from today: beyond the year
    AddItem(Memorized, 363, today);                             // the last day of the year
    AddItem(Memorized, 2, static_cast<uint16_t>(today - 2));    // due today
    Recount();
    const StatisticsFigures figures = ComputeStatisticsFigures(today);
    ASSERT_EQ(static_cast<size_t>(LongSpanDays), figures.Due.size());
    EXPECT_EQ(1, figures.Due[0]);
    EXPECT_EQ(1, figures.Due[1]);
    EXPECT_EQ(1, figures.Due[6]);
    EXPECT_EQ(1, figures.Due[LongSpanDays - 1]);
    // Days 0, 1, 6 and 363. The pending item, the overdue one and the one beyond the span are left
    // out.
    EXPECT_EQ(4, std::accumulate(figures.Due.begin(), figures.Due.end(), 0));
    // The short span takes in days 0, 1 and 6 but not day 363.
    EXPECT_EQ(3, SumOf(figures.Due, 0, ShortSpanDays));
    // The ToRepeat item and the one due today (a recount made it ToRepeat).
    EXPECT_EQ(2, figures.Totals.DueNow);
    EXPECT_EQ(7, figures.Totals.Items);
    EXPECT_EQ(1, figures.Totals.Pending);
}

// Day numbers have 16 bits, so a span near either end must be shortened instead of wrapping: 65530
// + 10 would otherwise come out as day 4.
TEST_F(StatisticsFiguresTest, TheSpansStopAtTheEndsOfTheDayNumbers) {
    AddItem(Memorized, 10, 65530);   // day 65540 has no DayNumber: never due
    AddItem(Memorized, 5, 65530);    // day 65535, the last
    AddItem(Memorized, 1, 2);        // day 3
    struct Case {
        DayNumber today;
        size_t dueDays;
        DayNumber reviewsFirstDay;
        size_t reviewDays;
    };
    // From 65530 there are six days left, up to 65535, and from 65535 only one. At today = 2 the
    // past holds days 1 and 2, as the reviews do not reach back to day 0.
    const Case cases[] = {
        {65530, 6, static_cast<DayNumber>(65530 - LongSpanDays + 1), LongSpanDays},
        {65535, 1, static_cast<DayNumber>(65535 - LongSpanDays + 1), LongSpanDays},
        {2, LongSpanDays, 1, 2},
    };
    for (const Case& c : cases) {
        // An empty log and a threshold of 8 are passed in, so neither the log file nor the stored
        // threshold matters here.
        const StatisticsFigures figures = ComputeStatisticsFigures(c.today, ReviewLog{}, 8);
        EXPECT_EQ(c.dueDays, figures.Due.size()) << c.today;
        EXPECT_EQ(c.reviewsFirstDay, figures.ReviewsFirstDay) << c.today;
        EXPECT_EQ(c.reviewDays, figures.Reviews.size()) << c.today;
        EXPECT_EQ(c.reviewDays, figures.Passed.size()) << c.today;
    }
    // Day 65535 is five days ahead; the sum of 1 shows that day 65540 was not put anywhere else in
    // the span.
    const StatisticsFigures late = ComputeStatisticsFigures(65530, ReviewLog{}, 8);
    EXPECT_EQ(1, late.Due[5]);
    EXPECT_EQ(1, std::accumulate(late.Due.begin(), late.Due.end(), 0));
    EXPECT_EQ(1, ComputeStatisticsFigures(2, ReviewLog{}, 8).Due[1]);
}

// Grades of 3 and more count as passed: 4, 2 and 3 today are three reviews, two of them passed. In
// the undo case the first undo must take the 4 and not the 1 with the same ordinal, so no pass is
// left. The second is dated today but takes back yesterday's grade, so yesterday falls to 0.
TEST_F(StatisticsFiguresTest, ReviewsPerDayFromTheLog) {
    AddItem(Memorized, 4, today);
    struct Case {
        const char* name;
        std::string log;
        int reviewsToday, passedToday, reviewsYesterday;
        long logged, skipped, undone;
    };
    const long t = today;
    const Case cases[] = {
        {"no log", "", 0, 0, 0, 0, 0, 0},
        {"grades today and yesterday",
         Line(t, 4, 1) + Line(t, 2, 2) + Line(t, 3, 3) + Line(t - 1, 0, 1), 3, 2, 1, 4, 0, 0},
        {"damaged and torn lines", Line(t, 5, 1) + "{\"day\":\n" + "xx\n" + Line(t, 5, 2).substr(0, 20), 1, 1, 0, 1, 3, 0},
        {"undo lines take grades back",
         Line(t, 1, 1) + Line(t, 4, 1) + Line(t, 4, 1, true) + Line(t - 1, 5, 2) + Line(t, 5, 2, true), 1, 0, 0, 1,
         0, 2},
        {"days outside the year and in the future count in the total only",
         Line(t - LongSpanDays, 3, 1) + Line(t + 1, 3, 1) + Line(t - LongSpanDays + 1, 3, 1), 0, 0, 0, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log of the case before must go, or the case without a log would find one.
        platform::DeleteFile(ReviewLogPath(DatabasePath));
        // A name starting with n stands for no log file at all, so the names of the other cases
        // must start with another letter.
        if (*c.name != 'n') WriteLog(c.log);
        const StatisticsFigures figures = ComputeStatisticsFigures(today);
        ASSERT_EQ(static_cast<size_t>(LongSpanDays), figures.Reviews.size());
        EXPECT_EQ(c.reviewsToday, figures.Reviews.back());
        EXPECT_EQ(c.passedToday, figures.Passed.back());
        EXPECT_EQ(c.reviewsToday, figures.Totals.ReviewsToday);
        EXPECT_EQ(c.passedToday, figures.Totals.PassedToday);
        // Today is the last entry of Reviews, so yesterday is the one before it.
        EXPECT_EQ(c.reviewsYesterday, figures.Reviews[LongSpanDays - 2]);
        EXPECT_EQ(c.logged, figures.Totals.ReviewsLogged);
        EXPECT_EQ(c.skipped, figures.LogSkipped);
        EXPECT_EQ(c.undone, figures.LogUndone);
        EXPECT_EQ(*c.name != 'n', figures.LogFound);
    }
    // The first day of the year counts; the day before it does not.
    const StatisticsFigures figures = ComputeStatisticsFigures(today);
    // The log of the last case is still in place. Its grade from 363 days ago is in the first
    // slot, and the one from 364 days ago is not.
    EXPECT_EQ(1, figures.Reviews.front());
}

// The distributions take the five items in Drill, Memorized and ToRepeat; the pending and the
// dismissed one, both at 2500, are in no bucket. Leeches are counted over all states by lapses
// alone.
TEST_F(StatisticsFiguresTest, DistributionsAndLeeches) {
    AddItem(Pending, 0, 0, 2500, 0);
    AddItem(Dismissed, 0, 0, 2500, 9);          // a leech, whatever its state
    AddItem(Drill, 1, today, 1300, 8);          // the threshold itself: a leech
    AddItem(Memorized, 7, today, 1399, 7);      // one lapse short
    AddItem(Memorized, 8, today, 2999, 0);
    AddItem(ToRepeat, 800, static_cast<uint16_t>(today - 900), 3000, 0);
    AddItem(Memorized, 2000, today, 4000, 255);
    Recount();
    const StatisticsFigures figures = ComputeStatisticsFigures(today, ReviewLog{}, DefaultLeechThreshold);
    // Finds a bucket by its lower bound. A missing one is reported with ADD_FAILURE, because a
    // fatal assertion cannot be used where a value is returned; the -1 then fails the comparison
    // as well.
    auto itemsIn = [](const std::vector<DistributionBucket>& buckets, int from) {
        for (const DistributionBucket& bucket : buckets)
            if (bucket.From == from) return bucket.Items;
        ADD_FAILURE() << "no bucket from " << from;
        return -1;
    };
    EXPECT_EQ(1, itemsIn(figures.Intervals, 1));
    EXPECT_EQ(1, itemsIn(figures.Intervals, 4));    // 4 to 7
    EXPECT_EQ(1, itemsIn(figures.Intervals, 8));    // 8 to 14
    EXPECT_EQ(2, itemsIn(figures.Intervals, 731));  // 731 and more
    // A To of -1 marks the last bucket as open at the top.
    EXPECT_EQ(-1, figures.Intervals.back().To);
    EXPECT_EQ(2, itemsIn(figures.AFactors, 0));     // below 1.4: 1300 and 1399
    EXPECT_EQ(1, itemsIn(figures.AFactors, 2900));
    EXPECT_EQ(2, itemsIn(figures.AFactors, 3000));  // 3000 and 4000
    EXPECT_EQ(5, std::accumulate(figures.AFactors.begin(), figures.AFactors.end(), 0,
                                 [](int sum, const DistributionBucket& b) { return sum + b.Items; }));
    // Lapses of 9, 8 and 255 reach the threshold and 7 does not; at a threshold of 255 only the
    // last item is left.
    EXPECT_EQ(3, figures.Totals.Leeches);
    EXPECT_EQ(1, ComputeStatisticsFigures(today, ReviewLog{}, 255).Totals.Leeches);
}

TEST_F(StatisticsFiguresTest, TheThresholdComesFromTheRegistryStore) {
    struct Case {
        const char* stored;
        int threshold;
    };
    // Accepted are whole numbers from 1 to 255 without a leading space; anything else gives 8. The
    // case with nothing stored comes first, because the later ones write the value and do not
    // delete it.
    const Case cases[] = {{nullptr, 8}, {"3", 3}, {"255", 255}, {"0", 8}, {"256", 8}, {"x", 8}, {"", 8}, {" 5", 8}};
    for (const Case& c : cases) {
        if (c.stored) {
            const std::string text = c.stored;
            ASSERT_TRUE(platform::RegistryWriteString(LeechKey, LeechThresholdName, std::u16string(text.begin(), text.end())));
        }
        EXPECT_EQ(c.threshold, LeechThreshold()) << (c.stored ? c.stored : "missing");
    }
    EXPECT_TRUE(SetLeechThreshold(12));
    EXPECT_EQ(12, LeechThreshold());
    // A refused value leaves the stored one alone, so the figures below still use 12.
    EXPECT_FALSE(SetLeechThreshold(0));
    EXPECT_EQ(12, ComputeStatisticsFigures(today).LeechThreshold);
}

// Lapses are in the element's record on disk, while the due day comes from the item table. An
// unreadable record therefore loses its item from the leeches, 2 of 3, but not from the due days,
// still 3.
TEST_F(StatisticsFiguresTest, AnUnreadableRecordIsLeftOutAndTheShownItemIsUntouched) {
    AddItem(Memorized, 5, today, 2000, 9);
    AddItem(Memorized, 5, today, 2000, 9);
    AddItem(Memorized, 5, today, 2000, 9);
    // Damaged only after the items are stored, and not on item 2, which must still load for
    // editing.
    Db.ItemTable[1].Offset = 1u << 30;  // far beyond the end of the file
    Show(2, Editing);
    // An unsaved edit: if the figures loaded other elements into the current one, the text, the
    // dirty flag or the loaded item would change.
    QuestionText()[0] = u'Z';
    Db.CurrentElement.ElementDirty = true;
    const StatisticsFigures figures = ComputeStatisticsFigures(today);
    EXPECT_EQ(1, figures.Totals.UnreadableItems);
    EXPECT_EQ(2, figures.Totals.Leeches);
    EXPECT_EQ(3, SumOf(figures.Due, 0, ShortSpanDays));
    EXPECT_EQ(2, Db.CurrentElement.LoadedItem);
    EXPECT_TRUE(Db.CurrentElement.ElementDirty);
    EXPECT_EQ(u'Z', QuestionText()[0]);
}

}  // namespace
}  // namespace remnexa::testing
