// What the edit panes add to a plain text edit: a context menu with Undo,
// Cut, Copy and Paste on a right click or a long press, and Escape to move
// between the question pane and the answer pane.
//
// For the shell: after creating the panes call
//   InstallPaneEditBehaviour(questionEdit, answerEdit, RunCommand);
// where RunCommand(id) is the main window's command handler: the chosen item's
// id (40123 Undo, 40120 Cut, 40121 Copy, 40122 Paste) arrives there as a menu
// command, which acts on the pane that has the focus. The pane that was
// right-clicked has the focus again when the command runs and keeps it after
// the menu closed, also when it was left with Escape.
#pragma once

class QPlainTextEdit;

namespace remnexa::shell {

using PaneCommand = void (*)(int id);

// The menu shows the Edit popup of menu 1 at the pointer: "Undo" greyed when
// the pane cannot undo, "Cut" and "Copy" greyed when nothing is selected,
// "Paste" always enabled. The right click or long press that opened it does
// not reach the pane. Escape in one pane gives the other the focus; the key
// still reaches the pane. Installed once; lives as long as the panes.
void InstallPaneEditBehaviour(QPlainTextEdit* questionEdit, QPlainTextEdit* answerEdit,
                              PaneCommand command);

}  // namespace remnexa::shell
