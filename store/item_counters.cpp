// Which counters an item in a state counts toward, and their adjustment when
// an item changes state.
#include "store/item_counters.h"

#include "store/database.h"
#include "store/records.h"

namespace remnexa {

namespace {

// Takes the bits that CountersOf returns, not a state. The two are easy to mix up: the state
// Memorized is 2, but as bits 2 means CountsToRepeat.
void Raise(uint8_t counters) {
    if (counters & CountsMemorized) ++Db.MemorizedCount;
    if (counters & CountsToRepeat) ++Db.ToRepeatCount;
    if (counters & CountsDrill) ++Db.DrillCount;
    if (counters & CountsDismissed) ++Db.DismissedCount;
}

// Without the test, a counter at 0 would wrap to 65535.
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
    // Drill to ToRepeat, for example: before is 5 and after is 3, so bit 4 is lowered and bit 2
    // raised, while the shared bit 1 leaves MemorizedCount alone. Equal states change nothing.
    Lower(uint8_t(before & ~after));
    Raise(uint8_t(after & ~before));
}

}  // namespace remnexa
