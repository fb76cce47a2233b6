// The small learning transitions of the main window's buttons and keys,
// shared by the window and the terminal.
#pragma once

namespace remnexa {

// LearnQuestion -> LearnGrade ("Show answer"); nothing in another state.
void ShowAnswer();
// "Cancel" / "Cancel learning": offers the final drill unless the current item
// is itself a Drill item; otherwise, or on No, back to Idle.
void CancelLearning();
// "Last" in LearnQuestion: the item graded last, in LearnReview. Nothing when
// no item of this database was graded yet.
void ReviewLastItem();
// "Next repetition" in LearnReview: the cycle goes on.
void NextRepetition();

}  // namespace remnexa
