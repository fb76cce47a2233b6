// The learning cycle: choosing the next item, grading it, the final drill,
// and the three learning commands Forget, Remember and Dismiss.
//
// Every state change keeps MemorizedCount, ToRepeatCount, DrillCount and
// DismissedCount equal to what RecountItems would give. A counter larger than
// the items actually in its state (a damaged database) makes a choice find
// nothing, and the cycle goes on as if that counter were 0.
#pragma once

#include <cstdint>

namespace remnexa {

// The item graded last (for "Last"); NoItem at start. A grade also notes the
// database it was given in, so that "Last" never shows an item of another one.
extern uint16_t LastGradedItem;
// True when LastGradedItem was graded in the open database; clears it when
// another database was opened since.
bool LastGradedItemBelongsHere();

// Why the cycle continues: picks the search order of ContinueLearning.
enum ContinueReason : int {
    StartOrNext = 0,        // start of a cycle, or "Next repetition"
    AfterDrillChange = 1,   // Forget/Remember/Dismiss on a Drill item
    AfterOtherChange = 2,   // ... on a Pending, Memorized or Dismissed item
    AfterDueChange = 3,     // ... on a ToRepeat item
};

// Chooses and shows the next item and enters LearnQuestion; "No more items!"
// and Idle when nothing is left. Sets FirstLearningDay on its first run.
void ContinueLearning(int reason);
// Applies grade q (0..5) to the current item, stores it and moves on.
void GradeCurrentItem(uint8_t grade);
// Make the first ToRepeat (Drill) item current and load it; true if found.
bool SelectFirstDue(bool show);
bool SelectFirstDrill(bool show);
// Asks "Final drill?" when a Drill item exists; Yes makes the first one
// current (true); No enters Idle (false). No Drill item: false, no question.
bool OfferFinalDrill(bool show);
// The learning commands, each after its question; they continue the cycle
// when one runs.
void ForgetItem();
void RememberItem();
void DismissItem();

// Random choice among the items in `state` (Drill or ToRepeat), weighted by
// the kept counter; NoItem when the walk finds nothing.
uint16_t ChooseRandomItem(uint8_t state);
// The lowest index in [0, ItemCount) whose State is `state`; NoItem if none.
uint16_t FindFirstInState(uint8_t state);

}  // namespace remnexa
