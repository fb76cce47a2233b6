// Swap all: the store exchanges the texts of every item in one replacement of
// the element file; what it cannot swap there is swapped item by item.
#include "learning/swap_all.h"

#include <algorithm>
#include <string>

#include "learning/screen_modes.h"
#include "learning/statistics.h"
#include "platform/file.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/element_swap.h"
#include "store/index_file.h"

namespace remnexa {

namespace {

// The status line is set every this many items, and at the last one: often
// enough to show the work going on, rarely enough to cost nothing.
constexpr int StatusInterval = 256;

// Loads, swaps and stores one item; false when its element cannot be loaded
// (a failed load leaves the texts of the item before: storing them would
// overwrite this item, so it is skipped).
bool SwapOneItem(uint16_t index, bool& storeFailed) {
    if (!LoadElement(int16_t(index))) return false;
    std::swap_ranges(QuestionText(), QuestionText() + TextBufferSize, AnswerText());
    if (!StoreElement(int16_t(index))) storeFailed = true;
    return true;
}

}  // namespace

int SwapAllItems() {
    if (!Db.DatabaseOpen) return -1;
    ShowBusyBox();
    const int count = ClampedItemCount();
    ElementSwap swap;
    const auto status = [count](int n) {
        if (n % StatusInterval == 0 || n + 1 == count) SetBusyStatus("Q <-> A: " + std::to_string(n));
    };
    const bool copied = SwapAllElements(status, swap);
    // After a failed copy nothing was swapped, and the items stay as one.
    const std::string reason = copied ? std::string() : platform::LastErrorText();
    bool storeFailed = false;
    if (copied || swap.replaced) {
        for (size_t n = 0; n < swap.left.size(); ++n) {
            // Every item is left when no copy was made: the status goes on here.
            if (!swap.replaced) status(int(n));
            if (!SwapOneItem(swap.left[n], storeFailed)) ++swap.unreadable;
        }
    }
    HideBusyBox();
    if (swap.unreadable > 0)
        ShowMessage(MessageOwner::MainWindow,
                    std::to_string(swap.unreadable) + " items could not be read and were left as they were.",
                    MessageIcon::Warning);
    if (!copied && !swap.replaced && DatabaseFilesInPlace() && !LoadedRecordsRefused())
        ShowMessage(MessageOwner::MainWindow, SwapFailedText, reason, MessageIcon::Error);
    else if (!copied || storeFailed)
        ShowStoreError();
    // The CurrentElement must hold the current item again in every mode, or
    // a later store of CurrentItem would write the last item's texts into it.
    if (Db.Index.ItemCount > 0) {
        if (Db.CurrentItem >= Db.Index.ItemCount) Db.CurrentItem = 0;
        LoadElement(static_cast<int16_t>(Db.CurrentItem));
    }
    if (ScreenState == Editing) RefreshStatistics();
    NotifyChanged(PanesChanged);
    return swap.unreadable;
}

}  // namespace remnexa
