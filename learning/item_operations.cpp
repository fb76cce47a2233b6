// Item operations and navigation in Edit mode: they work on CurrentItem and
// the CurrentElement and reach the files only through the element file calls.
#include "learning/item_operations.h"

#include <algorithm>

#include "learning/counters.h"
#include "learning/learning_cycle.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/item_counters.h"
#include "store/text_codec.h"

namespace remnexa {

namespace {

void ShowItem(int item) {
    Db.CurrentItem = static_cast<uint16_t>(item);
    LoadElement(static_cast<int16_t>(Db.CurrentItem));
    NotifyChanged(PanesChanged);
}

// Forward steps stop at the last item.
void StepForward(int step) {
    if (ScreenState != Editing || Db.Index.ItemCount == 0) return;
    ShowItem(std::min<int>(Db.CurrentItem + step, Db.Index.ItemCount - 1));
}

// Backward steps of 10 or 100 move only when CurrentItem is above the step.
// A current item beyond the table (a damaged index) lands inside it.
void StepBack(int step) {
    if (ScreenState != Editing || Db.CurrentItem <= step) return;
    ShowItem(std::min<int>(Db.CurrentItem - step, std::max<int>(Db.Index.ItemCount - 1, 0)));
}

}  // namespace

void NextItem() { StepForward(1); }
void ForwardTen() { StepForward(10); }
void ForwardHundred() { StepForward(100); }
void BackTen() { StepBack(10); }
void BackHundred() { StepBack(100); }

void PreviousItem() {
    if (ScreenState != Editing || Db.CurrentItem == 0) return;
    ShowItem(std::min<int>(Db.CurrentItem - 1, std::max<int>(Db.Index.ItemCount - 1, 0)));
}

void LastItem() {
    if (ScreenState != Editing || Db.Index.ItemCount == 0) return;
    ShowItem(Db.Index.ItemCount - 1);
}

void FirstItem() {
    Db.CurrentItem = 0;
    // An empty table has no element to load.
    if (Db.Index.ItemCount > 0) LoadElement(0);
    if (ScreenState == Editing) NotifyChanged(PanesChanged);
}

void CommitPaneText(Pane pane, std::u16string_view text) {
    // Compressed Unicode would store such characters as other ones.
    if (!TextFitsEncoding(text)) {
        ShowMessage(MessageOwner::MainWindow, UnencodableText, MessageIcon::Error);
        return;
    }
    if (text.size() >= static_cast<size_t>(TextBufferSize)) {
        ShowMessage(MessageOwner::MainWindow, "Item is too long!", MessageIcon::Error);
    }
    const size_t length = std::min<size_t>(text.size(), MaxTextLength);
    char16_t* buffer = pane == Pane::Question ? QuestionText() : AnswerText();
    std::copy_n(text.data(), length, buffer);
    buffer[length] = u'\0';
    Db.CurrentElement.ElementDirty = true;
}

void AddItem() {
    const bool held = Db.Index.ItemCount > 0;
    if (Db.Index.ItemCount >= Capacity) {
        ShowMessage(MessageOwner::MainWindow, "Too many items!", MessageIcon::Error);
        return;
    }
    if (held) {
        // An add whose first store fails here gives its place to this one.
        const uint16_t shown = Db.CurrentElement.LoadedItem;
        if (!FlushElement()) TakeBackFailedAdd(shown);
    }
    Db.CurrentItem = Db.Index.ItemCount;
    Db.CurrentElement.ElementDirty = false;
    Db.CurrentElement.LoadedItem = Db.CurrentItem;
    QuestionText()[0] = u'\0';
    AnswerText()[0] = u'\0';
    ElementHeader header;
    header.AFactor = NewItemAFactor;
    header.Ordinal = Db.Index.NextOrdinal++;
    Db.CurrentElement.Header = header;
    ItemRecord record;
    record.Offset = NeverStored;
    Db.ItemTable[Db.CurrentItem] = record;
    ++Db.Index.ItemCount;
    PendingSelection = PaneSelection{Pane::Question, 0, 0};
    NotifyChanged(PanesChanged);
}

void DeleteItem() {
    if (!Db.DatabaseOpen || ScreenState != Editing || Db.CurrentItem >= Db.Index.ItemCount) return;
    if (!AskYesNo(MessageOwner::MainWindow, "DELETE this element?")) return;
    ItemRecord& record = Db.ItemTable[Db.CurrentItem];
    const uint8_t state = record.State;
    const uint8_t storedState = Db.CurrentElement.Header.State;
    UncountState(state);
    record.State = Deleted;
    Db.CurrentElement.Header.State = Deleted;
    if (!StoreElement(static_cast<int16_t>(Db.CurrentItem))) {
        // The element file still holds the item: so does the table, or the
        // item would be gone until a rebuild brought it back.
        record.State = state;
        Db.CurrentElement.Header.State = storedState;
        CountState(state);
        ShowStoreError();
        return;
    }
    Db.CurrentElement.ElementDirty = false;
    CompactItemTable();
    // The deleted record, still in slot 0, stays as the only entry.
    if (Db.Index.ItemCount == 0) Db.Index.ItemCount = 1;
    if (Db.CurrentItem > Db.Index.ItemCount - 1) Db.CurrentItem = static_cast<uint16_t>(Db.Index.ItemCount - 1);
    LoadElement(static_cast<int16_t>(Db.CurrentItem));
    NotifyChanged(PanesChanged);
}

void SwapQuestionAnswer() {
    if (ScreenState != Editing) return;
    std::swap_ranges(QuestionText(), QuestionText() + TextBufferSize, AnswerText());
    Db.CurrentElement.ElementDirty = true;
    NotifyChanged(PanesChanged);
}

}  // namespace remnexa
