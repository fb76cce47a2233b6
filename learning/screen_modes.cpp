// The two mode switches that leave learning: Idle and Editing.
#include "learning/screen_modes.h"

#include "learning/item_operations.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"

namespace remnexa {

namespace {
constexpr int EditModeItem = 40008;
}

void EnterIdle() {
    ScreenState = Idle;
    CallRebuildButtonRow(true);
    CallCheckModeItem(0);
    CallEnablePanes(false);
    CallUpdateMenus();
}

void EnterEditing() {
    if (!Db.DatabaseOpen) return;
    ScreenState = Editing;
    if (Db.Index.ItemCount > 0) {
        // A current item left beyond the table (a damaged index) falls back to the last one.
        if (Db.CurrentItem >= Db.Index.ItemCount) Db.CurrentItem = static_cast<uint16_t>(Db.Index.ItemCount - 1);
        LoadElement(static_cast<int16_t>(Db.CurrentItem));
    } else {
        AddItem();
    }
    CallRebuildButtonRow(true);
    CallCheckModeItem(EditModeItem);
    CallEnablePanes(true);
    CallUpdateMenus();
}

}  // namespace remnexa
