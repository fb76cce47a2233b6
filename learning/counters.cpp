// The four state counters: which ones an item counts toward, their recount
// from the ItemTable (the only place where a Memorized item becomes due), and
// their adjustment when an item changes state.
#include "learning/counters.h"

#include "learning/day_numbers.h"
#include "learning/statistics.h"
#include "store/database.h"

namespace remnexa {

namespace {

void Raise(uint8_t counters) {
    if (counters & CountsMemorized) ++Db.MemorizedCount;
    if (counters & CountsToRepeat) ++Db.ToRepeatCount;
    if (counters & CountsDrill) ++Db.DrillCount;
    if (counters & CountsDismissed) ++Db.DismissedCount;
}

void Lower(uint16_t& counter) {
    if (counter > 0) --counter;
}

void Lower(uint8_t counters) {
    if (counters & CountsMemorized) Lower(Db.MemorizedCount);
    if (counters & CountsToRepeat) Lower(Db.ToRepeatCount);
    if (counters & CountsDrill) Lower(Db.DrillCount);
    if (counters & CountsDismissed) Lower(Db.DismissedCount);
}

}  // namespace

uint8_t CountersOf(uint8_t state) {
    switch (state) {
        case Memorized: return CountsMemorized;
        case ToRepeat: return CountsMemorized | CountsToRepeat;
        case Drill: return CountsMemorized | CountsDrill;
        case Dismissed: return CountsDismissed;
        default: return 0;
    }
}

void UncountState(uint8_t state) { Lower(CountersOf(state)); }

void CountState(uint8_t state) { Raise(CountersOf(state)); }

void MoveCountedState(uint8_t from, uint8_t to) {
    const uint8_t before = CountersOf(from), after = CountersOf(to);
    Lower(uint8_t(before & ~after));
    Raise(uint8_t(after & ~before));
}

bool IsDue(uint16_t lastRepetition, uint16_t interval, uint16_t today) {
    // Summed in 32 bits: a sum above 65535 is past every DayNumber.
    return uint32_t(lastRepetition) + uint32_t(interval) <= uint32_t(today);
}

void RecountItems() {
    if (!Db.DatabaseOpen) return;
    DayNumber today = Today();
    Db.MemorizedCount = Db.ToRepeatCount = Db.DrillCount = Db.DismissedCount = 0;
    const uint16_t count = ClampedItemCount();
    for (uint16_t i = 0; i < count; ++i) {
        ItemRecord& item = Db.ItemTable[i];
        if (item.State == Memorized && IsDue(item.LastRepetition, item.Interval, today)) item.State = ToRepeat;
        CountState(item.State);
    }
    RefreshStatistics();
}

}  // namespace remnexa
