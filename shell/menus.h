// The menu bar built from the menu resources, and the rules that enable,
// grey and tick its items.
#pragma once

class QMainWindow;
class QMenuBar;
class QAction;
class QString;

namespace remnexa::shell {

// Builds the seven popups from menu resource 1 and the menu-bar resource,
// with keyboard mnemonics added to texts that have none.
QMenuBar* BuildMenuBar(QMainWindow* window);
// The action of a menu item id, or nullptr.
QAction* MenuAction(int id);
void SetMenuEnabled(int id, bool enabled);
void SetMenuCheck(int id, bool checked);

// The screen updates of the menus.
void UpdateMenus();
void UpdateItemMenu();
// "Undo grade": enabled while a grade can be taken back.
void UpdateUndoGradeItem();
// Ticks Learn while learning runs, Edit in Editing, neither in Idle.
void CheckModeItem();
void ShowEncodingChecks();
void RefreshRecentMenu();
// The Edit popup's items for the focused pane (run when the popup opens).
void UpdateEditMenu();

// A text shown as it is in a menu or on a button ("&" doubled).
QString EscapeAmpersands(QString text);

// "&" before one letter of each text that has no mnemonic yet, a letter not
// taken by another text of the same menu where there is one.
void AddMnemonics(QString* texts[], int count);

}  // namespace remnexa::shell
