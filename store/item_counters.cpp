// Which counters an item in a state counts toward.
#include "store/item_counters.h"

#include "store/database.h"
#include "store/records.h"

namespace remnexa {

namespace {

void Lower(uint16_t& counter) {
    if (counter > 0) --counter;
}

}  // namespace

void UncountState(uint8_t state) {
    switch (state) {
        case Memorized: Lower(MemorizedCount); break;
        case Drill: Lower(DrillCount); Lower(MemorizedCount); break;
        case ToRepeat: Lower(ToRepeatCount); Lower(MemorizedCount); break;
        case Dismissed: Lower(DismissedCount); break;
        default: break;
    }
}

void CountState(uint8_t state) {
    switch (state) {
        case Memorized: ++MemorizedCount; break;
        case Drill: ++DrillCount; ++MemorizedCount; break;
        case ToRepeat: ++ToRepeatCount; ++MemorizedCount; break;
        case Dismissed: ++DismissedCount; break;
        default: break;
    }
}

}  // namespace remnexa
