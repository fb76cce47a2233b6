// The learning cycle over the open database: due items first, then new
// material with the user's consent, the drill of failed items, the final drill.
#include "learning/learning_cycle.h"

#include <string>

#include "learning/counters.h"
#include "learning/day_numbers.h"
#include "learning/scheduler.h"
#include "learning/screen_modes.h"
#include "learning/statistics.h"
#include "learning/undo_grade.h"
#include "platform/random.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/item_counters.h"

namespace remnexa {

uint16_t LastGradedItem = NoItem;

namespace {

std::string LastGradedDatabase;  // DatabasePath at the last grade

constexpr const char* NewMaterialQuestion = "Do you want to learn\nnew material?";

bool LearningRuns() { return (ScreenState & LearningBit) != 0; }

void NoMoreItems() {
    ShowMessage(MessageOwner::None, "No more items!", MessageIcon::Information);
    EnterIdle();
}

void MakeCurrent(uint16_t item, bool show) {
    Db.CurrentItem = item;
    LoadElement(static_cast<int16_t>(item));
    if (show) NotifyChanged(PanesChanged);
}

bool SelectFirst(uint8_t state, uint16_t counter, bool show) {
    if (counter == 0) return false;
    const uint16_t item = FindFirstInState(state);
    if (item == NoItem) return false;
    MakeCurrent(item, show);
    return true;
}

// Taking the next item after a drill grade.
void TakeItem(uint16_t item) {
    MakeCurrent(item, false);
    ScreenState = LearnQuestion;
    NotifyChanged(PanesChanged | ModeChanged);
}

// The current item, when the table really holds it.
bool HaveCurrentItem() { return Db.DatabaseOpen && Db.CurrentItem < Db.Index.ItemCount; }

int ReasonFor(uint8_t oldState) {
    if (oldState == Drill) return AfterDrillChange;
    if (oldState == ToRepeat) return AfterDueChange;
    return AfterOtherChange;
}

void ClearLearningData(uint8_t state) {
    ItemRecord& record = Db.ItemTable[Db.CurrentItem];
    ElementHeader& header = Db.CurrentElement.Header;
    record.State = state;
    record.Interval = 0;
    record.LastRepetition = 0;
    header.State = state;
    header.Interval = 0;
    header.Repetitions = 0;
    header.Lapses = 0;
    header.LastRepetition = 0;
    header.AFactor = NewItemAFactor;
}

// What a grade or a learning command changes, kept so that one whose store
// failed can be taken back: the table must keep what the element file holds,
// or the index saved at the close would pair the new State and Interval with
// the old AFactor.
struct LearningUndo {
    ItemRecord record = Db.ItemTable[Db.CurrentItem];
    ElementHeader header = Db.CurrentElement.Header;

    // The counters are counted again: a deferred sync that failed meanwhile
    // may have put back another item too.
    void Restore() const {
        Db.ItemTable[Db.CurrentItem] = record;
        Db.CurrentElement.Header = header;
        RecountItems();
    }
};

// Stores the changed item; when that fails, the change is taken back and the
// user told (false).
bool StoreChange(const LearningUndo& undo) {
    if (StoreElement(static_cast<int16_t>(Db.CurrentItem))) return true;
    undo.Restore();
    ShowStoreError();
    return false;
}

// What Forget, Remember and Dismiss share after the new state is set.
void FinishLearningCommand(int reason, const LearningUndo& undo) {
    StoreChange(undo);
    RefreshStatistics();
    NotifyChanged(ItemMenuChanged);
    if (LearningRuns()) ContinueLearning(reason);
}

}  // namespace

bool LastGradedItemBelongsHere() {
    if (LastGradedItem != NoItem && (!Db.DatabaseOpen || DatabasePath != LastGradedDatabase)) {
        LastGradedItem = NoItem;
    }
    return LastGradedItem != NoItem;
}

uint16_t FindFirstInState(uint8_t state) {
    const int count = ClampedItemCount();
    for (int i = 0; i < count; ++i) {
        if (Db.ItemTable[i].State == state) return static_cast<uint16_t>(i);
    }
    return NoItem;
}

uint16_t ChooseRandomItem(uint8_t state) {
    const long n = state == Drill ? Db.DrillCount : Db.ToRepeatCount;
    if (n == 0) return NoItem;
    long k = n * platform::Random() / 32767;
    if (k > n - 1) k = n - 1;
    const int count = ClampedItemCount();
    for (int i = 0; i < count; ++i) {
        if (Db.ItemTable[i].State != state) continue;
        if (k == 0) return static_cast<uint16_t>(i);
        --k;
    }
    return NoItem;  // the counter exceeds the items in that state
}

bool SelectFirstDue(bool show) { return SelectFirst(ToRepeat, Db.ToRepeatCount, show); }
bool SelectFirstDrill(bool show) { return SelectFirst(Drill, Db.DrillCount, show); }

bool OfferFinalDrill(bool show) {
    if (Db.DrillCount == 0) return false;
    const uint16_t item = FindFirstInState(Drill);
    if (item == NoItem) return false;
    if (!AskYesNo(MessageOwner::MainWindow, "Final drill?")) {
        EnterIdle();
        return false;
    }
    MakeCurrent(item, show);
    return true;
}

void ContinueLearning(int reason) {
    if (!Db.DatabaseOpen) return;
    if (Db.Index.FirstLearningDay == 0) {
        Db.Index.FirstLearningDay = Today();
        MarkIndexStale();  // the day reaches the disk even without a proper close
    }
    bool chosen = false;
    if (reason == AfterDrillChange) {
        chosen = SelectFirstDrill(false) || SelectFirstDue(false);
    } else if (reason != AfterOtherChange) {
        chosen = SelectFirstDue(false) || OfferFinalDrill(false);
    }
    if (!chosen) {
        const uint16_t item = FindFirstInState(Pending);
        if (item == NoItem) {
            NoMoreItems();
            return;
        }
        const bool asks = reason == AfterDrillChange || reason == AfterDueChange;
        if (asks && !AskYesNo(MessageOwner::MainWindow, NewMaterialQuestion)) return;
        MakeCurrent(item, false);
    }
    ScreenState = LearnQuestion;
    NotifyChanged(PanesChanged | ModeChanged | MenusChanged);
}

void GradeCurrentItem(uint8_t grade) {
    if (!HaveCurrentItem() || grade > 5) return;
    const LearningUndo undo;
    const GradeBefore before = NoteStateBeforeGrade();
    LastGradedItem = Db.CurrentItem;
    LastGradedDatabase = DatabasePath;
    const uint8_t state = Db.ItemTable[Db.CurrentItem].State;
    if (state == Pending || state == ToRepeat) {
        const bool wasDue = ScheduleItem(grade);
        RefreshStatistics();
        ScreenState = LearnQuestion;
        NotifyChanged(ModeChanged);
        if (StoreChange(undo)) RecordGrade(grade, before);
        if (Db.ToRepeatCount > 0) {
            const uint16_t item = ChooseRandomItem(ToRepeat);
            if (item != NoItem) {
                MakeCurrent(item, true);
                return;
            }
        }
        const uint16_t item = FindFirstInState(Pending);
        if (item != NoItem) {
            if (!wasDue || AskYesNo(MessageOwner::MainWindow, NewMaterialQuestion)) {
                MakeCurrent(item, true);
            } else if (!OfferFinalDrill(true)) {
                EnterIdle();
            }
            return;
        }
        if (OfferFinalDrill(true)) return;
        NoMoreItems();
        return;
    }
    if (state != Drill) return;

    DrillItem(grade);
    if (StoreChange(undo)) RecordGrade(grade, before);
    uint16_t item = Db.DrillCount > 0 ? ChooseRandomItem(Drill) : NoItem;
    if (item == NoItem && Db.ToRepeatCount > 0) item = ChooseRandomItem(ToRepeat);
    if (item != NoItem) {
        TakeItem(item);
        return;
    }
    item = FindFirstInState(Pending);
    if (item == NoItem) {
        NoMoreItems();
        return;
    }
    if (AskYesNo(MessageOwner::MainWindow, NewMaterialQuestion)) {
        TakeItem(item);
    } else {
        EnterIdle();
    }
}

void ForgetItem() {
    if (!HaveCurrentItem()) return;
    const uint8_t state = Db.ItemTable[Db.CurrentItem].State;
    // A deleted record is never brought back to life.
    if (state == Pending || state == Deleted) return;
    if (!AskYesNo(MessageOwner::MainWindow, "Forget element?")) return;
    const LearningUndo undo;
    UncountState(state);
    ClearLearningData(Pending);
    FinishLearningCommand(ReasonFor(state), undo);
}

void RememberItem() {
    if (!HaveCurrentItem()) return;
    const uint8_t state = Db.ItemTable[Db.CurrentItem].State;
    if (state == Memorized || state == Deleted) return;
    if (!AskYesNo(MessageOwner::MainWindow, "Remember element?")) return;
    const LearningUndo undo;
    UncountState(state);
    CountState(Memorized);
    const DayNumber today = Today();
    ItemRecord& record = Db.ItemTable[Db.CurrentItem];
    ElementHeader& header = Db.CurrentElement.Header;
    record.State = Memorized;
    record.Interval = 365;
    record.LastRepetition = today;
    header.State = Memorized;
    header.Interval = 365;
    header.Repetitions = 1;
    header.Lapses = 0;
    header.AFactor = NewItemAFactor;
    header.LastRepetition = today;
    FinishLearningCommand(ReasonFor(state), undo);
}

void DismissItem() {
    if (!HaveCurrentItem()) return;
    const uint8_t state = Db.ItemTable[Db.CurrentItem].State;
    // Dismissing twice would count the item twice.
    if (state == Dismissed || state == Deleted) return;
    if (!AskYesNo(MessageOwner::MainWindow, "Ignore element\nin learning?")) return;
    const LearningUndo undo;
    UncountState(state);
    CountState(Dismissed);
    ClearLearningData(Dismissed);
    FinishLearningCommand(ReasonFor(state), undo);
}

}  // namespace remnexa
