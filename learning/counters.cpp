// The recount of the four state counters from the ItemTable: the only place
// where a Memorized item becomes due.
#include "learning/counters.h"

#include "learning/day_numbers.h"
#include "learning/statistics.h"
#include "store/database.h"
#include "store/item_counters.h"

namespace remnexa {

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
