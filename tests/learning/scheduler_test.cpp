/*
 * Checks what ScheduleItem makes of a grade: the next interval, AFactor, state and counters of the
 * current item. The tests write an item into the item table and the current element's header with
 * Put, grade it, and read the result back from the same globals. Two tables pin the arithmetic, a
 * parameterized suite pins whole outcomes for new, due, failed and limit cases, and a last test
 * pins a counter at zero. Db outlives each test, so the fixture sets it up before and clears it
 * after.
 */
#include "learning/scheduler.h"

#include <gtest/gtest.h>

#include <string>

#include "learning/day_numbers.h"
#include "platform/clock.h"
#include "store/database.h"

namespace remnexa {
namespace {

// The same 16 bits as a daysAgo of -1, so a last repetition exactly one day ahead cannot be
// written in a table.
constexpr uint16_t Never = 0xFFFF;  // in the tables: LastRepetition 0

struct Item {
    uint8_t state;
    uint16_t interval;
    uint16_t daysAgo;  // LastRepetition = today - daysAgo, or 0 for Never
    uint16_t aFactor;
    uint8_t repetitions;
    uint8_t lapses;
};

class Scheduler : public ::testing::Test {
protected:
    void SetUp() override {
        // Clock and today name the same date, so a LastRepetition taken from the clock can be
        // compared with today exactly.
        platform::SetFixedLocalTime({2026, 12, 22, 9, 0, 0});
        today = DayFromDate(2026, 12, 22);
        Db.CurrentItem = 7;
        // The counters start above zero so that a decrease can show; the case of none left has its
        // own test.
        Db.MemorizedCount = 10;
        Db.ToRepeatCount = 5;
        Db.DrillCount = 2;
    }
    void TearDown() override {
        platform::ClearFixedLocalTime();
        Db.ItemTable[7] = ItemRecord{};
        Db.CurrentElement.Header = ElementHeader{};
        Db.CurrentItem = 0;
        Db.MemorizedCount = Db.ToRepeatCount = Db.DrillCount = 0;
    }
    // State goes into both the record and the header, because the cases check both after the
    // grade. Both are cleared first, so nothing of an earlier grade stays when a loop reuses the
    // item.
    void Put(const Item& item) {
        ItemRecord& record = Db.ItemTable[Db.CurrentItem];
        record = ItemRecord{};
        record.State = item.state;
        record.Interval = item.interval;
        // The subtraction wraps in 16 bits, which lets a case lie in the future: -20 is 65516, and
        // today - 65516 comes out as today + 20.
        record.LastRepetition = item.daysAgo == Never ? 0 : static_cast<uint16_t>(today - item.daysAgo);
        ElementHeader& header = Db.CurrentElement.Header;
        header = ElementHeader{};
        header.State = item.state;
        header.AFactor = item.aFactor;
        header.Repetitions = item.repetitions;
        header.Lapses = item.lapses;
    }
    DayNumber today = 0;
};

// AFactor after each grade, from the AFactor before.
TEST_F(Scheduler, AFactorReferenceTable) {
    // Grade 5 adds 100, grade 4 changes nothing and grade 3 takes 140; grades 2, 1 and 0 take
    // about 320, 540 and 800. The table keeps the exact rounding: grade 2 makes 2179 of 2500 but
    // 2680 of 3000. Nothing falls below 1300: 1400 at grade 3 would be 1260.
    const uint16_t before[] = {2500, 2360, 3000, 1400, 1300};
    const uint16_t after[][6] = {
        {1700, 1960, 2179, 2360, 2500, 2600}, {1559, 1819, 2040, 2219, 2360, 2460},
        {2200, 2460, 2680, 2860, 3000, 3100}, {1300, 1300, 1300, 1300, 1400, 1500},
        {1300, 1300, 1300, 1300, 1300, 1400},
    };
    for (int row = 0; row < 5; ++row) {
        for (uint8_t grade = 0; grade <= 5; ++grade) {
            // Put back before each grade, since ScheduleItem overwrites the AFactor it started
            // from.
            Put({Pending, 0, Never, before[row], 0, 0});
            ScheduleItem(grade);
            EXPECT_EQ(Db.CurrentElement.Header.AFactor, after[row][grade])
                << "AFactor " << before[row] << " grade " << int(grade);
        }
    }
}

// max(Interval, elapsed) * easiness, truncated.
TEST_F(Scheduler, IntervalReferenceTable) {
    // AFactor is the easiness in thousandths: 6 days at 2179 give 13.07, so 13.
    struct Case { uint16_t aFactor, interval, next; };
    const Case cases[] = {{2500, 6, 15},  {2500, 15, 37}, {2500, 37, 92}, {2500, 365, 912},
                          {2179, 6, 13},  {1300, 3, 3},   {1300, 6, 7}};
    for (const Case& c : cases) {
        // The passing grades share one result because the easiness is the one before the grade.
        // With the new AFactor, grade 3 on 2500 would give 6 * 2.36 = 14, not 15.
        for (uint8_t grade = 3; grade <= 5; ++grade) {
            Put({ToRepeat, c.interval, c.interval, c.aFactor, 1, 0});
            ScheduleItem(grade);
            EXPECT_EQ(Db.ItemTable[Db.CurrentItem].Interval, c.next)
                << "AFactor " << c.aFactor << " interval " << c.interval << " grade " << int(grade);
        }
    }
}

struct GradeCase {
    const char* name;
    Item before;
    uint8_t grade;
    uint16_t interval;
    uint16_t aFactor;
    uint8_t repetitions;
    uint8_t lapses;
    uint8_t state;
    // Expected return value of ScheduleItem: true for an item that was ToRepeat.
    bool wasDue;
    int memorized, toRepeat, drill;  // counter changes
};

// Lets a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const GradeCase& c, std::ostream* os) { *os << c.name; }

class SchedulerCases : public Scheduler, public ::testing::WithParamInterface<GradeCase> {};

TEST_P(SchedulerCases, GradesTheItem) {
    const GradeCase& c = GetParam();
    Put(c.before);
    // Copied into int before the grade, so that a change can come out negative.
    const int memorized = Db.MemorizedCount, toRepeat = Db.ToRepeatCount, drill = Db.DrillCount;
    EXPECT_EQ(ScheduleItem(c.grade), c.wasDue);
    const ItemRecord& record = Db.ItemTable[Db.CurrentItem];
    const ElementHeader& header = Db.CurrentElement.Header;
    EXPECT_EQ(record.LastRepetition, today);
    EXPECT_EQ(record.Interval, c.interval);
    EXPECT_EQ(header.AFactor, c.aFactor);
    EXPECT_EQ(header.Repetitions, c.repetitions);
    EXPECT_EQ(header.Lapses, c.lapses);
    EXPECT_EQ(record.State, c.state);
    EXPECT_EQ(header.State, c.state);
    // A new item counts as memorized even if it fails and enters the drill; a due item was counted
    // before, so its change here is 0.
    EXPECT_EQ(Db.MemorizedCount - memorized, c.memorized);
    EXPECT_EQ(Db.ToRepeatCount - toRepeat, c.toRepeat);
    EXPECT_EQ(Db.DrillCount - drill, c.drill);
}

// New and failed items get grade + 1 days: NewPass 4, DueBad 2. Late gives max(6, 10) * 2.5 = 25,
// Early keeps the 6 and gives 15. A last repetition that is missing or in the future adds no
// elapsed days, and an interval of 0 works as 1, so NoIntervalNoDate gives 2. A failure sets
// Repetitions to 1. The names become test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulerCases,
    ::testing::Values(
        GradeCase{"NewBright", {Pending, 0, Never, 2500, 0, 0}, 5, 6, 2600, 1, 0, Memorized, false, 1, 0, 0},
        GradeCase{"NewGood", {Pending, 0, Never, 2500, 0, 0}, 4, 5, 2500, 1, 0, Memorized, false, 1, 0, 0},
        GradeCase{"NewPass", {Pending, 0, Never, 2500, 0, 0}, 3, 4, 2360, 1, 0, Memorized, false, 1, 0, 0},
        GradeCase{"NewNull", {Pending, 0, Never, 2500, 0, 0}, 0, 1, 1700, 1, 1, Drill, false, 1, 0, 1},
        GradeCase{"NewFail", {Pending, 0, Never, 2500, 0, 0}, 2, 3, 2179, 1, 1, Drill, false, 1, 0, 1},
        GradeCase{"Late", {ToRepeat, 6, 10, 2500, 1, 0}, 4, 25, 2500, 2, 0, Memorized, true, 0, -1, 0},
        GradeCase{"OnTime", {ToRepeat, 6, 6, 2500, 1, 0}, 4, 15, 2500, 2, 0, Memorized, true, 0, -1, 0},
        GradeCase{"Early", {ToRepeat, 6, 3, 2500, 1, 0}, 4, 15, 2500, 2, 0, Memorized, true, 0, -1, 0},
        GradeCase{"ClockSetBack", {ToRepeat, 6, static_cast<uint16_t>(-20), 2500, 1, 0}, 4, 15, 2500, 2, 0,
                  Memorized, true, 0, -1, 0},
        GradeCase{"NoLastRepetition", {ToRepeat, 6, Never, 2500, 1, 0}, 4, 15, 2500, 2, 0, Memorized, true, 0,
                  -1, 0},
        GradeCase{"NoIntervalNoDate", {ToRepeat, 0, Never, 2500, 1, 0}, 3, 2, 2360, 2, 0, Memorized, true, 0,
                  -1, 0},
        GradeCase{"ShortIntervalLowEasiness", {ToRepeat, 1, 1, 1900, 3, 0}, 3, 1, 1760, 4, 0, Memorized, true,
                  0, -1, 0},
        GradeCase{"DueBad", {ToRepeat, 30, 30, 2500, 4, 2}, 1, 2, 1960, 1, 3, Drill, true, 0, -1, 1},
        GradeCase{"FloorHolds", {ToRepeat, 10, 10, 1300, 2, 0}, 3, 13, 1300, 3, 0, Memorized, true, 0, -1, 0},
        // The fields stop at their largest values instead of wrapping.
        GradeCase{"IntervalStopsAt65535", {ToRepeat, 60000, 60000, 3000, 9, 0}, 4, 65535, 3000, 10, 0,
                  Memorized, true, 0, -1, 0},
        GradeCase{"AFactorStopsAt65535", {ToRepeat, 1, 1, 65500, 9, 0}, 5, 65, 65535, 10, 0, Memorized, true,
                  0, -1, 0},
        GradeCase{"RepetitionsStopAt255", {ToRepeat, 2, 2, 2500, 255, 0}, 5, 5, 2600, 255, 0, Memorized,
                  true, 0, -1, 0},
        GradeCase{"LapsesStopAt255", {ToRepeat, 2, 2, 2500, 9, 255}, 0, 1, 1700, 1, 255, Drill, true, 0, -1,
                  1}),
    [](const ::testing::TestParamInfo<GradeCase>& info) { return std::string(info.param.name); });

// The return value follows the item's own state, so it is true even though the counter says that
// nothing is due.
TEST_F(Scheduler, ToRepeatCountDoesNotWrapBelowZero) {
    Db.ToRepeatCount = 0;
    Put({ToRepeat, 6, 6, 2500, 1, 0});
    EXPECT_TRUE(ScheduleItem(4));
    EXPECT_EQ(Db.ToRepeatCount, 0);
}

}  // namespace
}  // namespace remnexa
