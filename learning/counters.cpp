// The four state counters, recounted from the ItemTable; the only place where a
// Memorized item becomes due.
#include "learning/counters.h"

#include "learning/day_numbers.h"
#include "learning/statistics.h"
#include "store/database.h"

namespace remnexa {

bool IsDue(uint16_t lastRepetition, uint16_t interval, uint16_t today) {
    // Summed in 32 bits: a sum above 65535 is past every DayNumber.
    return uint32_t(lastRepetition) + uint32_t(interval) <= uint32_t(today);
}

void RecountItems() {
    if (!DatabaseOpen) return;
    DayNumber today = Today();
    MemorizedCount = ToRepeatCount = DrillCount = DismissedCount = 0;
    uint16_t count = Index.ItemCount <= Capacity ? Index.ItemCount : uint16_t(Capacity);
    for (uint16_t i = 0; i < count; ++i) {
        ItemRecord& item = ItemTable[i];
        switch (item.State) {
            case Memorized:
                ++MemorizedCount;
                if (IsDue(item.LastRepetition, item.Interval, today)) {
                    item.State = ToRepeat;
                    ++ToRepeatCount;
                }
                break;
            case Drill:
                ++DrillCount;
                ++MemorizedCount;
                break;
            case ToRepeat:
                ++ToRepeatCount;
                ++MemorizedCount;
                break;
            case Dismissed:
                ++DismissedCount;
                break;
            default:
                break;
        }
    }
    RefreshStatistics();
}

}  // namespace remnexa
