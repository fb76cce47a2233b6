// "Undo grade": taking back the grades given since the database was opened,
// the last one first. Every grade and every undo also appends its line to the
// review log (learning/review_log.h).
#pragma once

#include <cstdint>

#include "store/records.h"

namespace remnexa {

// What the open database held before a grade, as GradeCurrentItem notes it.
struct GradeBefore {
    ItemRecord Record;
    ElementHeader Header;
    uint16_t MemorizedCount = 0, ToRepeatCount = 0, DrillCount = 0, DismissedCount = 0;
    uint16_t FirstLearningDay = 0;
};
// The open database's state before a grade of the current item.
GradeBefore NoteStateBeforeGrade();

// Called by GradeCurrentItem once the grade `grade` of the current item is
// stored: keeps it to be taken back and writes its line to the review log.
void RecordGrade(uint8_t grade, const GradeBefore& before);

// True when a grade given since this database was opened can be taken back:
// in Learn mode, or in Idle after a cycle (not while editing, where the
// panes' own Undo applies).
bool CanUndoGrade();
// Takes back the last grade: the item's learning data in both records, the
// four counters and FirstLearningDay become what they were before it, stored
// as a grade stores; the item is asked again (LearnQuestion). When the item
// was changed otherwise since (Forget, Remember, Dismiss, a reset, a delete),
// nothing is taken back, the user is told, and the grades kept are dropped.
void UndoLastGrade();
// Drops the grades kept (the tests; a new open drops them by itself).
void ForgetGrades();

}  // namespace remnexa
