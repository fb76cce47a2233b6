// Item operations and navigation in Edit mode.
#pragma once

#include "platform/screen_seam.h"

namespace remnexa {

void NextItem();
void PreviousItem();
void ForwardTen();
void BackTen();
void ForwardHundred();
void BackHundred();
void FirstItem();
void LastItem();

// Copies the text of an edit pane into QuestionText or AnswerText.
void CommitPaneText(Pane pane, char16_t* buffer);
void AddItem();
void DeleteItem();
void SwapQuestionAnswer();

}  // namespace remnexa
