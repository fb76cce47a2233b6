// The texts of the statistics area and the item block, from the kept counters
// and the current item only: the refresh costs the same for any item count.
#include "learning/statistics.h"

#include <string>

#include "learning/day_numbers.h"
#include "learning/leeches.h"
#include "learning/screen_modes.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/records.h"
#include "store/settings_file.h"

namespace remnexa {

namespace {

std::string Number(long value) { return std::to_string(value); }

// Both counts when they fit in about five characters, else the larger part.
std::string ToRepeatText(int t, int d) {
    if ((t < 100 && d < 100) || (t < 1000 && d < 10) || (t < 10 && d < 1000)) {
        return Number(t) + "+" + Number(d);
    }
    return Number(t > 0 ? t : d);
}

std::string StatusText(uint8_t state) {
    switch (state) {
        case Pending: return "Pending";
        case Drill: return "Drill";
        case Memorized:
        case ToRepeat: return "Memorized";
        case Dismissed: return "Dismissed";
        case Deleted: return "Deleted";
        default: return Number(state);  // a damaged record: show the raw value
    }
}

}  // namespace

StatisticsTexts ComputeStatisticsTexts() {
    StatisticsTexts texts;
    if (!Db.DatabaseOpen) {
        texts.SummaryLine1 = texts.SummaryLine2 = " ";
        texts.Memorized = texts.Pending = texts.ToRepeat = " ";
        for (std::string& value : texts.ItemValues) value = " ";
        return texts;
    }
    const int count = Db.Index.ItemCount;
    texts.SummaryLine1 = DatabaseName;
    if (count == 0) {
        texts.SummaryLine2 = "Empty";
    } else {
        texts.SummaryLine2 = Number(count) + (count == 1 ? " item" : " items");
    }
    texts.Memorized = Number(Db.MemorizedCount);
    texts.Pending = Number(count - Db.DismissedCount - Db.MemorizedCount);
    texts.ToRepeat = ToRepeatText(Db.ToRepeatCount, Db.DrillCount);

    if (ScreenState == Idle || Db.CurrentItem >= Capacity) {
        for (std::string& value : texts.ItemValues) value = " ";
        return texts;
    }
    const ElementHeader& header = Db.CurrentElement.Header;
    const ItemRecord& record = Db.ItemTable[Db.CurrentItem];
    if (header.ElementIdLow != 0 || header.ElementIdHigh != 0) {
        texts.ItemLabel0 = "Elem. ID:";
        texts.ItemValues[0] = Number(JoinElementId(header.ElementIdLow, header.ElementIdHigh));
    } else {
        texts.ItemLabel0 = "Number:";
        texts.ItemValues[0] = Number(Db.CurrentItem + 1);
    }
    texts.ItemValues[1] = StatusText(record.State);
    texts.ItemValues[2] = record.LastRepetition != 0 ? ShortDateText(record.LastRepetition) : "None";
    if (record.Interval != 0) {
        texts.ItemValues[3] = Number(record.Interval) + (record.Interval == 1 ? " day" : " days");
        const auto next = static_cast<DayNumber>(record.LastRepetition + record.Interval);
        texts.ItemValues[4] = ShortDateText(next) + " (" + Number(header.Repetitions) + ")";
    } else {
        texts.ItemValues[3] = texts.ItemValues[4] = "None";
    }
    // The threshold is read only for an item that has failed at all.
    if (header.Lapses > 0 && IsLeech(header.Lapses, LeechThreshold()))
        texts.ItemLeech = "Leech: failed " + Number(header.Lapses) + (header.Lapses == 1 ? " time" : " times");
    return texts;
}

void RefreshStatistics() {
    if (Ratio == 0) NotifyChanged(StatisticsChanged);
}

}  // namespace remnexa
