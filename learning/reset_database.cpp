// Reset: every item back to a new one, its texts kept.
#include "learning/reset_database.h"

#include "learning/counters.h"
#include "learning/statistics.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/records.h"

namespace remnexa {

void ResetDatabase() {
    if (!Db.DatabaseOpen) return;
    bool storeFailed = false;
    for (int i = 0; i < Db.Index.ItemCount; ++i) {
        ItemRecord& record = Db.ItemTable[i];
        // The record a delete left as the only entry stays deleted.
        if (record.State == Deleted) continue;
        // An element that cannot be loaded is not stored (the CurrentElement
        // would still hold the texts of the item before it), and neither of
        // its records changes: a new state in the index beside the old
        // learning data in the element would tear the item.
        if (!LoadElement(static_cast<int16_t>(i))) {
            storeFailed = true;
            continue;
        }
        const ItemRecord before = record;
        record.State = Pending;
        record.Interval = 0;
        record.LastRepetition = 0;
        ElementHeader& header = Db.CurrentElement.Header;
        header.State = Pending;
        header.Repetitions = 0;
        header.Lapses = 0;
        header.LastRepetition = 0;
        header.AFactor = NewItemAFactor;
        if (!StoreElement(static_cast<int16_t>(i))) {
            record = before;
            storeFailed = true;
        }
    }
    if (storeFailed) ShowStoreError();
    // The counters follow what was reset; items that could not be stay counted.
    RecountItems();
    if (!storeFailed) Db.Index.FirstLearningDay = 0;
    LoadElement(static_cast<int16_t>(Db.CurrentItem));
    RefreshStatistics();
}

}  // namespace remnexa
