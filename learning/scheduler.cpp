// The easiness-factor rule. Every expression is evaluated in double precision
// in the order given, and results are truncated toward zero when stored, so
// that stored AFactors match the reference values to the unit (2500 graded 2
// gives 2179, not 2180).
#include "learning/scheduler.h"

#include "learning/counters.h"
#include "learning/day_numbers.h"
#include "store/database.h"
#include "store/item_counters.h"

namespace remnexa {

namespace {

constexpr double MinimumEasiness = 1.3;

// Truncates toward zero into 16 bits, stopping at 65535 rather than wrapping.
uint16_t TruncateTo16(double value) {
    if (value >= 65535.0) return 65535;
    if (value <= 0.0) return 0;
    return static_cast<uint16_t>(value);
}

uint8_t Increment8(uint8_t value) {
    return value == 255 ? value : static_cast<uint8_t>(value + 1);
}

}  // namespace

LearningData GradedLearningData(const LearningData& before, uint8_t grade, DayNumber today) {
    LearningData after = before;
    if (before.State == Drill) {
        // Only a grade of 4 or 5 ends the drill; the failing grade's interval stays.
        if (grade < 4) {
            after.Lapses = Increment8(before.Lapses);
        } else {
            after.State = Memorized;
        }
        return after;
    }
    if (before.State != Pending && before.State != ToRepeat) return after;

    const DayNumber old = before.LastRepetition;
    after.LastRepetition = today;

    const double e = before.AFactor * 0.001;
    const double q = grade;

    double next;
    if (grade < LowestPassingGrade) {
        after.Repetitions = 1;
        after.Lapses = Increment8(before.Lapses);
        after.Interval = static_cast<uint16_t>(grade + 1);
        next = (q * 0.28 + (e - 0.8)) - (q * q) * 0.02;
        after.State = Drill;
    } else {
        if (before.Repetitions == 0) {
            after.Interval = static_cast<uint16_t>(grade + 1);  // 4, 5 or 6 days
        } else {
            const int interval = before.Interval == 0 ? 1 : before.Interval;
            // A late repetition grows from the real elapsed time, an early one
            // (or one with no earlier date) from the planned interval.
            const int elapsed = old != 0 && today > old ? today - old : 0;
            const int base = interval > elapsed ? interval : elapsed;
            after.Interval = TruncateTo16(static_cast<double>(base) * e);
        }
        after.Repetitions = Increment8(before.Repetitions);
        next = (0.1 - ((5.0 - q) * 0.02 + 0.08) * (5.0 - q)) + e;
        after.State = Memorized;
    }

    if (next < MinimumEasiness) next = MinimumEasiness;
    after.AFactor = TruncateTo16(next * 1000.0);
    return after;
}

LearningData CurrentLearningData() {
    const ItemRecord& record = Db.ItemTable[Db.CurrentItem];
    const ElementHeader& header = Db.CurrentElement.Header;
    return {record.State, record.Interval, record.LastRepetition, header.AFactor, header.Repetitions, header.Lapses};
}

namespace {

void SetCurrentLearningData(const LearningData& data) {
    ItemRecord& record = Db.ItemTable[Db.CurrentItem];
    ElementHeader& header = Db.CurrentElement.Header;
    record.State = data.State;
    header.State = data.State;
    record.Interval = data.Interval;
    record.LastRepetition = data.LastRepetition;
    header.AFactor = data.AFactor;
    header.Repetitions = data.Repetitions;
    header.Lapses = data.Lapses;
}

}  // namespace

bool ScheduleItem(uint8_t grade) {
    LearningData before = CurrentLearningData();
    // Any state but ToRepeat is graded as Pending.
    const bool wasDue = before.State == ToRepeat;
    if (!wasDue) before.State = Pending;
    const LearningData after = GradedLearningData(before, grade, Today());
    SetCurrentLearningData(after);
    MoveCountedState(wasDue ? ToRepeat : Pending, after.State);
    return wasDue;
}

void DrillItem(uint8_t grade) {
    const LearningData after = GradedLearningData(CurrentLearningData(), grade, Today());
    if (after.State != Drill) {
        UncountState(Drill);
        CountState(after.State);
    }
    SetCurrentLearningData(after);
}

}  // namespace remnexa
