// Item operations and navigation in Edit mode: they work on CurrentItem and
// the CurrentElement and reach the files only through the element file calls.
#include "learning/item_operations.h"

#include <algorithm>

#include "learning/counters.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/screen_seam.h"
#include "store/text_codec.h"

namespace remnexa {

namespace {

void ShowItem(int item) {
    CurrentItem = static_cast<uint16_t>(item);
    LoadElement(static_cast<int16_t>(CurrentItem));
    CallRefreshDisplay(false);
}

// Forward steps stop at the last item.
void StepForward(int step) {
    if (ScreenState != Editing || Index.ItemCount == 0) return;
    ShowItem(std::min<int>(CurrentItem + step, Index.ItemCount - 1));
}

// Backward steps of 10 or 100 move only when CurrentItem is above the step.
// A current item beyond the table (a damaged index) lands inside it.
void StepBack(int step) {
    if (ScreenState != Editing || CurrentItem <= step) return;
    ShowItem(std::min<int>(CurrentItem - step, std::max<int>(Index.ItemCount - 1, 0)));
}

}  // namespace

void NextItem() { StepForward(1); }
void ForwardTen() { StepForward(10); }
void ForwardHundred() { StepForward(100); }
void BackTen() { StepBack(10); }
void BackHundred() { StepBack(100); }

void PreviousItem() {
    if (ScreenState != Editing || CurrentItem == 0) return;
    ShowItem(std::min<int>(CurrentItem - 1, std::max<int>(Index.ItemCount - 1, 0)));
}

void LastItem() {
    if (ScreenState != Editing || Index.ItemCount == 0) return;
    ShowItem(Index.ItemCount - 1);
}

void FirstItem() {
    CurrentItem = 0;
    // An empty table has no element to load.
    if (Index.ItemCount > 0) LoadElement(0);
    if (ScreenState == Editing) CallRefreshDisplay(false);
}

void CommitPaneText(Pane pane, char16_t* buffer) {
    // Without a pane (no window) there is no text to take.
    if (Screen.PaneText == nullptr) return;
    const std::u16string text = CallPaneText(pane);
    // Compressed Unicode would store such characters as other ones.
    if (!TextFitsEncoding(text)) {
        ShowMessage(MessageOwner::MainWindow, UnencodableText, MessageIcon::Error);
        return;
    }
    if (text.size() >= static_cast<size_t>(TextBufferSize)) {
        ShowMessage(MessageOwner::MainWindow, "Item is too long!", MessageIcon::Error);
    }
    const size_t length = std::min<size_t>(text.size(), MaxTextLength);
    std::copy_n(text.data(), length, buffer);
    buffer[length] = u'\0';
    CurrentElement.ElementDirty = true;
}

void AddItem() {
    const bool held = Index.ItemCount > 0;
    if (held) {
        CommitPaneText(Pane::Question, QuestionText());
        CommitPaneText(Pane::Answer, AnswerText());
    }
    if (Index.ItemCount >= Capacity) {
        ShowMessage(MessageOwner::MainWindow, "Too many items!", MessageIcon::Error);
        return;
    }
    if (held) {
        // An add whose first store fails here gives its place to this one.
        const uint16_t shown = CurrentElement.LoadedItem;
        if (!FlushElement()) TakeBackFailedAdd(shown);
    }
    CurrentItem = Index.ItemCount;
    CurrentElement.ElementDirty = false;
    CurrentElement.LoadedItem = CurrentItem;
    QuestionText()[0] = u'\0';
    AnswerText()[0] = u'\0';
    ElementHeader header;
    header.AFactor = NewItemAFactor;
    header.Ordinal = Index.NextOrdinal++;
    CurrentElement.Header = header;
    ItemRecord record;
    record.Offset = NeverStored;
    ItemTable[CurrentItem] = record;
    ++Index.ItemCount;
    CallRefreshDisplay(false);
    CallSelectInPane(Pane::Question, 0, 0);
}

void DeleteItem() {
    if (!DatabaseOpen || ScreenState != Editing || CurrentItem >= Index.ItemCount) return;
    if (!AskYesNo(MessageOwner::MainWindow, "DELETE this element?")) return;
    ItemRecord& record = ItemTable[CurrentItem];
    const uint8_t state = record.State;
    const uint8_t storedState = CurrentElement.Header.State;
    UncountState(state);
    record.State = Deleted;
    CurrentElement.Header.State = Deleted;
    if (!StoreElement(static_cast<int16_t>(CurrentItem))) {
        // The element file still holds the item: so does the table, or the
        // item would be gone until a rebuild brought it back.
        record.State = state;
        CurrentElement.Header.State = storedState;
        CountState(state);
        ShowStoreError();
        return;
    }
    CurrentElement.ElementDirty = false;
    CompactItemTable();
    // The deleted record, still in slot 0, stays as the only entry.
    if (Index.ItemCount == 0) Index.ItemCount = 1;
    if (CurrentItem > Index.ItemCount - 1) CurrentItem = static_cast<uint16_t>(Index.ItemCount - 1);
    LoadElement(static_cast<int16_t>(CurrentItem));
    CallRefreshDisplay(false);
}

void SwapQuestionAnswer() {
    if (ScreenState != Editing) return;
    std::swap_ranges(QuestionText(), QuestionText() + TextBufferSize, AnswerText());
    CurrentElement.ElementDirty = true;
    CallRefreshDisplay(false);
}

}  // namespace remnexa
