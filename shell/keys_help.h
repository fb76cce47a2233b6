// The keys window (F1, Help > Keys...): the keys of each mode and the menu
// shortcuts, closed with Escape or its button.
#pragma once

class QWidget;

namespace remnexa::shell {

void RunKeysHelp(QWidget* owner);

}  // namespace remnexa::shell
