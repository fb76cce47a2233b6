// The keys of the main window while it has the focus itself (the panes
// handle their own keys).
#include "learning/item_operations.h"
#include "learning/learn_commands.h"
#include "learning/learning_cycle.h"
#include "learning/screen_modes.h"
#include "shell/display.h"
#include "shell/windows.h"
#include "store/database.h"

namespace remnexa::shell {

namespace {

void LearnQuestionKey(int key) {
    switch (key) {
    // Space as well: the widest key, easy to find without looking.
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Space: ShowAnswer(); break;
    case Qt::Key_Right: CancelLearning(); break;
    case Qt::Key_Down: ReviewLastItem(); break;
    default: break;
    }
}

// The digits grade from the top row and from the keypad alike.
void LearnGradeKey(int key) {
    switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: GradeCurrentItem(3); break;
    case Qt::Key_Left: GradeCurrentItem(4); break;
    case Qt::Key_Up: GradeCurrentItem(5); break;
    case Qt::Key_Right: GradeCurrentItem(2); break;
    case Qt::Key_Down: GradeCurrentItem(1); break;
    default:
        if (key >= Qt::Key_0 && key <= Qt::Key_5) GradeCurrentItem(static_cast<uint8_t>(key - Qt::Key_0));
        break;
    }
}

void LearnReviewKey(int key) {
    switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: NextRepetition(); break;
    case Qt::Key_Right: CancelLearning(); break;
    default: break;
    }
}

void EditingKey(int key) {
    switch (key) {
    case Qt::Key_PageUp: ForwardHundred(); break;
    case Qt::Key_PageDown: BackHundred(); break;
    case Qt::Key_End: LastItem(); break;
    case Qt::Key_Home: FirstItem(); break;
    case Qt::Key_Left: PreviousItem(); break;
    case Qt::Key_Up: ForwardTen(); break;
    case Qt::Key_Right: NextItem(); break;
    case Qt::Key_Down: BackTen(); break;
    default: break;
    }
}

}  // namespace

void HandleKey(int key) {
    CommitEditedPanes();
    if (!Db.DatabaseOpen) return;
    switch (ScreenState) {
    case LearnQuestion: LearnQuestionKey(key); break;
    case LearnGrade: LearnGradeKey(key); break;
    case LearnReview: LearnReviewKey(key); break;
    case Editing: EditingKey(key); break;
    case Idle:
        if (key == Qt::Key_Home) FirstItem();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) PressDefaultButton();
        break;
    default: break;
    }
}

}  // namespace remnexa::shell
