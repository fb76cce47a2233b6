// The learning transitions that the main window carries out itself.
#include "learning/learn_commands.h"

#include "learning/learning_cycle.h"
#include "learning/screen_modes.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"

namespace remnexa {

void ShowAnswer() {
    if (!Db.DatabaseOpen || ScreenState != LearnQuestion) return;
    ScreenState = LearnGrade;
    CallRebuildButtonRow(true);
}

void CancelLearning() {
    if ((ScreenState & LearningBit) == 0) return;
    const bool onDrillItem = Db.CurrentItem < Db.Index.ItemCount && Db.ItemTable[Db.CurrentItem].State == Drill;
    // On Yes the first drill item is already loaded and ScreenState is left alone, so learning
    // goes on with it.
    if (!onDrillItem && OfferFinalDrill(true)) return;
    if (ScreenState != Idle) EnterIdle();  // a declined final drill is in Idle already
}

void ReviewLastItem() {
    if (!Db.DatabaseOpen || ScreenState != LearnQuestion) return;
    // The call comes first because it resets LastGradedItem to NoItem when another database is
    // open; the index test then covers a table that has shrunk since the grade.
    if (!LastGradedItemBelongsHere() || LastGradedItem >= Db.Index.ItemCount) return;
    Db.CurrentItem = LastGradedItem;
    LoadElement(static_cast<int16_t>(Db.CurrentItem));
    ScreenState = LearnReview;
    CallRebuildButtonRow(true);
}

void NextRepetition() {
    if (ScreenState != LearnReview) return;
    // With this reason the cycle tries due items, then the final drill, then pending items without
    // asking about new material.
    ContinueLearning(StartOrNext);
}

}  // namespace remnexa
