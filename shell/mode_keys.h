// The keys of each mode, as the user is told them: in the tool tips of the
// mode buttons and in the keys window (F1). The keys themselves act in
// keys.cpp; this table only names them.
#pragma once

#include <QString>

namespace remnexa::shell {

// The keys that do what a mode button does ("Enter, Space"), or an empty
// text when no key does.
QString ButtonKeys(int buttonId);

// The keys window's text (rich text): the keys of each mode, then the menu
// shortcuts and the other keys that act in any mode.
QString KeysHelpText();

}  // namespace remnexa::shell
