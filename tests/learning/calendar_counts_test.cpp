// The due counts of the calendar grid.
#include <gtest/gtest.h>

#include "learning/calendar_counts.h"
#include "tests/learning/learning_fixture.h"

namespace remnexa::testing {
namespace {

using CalendarCountsTest = LearningTest;

void SetItems(std::initializer_list<ItemRecord> records) {
    int i = 0;
    for (const ItemRecord& record : records) Db.ItemTable[i++] = record;
    Db.Index.ItemCount = static_cast<uint16_t>(i);
}

ItemRecord Due(uint16_t lastRepetition, uint16_t interval, uint8_t state = Memorized) {
    ItemRecord record;
    record.LastRepetition = lastRepetition;
    record.Interval = interval;
    record.State = state;
    return record;
}

TEST_F(CalendarCountsTest, DayOneSitsInTheCellOfItsWeekday) {
    const DayNumber monday = DayFromDate(2007, 1, 1);    // a Monday
    const DayNumber sunday = DayFromDate(2007, 7, 1);    // a Sunday
    EXPECT_EQ(monday, CalendarCellDay(monday, 0));
    EXPECT_EQ(sunday, CalendarCellDay(sunday + 14, 6));
    // July 2007 has 31 days from a Sunday: day 31 is the last cell.
    EXPECT_EQ(DayFromDate(2007, 7, 31), CalendarCellDay(sunday, CalendarCells - 1));
}

TEST_F(CalendarCountsTest, CountsTheDueDayWhateverTheStateAndNeverAnIntervalOfZero) {
    const DayNumber first = DayFromDate(2007, 1, 1);
    SetItems({
        Due(first - 10, 12),                 // 3 January
        Due(first - 10, 12, Drill),          // 3 January, a Drill item
        Due(first - 10, 12, ToRepeat),       // 3 January, overdue today
        Due(first + 2, 0, Pending),          // never counted
        Due(first + 5, 0, Dismissed),        // never counted
        Due(first, 30),                      // 31 January
        Due(65000, 1000),                    // beyond every day: never counted
        Due(first, 60),                      // 2 March: outside the grid
    });
    int counts[CalendarCells];
    CalendarCounts(first + 9, counts);
    int total = 0;
    for (int count : counts) total += count;
    EXPECT_EQ(3, counts[2]);
    EXPECT_EQ(1, counts[30]);
    EXPECT_EQ(4, total);
}

// The single pass gives what comparing every cell with every item gives.
TEST_F(CalendarCountsTest, OnePassMatchesTheCellByCellCount) {
    Db.Index.ItemCount = Capacity;
    uint32_t state = 7;
    for (int i = 0; i < Capacity; ++i) {
        state = state * 1103515245u + 12345u;
        Db.ItemTable[i] = Due(static_cast<uint16_t>(9000 + (state >> 16) % 120),
                           static_cast<uint16_t>((state >> 8) % 40), static_cast<uint8_t>(i % 5));
    }
    for (DayNumber month : {DayFromDate(2004, 9, 1), DayFromDate(2004, 10, 1), DayFromDate(2005, 2, 1)}) {
        int counts[CalendarCells];
        CalendarCounts(month, counts);
        for (int k = 0; k < CalendarCells; ++k) {
            const long day = CalendarCellDay(month, k);
            int expected = 0;
            for (int i = 0; i < Capacity; ++i) {
                const ItemRecord& r = Db.ItemTable[i];
                if (r.Interval != 0 && long{r.LastRepetition} + r.Interval == day) ++expected;
            }
            ASSERT_EQ(expected, counts[k]) << MonthTitle(month) << " cell " << k;
        }
    }
}

}  // namespace
}  // namespace remnexa::testing
