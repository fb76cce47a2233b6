// The string prompt (dialog 133): one line of text with OK and Cancel.
#pragma once

#include <string>

namespace remnexa::shell {

// Runs the prompt modally over the main window with `caption` and `text` in
// the field. OK puts at most 255 characters of the field into `text` and
// returns their number; Cancel or close returns 0 and leaves `text` as it was.
int RunPromptDialog(const std::string& caption, std::u16string& text);

}  // namespace remnexa::shell
