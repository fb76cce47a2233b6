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
        case Memorized: Lower(Db.MemorizedCount); break;
        case Drill: Lower(Db.DrillCount); Lower(Db.MemorizedCount); break;
        case ToRepeat: Lower(Db.ToRepeatCount); Lower(Db.MemorizedCount); break;
        case Dismissed: Lower(Db.DismissedCount); break;
        default: break;
    }
}

void CountState(uint8_t state) {
    switch (state) {
        case Memorized: ++Db.MemorizedCount; break;
        case Drill: ++Db.DrillCount; ++Db.MemorizedCount; break;
        case ToRepeat: ++Db.ToRepeatCount; ++Db.MemorizedCount; break;
        case Dismissed: ++Db.DismissedCount; break;
        default: break;
    }
}

}  // namespace remnexa
