// The state counters and the due rule, recounted from a real ItemTable.
#include <gtest/gtest.h>

#include "learning/counters.h"
#include "learning/day_numbers.h"
#include "store/database.h"
#include "store/item_counters.h"
#include "store/settings_file.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace remnexa {
namespace {

using testing::ClearDatabaseState;
using testing::FixedClock;
using testing::RecordingScreen;

// Pins the clock to the date of `day`.
FixedClock ClockOn(DayNumber day) {
    // The clock object is returned straight into the caller's variable, which the tests hold as a
    // local until they end.
    const DateRecord date = DateFromDay(day);
    return FixedClock(date.Year, date.Month, date.Day);
}

// In 16 bits, 65000 + 1000 would wrap to 464 and look long overdue on day 65535; the wider sum,
// 66000, stays in the future. An item is due on the day of the sum itself, so 9900 + 22 is due on
// 9922 but not on 9921.
TEST(IsDueTest, SumIsTakenWithoutWrap) {
    const struct { uint16_t last, interval, today; bool due; } cases[] = {
        {9900, 22, 9921, false},
        {9900, 22, 9922, true},
        {9900, 22, 9923, true},
        {65000, 1000, 65535, false},  // 66000 is past every DayNumber
        {65535, 0, 65535, true},
        {0, 0, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDue(c.last, c.interval, c.today), c.due) << c.last << " + " << c.interval << " vs " << c.today;
}

// Works on the global Db without any file: the open flag is set by hand, and the state is cleared
// before and after each test so that no records pass between them.
class RecountTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearDatabaseState();
        Db.DatabaseOpen = true;
        Ratio = 0;
    }
    void TearDown() override { ClearDatabaseState(); }
    void Add(uint8_t state, uint16_t last = 0, uint16_t interval = 0) {
        // The record holds the interval before the last repetition, the reverse of this method's
        // parameters. The counters are left alone, so they are stale until RecountItems runs.
        Db.ItemTable[Db.Index.ItemCount++] = ItemRecord{0, interval, last, 0, state, 0};
    }
};

TEST_F(RecountTest, CountsEveryStateAndTurnsDueItemsIntoToRepeat) {
    FixedClock today = ClockOn(9922);
    Add(Pending);
    Add(Drill);
    Add(Memorized, 9900, 22);    // due today
    Add(Memorized, 9900, 23);    // due tomorrow
    Add(Memorized, 65000, 1000); // never due
    Add(ToRepeat);
    Add(Dismissed);
    Add(Deleted);
    RecordingScreen screen;
    RecountItems();
    // The counters overlap: 5 + 2 + 1 + 1 makes 9 over eight records, because MemorizedCount also
    // takes in items that another counter holds.
    EXPECT_EQ(Db.MemorizedCount, 5);
    EXPECT_EQ(Db.ToRepeatCount, 2);
    EXPECT_EQ(Db.DrillCount, 1);
    EXPECT_EQ(Db.DismissedCount, 1);
    // The recount writes the new state into the table as well: 9900 + 22 is today, while the next
    // two records fall on 9923 and 66000.
    EXPECT_EQ(Db.ItemTable[2].State, ToRepeat);
    EXPECT_EQ(Db.ItemTable[3].State, Memorized);
    EXPECT_EQ(Db.ItemTable[4].State, Memorized);
    EXPECT_EQ(screen.CountChanged(StatisticsChanged), 1);

    RecountItems();  // a second recount finds the same
    EXPECT_EQ(Db.ToRepeatCount, 2);
    EXPECT_EQ(Db.MemorizedCount, 5);
}

TEST_F(RecountTest, EmptyDatabaseAndOnlyADeletedRecordCountNothing) {
    // Stale values show that a recount starts from zero instead of adding to what is there.
    Db.MemorizedCount = Db.ToRepeatCount = Db.DrillCount = Db.DismissedCount = 9;
    RecountItems();
    EXPECT_EQ(Db.MemorizedCount + Db.ToRepeatCount + Db.DrillCount + Db.DismissedCount, 0);
    Add(Deleted);
    RecountItems();
    EXPECT_EQ(Db.MemorizedCount + Db.ToRepeatCount + Db.DrillCount + Db.DismissedCount, 0);
}

// Every change of state, adjusted either way, leaves the counters a recount gives.
TEST_F(RecountTest, EveryChangeOfStateKeepsTheRecountedCounters) {
    FixedClock today = ClockOn(9922);
    const uint8_t states[] = {Pending, Memorized, ToRepeat, Drill, Dismissed, Deleted};
    for (bool move : {false, true}) {
        for (uint8_t from : states) {
            for (uint8_t to : states) {
                Db.Index.ItemCount = 0;
                // One item of every state keeps the counters above zero, so taking one away cannot
                // wrap. 9920 + 10 is 9930, after today, so the recount leaves Memorized items as
                // they are.
                for (uint8_t state : states) Add(state, 9920, 10);  // a Memorized item not yet due
                Add(from, 9920, 10);
                RecountItems();
                Db.ItemTable[Db.Index.ItemCount - 1].State = to;
                if (move) {
                    MoveCountedState(from, to);
                } else {
                    UncountState(from);
                    CountState(to);
                }
                // Copied before the second recount overwrites the adjusted values.
                const uint16_t adjusted[] = {Db.MemorizedCount, Db.ToRepeatCount, Db.DrillCount, Db.DismissedCount};
                RecountItems();
                const uint16_t recounted[] = {Db.MemorizedCount, Db.ToRepeatCount, Db.DrillCount, Db.DismissedCount};
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(adjusted[c], recounted[c]) << "counter " << c << " after " << int(from) << " -> "
                                                         << int(to) << (move ? " (moved)" : "");
            }
        }
    }
}

TEST_F(RecountTest, NothingHappensWithoutAnOpenDatabase) {
    FixedClock today = ClockOn(9922);
    Add(Memorized, 9900, 22);
    Db.DatabaseOpen = false;
    // A value no recount would give here, so finding 7 again proves the counters were not touched,
    // just as the due item keeps its state.
    Db.MemorizedCount = 7;
    RecountItems();
    EXPECT_EQ(Db.MemorizedCount, 7);
    EXPECT_EQ(Db.ItemTable[0].State, Memorized);
}

}  // namespace
}  // namespace remnexa
