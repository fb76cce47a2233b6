// ScreenState, the mode the program is in, and the two mode switches that
// leave learning: Idle and Editing.
#pragma once

#include <cstdint>
#include <optional>

namespace remnexa {

// ScreenState is Idle, Editing, or the learning bit with one bit of the
// learning step: question, grade or review.
inline constexpr uint8_t LearningBit = 0x01;
inline constexpr uint8_t LearnGradeBit = 0x10;     // the answer is shown; the question pane keeps its text
inline constexpr uint8_t LearnQuestionBit = 0x20;  // the answer pane is empty
inline constexpr uint8_t LearnReviewBit = 0x40;    // the item graded last is shown again

enum ScreenStateValue : uint8_t {
    Idle = 0,
    Editing = 2,
    LearnQuestion = LearningBit | LearnQuestionBit,
    LearnGrade = LearningBit | LearnGradeBit,
    LearnReview = LearningBit | LearnReviewBit,
};

extern uint8_t ScreenState;

enum class Pane { Question, Answer };

// Characters [start, end) of a pane to select, in the stored text's units.
struct PaneSelection {
    Pane pane = Pane::Question;
    int start = 0;
    int end = 0;
};
// Set by Find and Add before they notify PanesChanged; the screen selects it
// in the pane it shows, takes the focus there and clears it.
extern std::optional<PaneSelection> PendingSelection;

void EnterIdle();
void EnterEditing();

}  // namespace remnexa
