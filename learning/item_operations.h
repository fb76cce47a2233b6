// Item operations and navigation in Edit mode.
#pragma once

#include <string_view>

#include "learning/screen_modes.h"

namespace remnexa {

void NextItem();
void PreviousItem();
void ForwardTen();
void BackTen();
void ForwardHundred();
void BackHundred();
void FirstItem();
void LastItem();

// Takes the text of an edit pane into QuestionText or AnswerText: a text
// that Compressed Unicode cannot keep is refused with a message, one too
// long is cut with "Item is too long!".
void CommitPaneText(Pane pane, std::u16string_view text);
void AddItem();
void DeleteItem();
void SwapQuestionAnswer();

}  // namespace remnexa
