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

bool ScheduleItem(uint8_t grade) {
    ItemRecord& record = Db.ItemTable[Db.CurrentItem];
    ElementHeader& header = Db.CurrentElement.Header;

    const DayNumber old = record.LastRepetition;
    const DayNumber today = Today();
    record.LastRepetition = today;

    const double e = header.AFactor * 0.001;
    const double q = grade;

    // Any state but ToRepeat is graded as Pending.
    const bool wasDue = record.State == ToRepeat;

    double next;
    if (grade < LowestPassingGrade) {
        header.Repetitions = 1;
        header.Lapses = Increment8(header.Lapses);
        record.Interval = static_cast<uint16_t>(grade + 1);
        next = (q * 0.28 + (e - 0.8)) - (q * q) * 0.02;
        record.State = Drill;
        header.State = Drill;
    } else {
        if (header.Repetitions == 0) {
            record.Interval = static_cast<uint16_t>(grade + 1);  // 4, 5 or 6 days
        } else {
            if (record.Interval == 0) record.Interval = 1;
            // A late repetition grows from the real elapsed time, an early one
            // (or one with no earlier date) from the planned interval.
            const int elapsed = old != 0 && today > old ? today - old : 0;
            const int base = record.Interval > elapsed ? record.Interval : elapsed;
            record.Interval = TruncateTo16(static_cast<double>(base) * e);
        }
        header.Repetitions = Increment8(header.Repetitions);
        next = (0.1 - ((5.0 - q) * 0.02 + 0.08) * (5.0 - q)) + e;
        record.State = Memorized;
        header.State = Memorized;
    }

    if (next < MinimumEasiness) next = MinimumEasiness;
    header.AFactor = TruncateTo16(next * 1000.0);
    MoveCountedState(wasDue ? ToRepeat : Pending, record.State);
    return wasDue;
}

}  // namespace remnexa
