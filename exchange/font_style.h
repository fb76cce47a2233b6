// The style sheets of the two HTML views, built from the QuestionFont and
// AnswerFont settings.
//
// Each is one BODY rule: "BODY { font-family: %s; font-size: %d; font-weight: %s}"
// with the record's face, its size as a bare number, and "bold" when the weight
// is not 0, "normal" when it is 0. The views take the bare size as pixels.
#pragma once

#include <string>

#include "store/settings_file.h"

namespace remnexa {

// Empty until the first BuildFontStyles; RefreshDisplay hands them to the views.
extern std::u16string QuestionStyle;
extern std::u16string AnswerStyle;

// The style sheet of one font record. The face ends at its first zero or after
// FaceNameSize units, whichever comes first, so the text stays well under the
// 255 units a view's style buffer holds.
std::u16string FontStyleText(const FontRecord& font);

// Rebuilds QuestionStyle from QuestionFont and AnswerStyle from AnswerFont.
void BuildFontStyles();

}  // namespace remnexa
