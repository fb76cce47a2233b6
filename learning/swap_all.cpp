// Swap all: every element is loaded, its texts exchanged, and stored again.
#include "learning/swap_all.h"

#include <algorithm>
#include <string>

#include "learning/statistics.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"

namespace remnexa {

int SwapAllItems() {
    if (!Db.DatabaseOpen) return -1;
    int unreadable = 0;
    bool storeFailed = false;
    ShowBusyBox();
    for (int i = 0; i < Db.Index.ItemCount; ++i) {
        // A failed load leaves the texts of the item before: storing them
        // would overwrite this item, so it is skipped.
        if (!LoadElement(static_cast<int16_t>(i))) {
            ++unreadable;
            continue;
        }
        std::swap_ranges(QuestionText(), QuestionText() + TextBufferSize, AnswerText());
        SetBusyStatus("Q <-> A: " + std::to_string(i));
        if (!StoreElement(static_cast<int16_t>(i))) storeFailed = true;
    }
    HideBusyBox();
    if (unreadable > 0)
        ShowMessage(MessageOwner::MainWindow,
                    std::to_string(unreadable) + " items could not be read and were left as they were.",
                    MessageIcon::Warning);
    if (storeFailed) ShowStoreError();
    // The CurrentElement must hold the current item again in every mode, or
    // a later store of CurrentItem would write the last item's texts into it.
    if (Db.Index.ItemCount > 0) {
        if (Db.CurrentItem >= Db.Index.ItemCount) Db.CurrentItem = 0;
        LoadElement(static_cast<int16_t>(Db.CurrentItem));
    }
    if (ScreenState == Editing) RefreshStatistics();
    CallRefreshDisplay(false);
    return unreadable;
}

}  // namespace remnexa
