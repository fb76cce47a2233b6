// The grades of this open database, kept to be taken back in turn.
//
// An undo writes the item's earlier learning data back through the same
// StoreElement a grade uses, so it is as durable as the grade was: a kill
// after it leaves the item as it was before the grade, a kill during it
// leaves the graded or the ungraded record, never a mix (the store writes
// the whole record at once). Only then does the review log get its line.
#include "learning/undo_grade.h"

#include <vector>

#include "learning/counters.h"
#include "learning/day_numbers.h"
#include "learning/learning_cycle.h"
#include "learning/review_log.h"
#include "learning/screen_modes.h"
#include "learning/statistics.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/item_counters.h"

namespace remnexa {

namespace {

struct Counters {
    uint16_t Memorized = 0, ToRepeat = 0, Drill = 0, Dismissed = 0;
    bool operator==(const Counters&) const = default;
};

Counters CurrentCounters() { return {Db.MemorizedCount, Db.ToRepeatCount, Db.DrillCount, Db.DismissedCount}; }

void SetCounters(const Counters& counters) {
    Db.MemorizedCount = counters.Memorized;
    Db.ToRepeatCount = counters.ToRepeat;
    Db.DrillCount = counters.Drill;
    Db.DismissedCount = counters.Dismissed;
}

struct GradeGiven {
    uint16_t Item = 0;
    uint8_t Grade = 0;
    uint16_t Ordinal = 0;
    uint32_t ElementId = 0;
    LearningData Before, After;
    // The header's State before: a due item's says Memorized while its
    // record says ToRepeat (the recount changes only the record).
    uint8_t HeaderStateBefore = Pending;
    Counters CountersBefore, CountersAfter;
    uint16_t FirstLearningDay = 0;
};

std::vector<GradeGiven> Grades;
uint32_t GradesSession = 0;  // the DatabaseSession the grades belong to

std::vector<GradeGiven>& GradesHere() {
    if (GradesSession != DatabaseSession) {
        Grades.clear();
        GradesSession = DatabaseSession;
    }
    return Grades;
}

uint32_t ElementIdOf(const ElementHeader& header) { return JoinElementId(header.ElementIdLow, header.ElementIdHigh); }

// The item still holds what the grade left, so taking it back loses nothing.
bool StillAsGraded(const GradeGiven& grade) {
    const ElementHeader& header = Db.CurrentElement.Header;
    return LearningDataOf(Db.ItemTable[grade.Item], header) == grade.After && header.State == grade.After.State &&
           header.Ordinal == grade.Ordinal && ElementIdOf(header) == grade.ElementId;
}

void SetLearningData(const LearningData& data, uint8_t headerState) {
    ItemRecord& record = Db.ItemTable[Db.CurrentItem];
    ElementHeader& header = Db.CurrentElement.Header;
    record.State = data.State;
    record.Interval = data.Interval;
    record.LastRepetition = data.LastRepetition;
    header.State = headerState;
    header.Interval = data.Interval;
    header.LastRepetition = data.LastRepetition;
    header.AFactor = data.AFactor;
    header.Repetitions = data.Repetitions;
    header.Lapses = data.Lapses;
}

// The counters after the item moves from the state the grade left back to
// the one before: exactly those before the grade when nothing else changed
// them meanwhile (a recount), else the move applied to what they are.
void RestoreCounters(const GradeGiven& grade) {
    if (CurrentCounters() == grade.CountersAfter) {
        SetCounters(grade.CountersBefore);
    } else {
        MoveCountedState(grade.After.State, grade.Before.State);
    }
}

void CannotUndo(uint16_t shownBefore) {
    Grades.clear();
    Db.CurrentItem = shownBefore;
    LoadElement(static_cast<int16_t>(shownBefore));
    ShowMessage(MessageOwner::MainWindow, "The grade cannot be taken back: the item was changed since.",
                MessageIcon::Information);
    NotifyChanged(PanesChanged | MenusChanged);
}

}  // namespace

GradeBefore NoteStateBeforeGrade() {
    GradeBefore before;
    before.Record = Db.ItemTable[Db.CurrentItem];
    before.Header = Db.CurrentElement.Header;
    before.MemorizedCount = Db.MemorizedCount;
    before.ToRepeatCount = Db.ToRepeatCount;
    before.DrillCount = Db.DrillCount;
    before.DismissedCount = Db.DismissedCount;
    before.FirstLearningDay = Db.Index.FirstLearningDay;
    return before;
}

void RecordGrade(uint8_t grade, const GradeBefore& before) {
    const ElementHeader& header = Db.CurrentElement.Header;
    GradeGiven given;
    given.Item = Db.CurrentItem;
    given.Grade = grade;
    given.Ordinal = header.Ordinal;
    given.ElementId = ElementIdOf(header);
    given.Before = LearningDataOf(before.Record, before.Header);
    given.After = LearningDataOf(Db.ItemTable[Db.CurrentItem], header);
    given.HeaderStateBefore = before.Header.State;
    given.CountersBefore = {before.MemorizedCount, before.ToRepeatCount, before.DrillCount, before.DismissedCount};
    given.CountersAfter = CurrentCounters();
    given.FirstLearningDay = before.FirstLearningDay;
    GradesHere().push_back(given);
    AppendReviewLine({Today(), given.Ordinal, given.ElementId, grade, false, given.Before, given.After});
}

bool CanUndoGrade() {
    return Db.DatabaseOpen && !Db.DatabaseReadOnly && !GradesHere().empty() &&
           (ScreenState == Idle || (ScreenState & LearningBit) != 0);
}

void UndoLastGrade() {
    if (!CanUndoGrade()) return;
    const uint16_t shownBefore = Db.CurrentItem;
    // The window's last store may still be syncing. When that sync fails, the
    // store has put its item back already: what is kept may no longer match.
    if (!FinishStoreSync()) {
        Grades.clear();
        RecountItems();
        LoadElement(static_cast<int16_t>(shownBefore));
        ShowStoreError();
        NotifyChanged(PanesChanged | MenusChanged);
        return;
    }
    const GradeGiven grade = Grades.back();
    if (grade.Item >= ClampedItemCount() || Db.ItemTable[grade.Item].State != grade.After.State) {
        CannotUndo(shownBefore);
        return;
    }
    // The load stores a pending edit of the item shown first.
    Db.CurrentItem = grade.Item;
    if (!LoadElement(static_cast<int16_t>(grade.Item)) || !StillAsGraded(grade)) {
        CannotUndo(shownBefore);
        return;
    }
    const uint16_t firstLearningDay = Db.Index.FirstLearningDay;
    const Counters counters = CurrentCounters();
    SetLearningData(grade.Before, grade.HeaderStateBefore);
    RestoreCounters(grade);
    Db.Index.FirstLearningDay = grade.FirstLearningDay;
    if (!StoreElement(static_cast<int16_t>(grade.Item))) {
        // Nothing changed on the disk: neither may it in memory.
        SetLearningData(grade.After, grade.After.State);
        SetCounters(counters);
        Db.Index.FirstLearningDay = firstLearningDay;
        ShowStoreError();
        NotifyChanged(PanesChanged | MenusChanged);
        return;
    }
    Grades.pop_back();
    LastGradedItem = Grades.empty() ? NoItem : Grades.back().Item;
    AppendReviewLine({Today(), grade.Ordinal, grade.ElementId, grade.Grade, true, grade.After, grade.Before});
    ScreenState = LearnQuestion;
    RefreshStatistics();
    NotifyChanged(PanesChanged | ModeChanged | MenusChanged | ItemMenuChanged);
}

void ForgetGrades() { Grades.clear(); }

}  // namespace remnexa
