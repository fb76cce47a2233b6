// The menu bar: the seven popups of menu resource 1 behind the buttons of the
// menu-bar resource, the Recent submenu, and the enable/grey/tick rules.
#include "shell/menus.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QString>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <vector>

#include "learning/screen_modes.h"
#include "learning/undo_grade.h"
#include "resources/menu_resource.h"
#include "shell/keys_help.h"
#include "shell/qt_text.h"
#include "shell/statistics_window.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/recent_files.h"
#include "store/settings_file.h"

namespace remnexa::shell {

namespace {

// Finds the action behind a command id for the enable and tick functions below. The menus own the
// actions and this map only points at them, so an entry has to leave before its action is deleted,
// as RefreshRecentMenu does.
std::map<int, QAction*> Actions;
// Set by BuildEntries when it meets the "Recent" popup; while it is null, RefreshRecentMenu does
// nothing.
QMenu* RecentMenu = nullptr;

// Compared with word 1 of a button's record in MenuBarResource, to pick the popups that get an
// extra item.
constexpr int HelpPopupButton = 40208;
constexpr int ViewPopupButton = 40114;

// The desktop's usual shortcuts for the commands that have one. They live on
// the menu actions, so the menus show them and they act wherever the focus
// is in the main window; a greyed item's shortcut does nothing.
QKeySequence StandardShortcut(int id) {
    switch (id) {
    case IdNew: return QKeySequence(Qt::CTRL | Qt::Key_N);
    case IdOpen: return QKeySequence(Qt::CTRL | Qt::Key_O);
    case IdExit: return QKeySequence(Qt::CTRL | Qt::Key_Q);
    case IdFind: return QKeySequence(Qt::CTRL | Qt::Key_F);
    case IdFindNext: return QKeySequence(Qt::Key_F3);
    case IdGoTo: return QKeySequence(Qt::CTRL | Qt::Key_G);
    // An empty sequence leaves the action without a shortcut, so BuildEntries can pass every id
    // through here.
    default: return {};
    }
}

// "Keys..." (F1) at the head of the Help popup: the keys window.
void AddKeysHelpItem(QMenu* help, QMainWindow* window) {
    auto* action = new QAction(QStringLiteral("&Keys..."), help);
    action->setObjectName(QStringLiteral("KeysHelpAction"));
    action->setShortcut(QKeySequence(Qt::Key_F1));
    QObject::connect(action, &QAction::triggered, window, [window] { RunKeysHelp(window); });
    // With an empty popup value(0) is null, and insertAction then appends. The action is not
    // entered in Actions, so UpdateMenus never greys it and F1 works without a database.
    help->insertAction(help->actions().value(0), action);
}

// "Undo grade" (Ctrl+Z) after "Undo" in the Edit popup of the menu bar; the
// panes' context menu keeps the Edit popup of the menu resource as it is.
// In a pane that takes typing, Ctrl+Z stays the pane's own undo.
void AddUndoGradeItem(QMenu* edit) {
    auto* action = new QAction(QStringLiteral("Undo &grade"), edit);
    action->setData(static_cast<int>(IdUndoGrade));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Stays grey until UpdateUndoGradeItem finds a grade that can be undone.
    action->setEnabled(false);
    QObject::connect(action, &QAction::triggered, action, [] { RunCommand(IdUndoGrade); });
    // Inserting before the second entry puts it right after the first; with fewer than two entries
    // it goes to the end.
    edit->insertAction(edit->actions().value(1), action);
    Actions[IdUndoGrade] = action;
}

bool IsCheckable(int id) {
    // The range test relies on the ids from IdStatistics to IdQaSize25 being consecutive.
    return id == IdLearn || id == IdEdit || id == IdUnicode || id == IdCompressedUnicode || id == IdHtml ||
           (id >= IdStatistics && id <= IdQaSize25);
}

// Finds the index of a single "&" that marks a mnemonic, or -1.
int MnemonicIndex(const QString& text) {
    // Stops one short of the end, so a trailing "&" marks nothing. An "&&" is skipped as a pair:
    // "A && &B" gives 5, not 2.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

// Builds the entries of one level, starting at `at`, into `menu`; returns the
// index after the last entry of that level.
size_t BuildEntries(QMenu* menu, size_t at, uint8_t level) {
    std::vector<QString> texts;
    size_t i = at;
    // First pass: the texts of this level, to give them distinct mnemonics.
    for (size_t k = at; k < MenuResource1Size && MenuResource1[k].Level >= level; ++k)
        if (MenuResource1[k].Level == level && MenuResource1[k].Text) texts.push_back(QString::fromUtf8(MenuResource1[k].Text));
    std::vector<QString*> pointers;
    // Pointers are taken only once texts is complete, since a growing vector moves its strings.
    for (QString& text : texts) pointers.push_back(&text);
    AddMnemonics(pointers.data(), static_cast<int>(pointers.size()));
    size_t textIndex = 0;
    while (i < MenuResource1Size && MenuResource1[i].Level == level) {
        const MenuEntry& entry = MenuResource1[i];
        if (!entry.Text) {
            menu->addSeparator();
            ++i;
            continue;
        }
        const QString text = texts[textIndex++];
        if (entry.Popup) {
            QMenu* submenu = menu->addMenu(text);
            // Compares the resource text, because the displayed one may have gained an "&".
            if (QString::fromUtf8(entry.Text) == QStringLiteral("Recent")) RecentMenu = submenu;
            // The recursive call consumes the whole submenu, so i lands on the next entry of this
            // level.
            i = BuildEntries(submenu, i + 1, static_cast<uint8_t>(level + 1));
            continue;
        }
        QAction* action = menu->addAction(text);
        const int id = entry.Id;
        action->setData(id);
        action->setEnabled(!entry.Grayed);
        action->setCheckable(IsCheckable(id));
        action->setShortcut(StandardShortcut(id));
        // A tick is set by the command's own rules, not by Qt's toggle.
        QObject::connect(action, &QAction::triggered, action, [action, id](bool checked) {
            // Qt has already flipped the tick when triggered arrives, so this flips it back.
            // Clicking a ticked item gives checked == false and the tick is restored; only
            // SetMenuCheck then changes it.
            if (action->isCheckable()) action->setChecked(!checked);
            RunCommand(id);
        });
        Actions[id] = action;
        ++i;
    }
    return i;
}

// The start index of each level-0 popup in menu resource 1.
std::vector<size_t> PopupStarts() {
    // A position in this list is the popup number that word 6 of a menu-bar button refers to.
    std::vector<size_t> starts;
    for (size_t i = 0; i < MenuResource1Size; ++i)
        if (MenuResource1[i].Level == 0) starts.push_back(i);
    return starts;
}


}  // namespace

// Without the doubling, Qt would take the "&" in a name such as "Q&A" for a mnemonic mark.
QString EscapeAmpersands(QString text) { return text.replace('&', QStringLiteral("&&")); }

void AddMnemonics(QString* texts[], int count) {
    // Letters already marked in any of the texts are collected first, so that an earlier text
    // cannot take the letter of a later one. "Open" and "Options" become "&Open" and "O&ptions":
    // the second finds its only word start taken and falls to the second pass.
    QString used;
    for (int t = 0; t < count; ++t) {
        const int at = MnemonicIndex(*texts[t]);
        if (at >= 0) used += texts[t]->at(at + 1).toLower();
    }
    for (int t = 0; t < count; ++t) {
        QString& text = *texts[t];
        if (MnemonicIndex(text) >= 0) continue;
        int chosen = -1;
        // Word starts first, then any letter or digit.
        for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
            for (int i = 0; i < text.size(); ++i) {
                const QChar c = text[i];
                if (!c.isLetterOrNumber() || used.contains(c.toLower())) continue;
                // A character right after an escaped "&&" is passed over, so no run of three
                // ampersands arises.
                if (i > 0 && text[i - 1] == '&') continue;
                const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
                if (pass == 0 && !wordStart) continue;
                chosen = i;
                break;
            }
        }
        // Every letter and digit is taken or there is none: the text stays without a mnemonic.
        if (chosen < 0) continue;
        used += text[chosen].toLower();
        text.insert(chosen, '&');
    }
}

QMenuBar* BuildMenuBar(QMainWindow* window) {
    // Drops the pointers to the actions of an earlier menu bar before new ones are entered.
    Actions.clear();
    auto* bar = new QMenuBar(window);
    const std::vector<size_t> starts = PopupStarts();
    // Word 1 holds the number of buttons and the records start at word 2. Of each record, word 1
    // is the button's id, word 4 its caption string and word 6 its popup number.
    const int buttons = MenuBarResource[1];
    std::vector<QString> captions;
    for (int b = 0; b < buttons; ++b) {
        const uint16_t* words = &MenuBarResource[2 + b * MenuBarWordsPerButton];
        const char* caption = LoadResourceString(words[4]);
        captions.push_back(QString::fromUtf8(caption ? caption : ""));
    }
    // All captions are gathered before any menu is made, so that the mnemonics differ across the
    // whole bar.
    std::vector<QString*> pointers;
    for (QString& caption : captions) pointers.push_back(&caption);
    AddMnemonics(pointers.data(), static_cast<int>(pointers.size()));
    for (int b = 0; b < buttons; ++b) {
        const uint16_t* words = &MenuBarResource[2 + b * MenuBarWordsPerButton];
        const size_t popup = words[6];
        // A button whose popup number is not in the menu resource gets no menu.
        if (popup >= starts.size()) continue;
        QMenu* menu = bar->addMenu(captions[static_cast<size_t>(b)]);
        menu->setObjectName(QStringLiteral("Popup%1").arg(words[1]));
        // Starts behind the popup's own level-0 entry, at its level-1 contents.
        BuildEntries(menu, starts[popup] + 1, 1);
        if (words[1] == IdEditPopupButton) {
            // Focus, selection and undo state change without a call to UpdateMenus, so these items
            // are worked out each time the popup opens.
            QObject::connect(menu, &QMenu::aboutToShow, menu, &UpdateEditMenu);
            AddUndoGradeItem(menu);
        }
        if (words[1] == HelpPopupButton) AddKeysHelpItem(menu, window);
        if (words[1] == ViewPopupButton) AddStatisticsWindowItem(menu, window);
    }
    return bar;
}

QAction* MenuAction(int id) {
    // An id without an action gives null, which SetMenuEnabled and SetMenuCheck ignore.
    const auto found = Actions.find(id);
    return found == Actions.end() ? nullptr : found->second;
}

void SetMenuEnabled(int id, bool enabled) {
    if (QAction* action = MenuAction(id)) action->setEnabled(enabled);
}

void SetMenuCheck(int id, bool checked) {
    if (QAction* action = MenuAction(id)) action->setChecked(checked);
}

void UpdateMenus() {
    const bool open = Db.DatabaseOpen;
    const bool idle = ScreenState == Idle;
    const bool editing = ScreenState == Editing;
    // A bit test, so every state that carries LearningBit counts as learning, whatever its other
    // bits.
    const bool learning = (ScreenState & LearningBit) != 0;
    for (int id : {IdClose, IdReset, IdLearn, IdEdit, IdCalendar}) SetMenuEnabled(id, open);
    EnableStatisticsWindowItem(open);
    // The encoding can be switched only while no database is open, the reverse of most items here.
    for (int id : {IdUnicode, IdCompressedUnicode}) SetMenuEnabled(id, !open);
    SetMenuEnabled(IdRestoreBackup, open);
    SetMenuEnabled(IdSwapAll, open && !learning);
    for (int id : {IdAddNew, IdFonts}) SetMenuEnabled(id, open && !idle);
    for (int id : {IdDelete, IdSwapItem, IdGoTo, IdFind, IdFindNext}) SetMenuEnabled(id, open && editing);
    if (open && !idle) {
        UpdateItemMenu();
    } else {
        for (int id : {IdForget, IdRemember, IdDismiss}) SetMenuEnabled(id, false);
    }
    RefreshRecentMenu();
    UpdateUndoGradeItem();
}

void UpdateUndoGradeItem() { SetMenuEnabled(IdUndoGrade, CanUndoGrade()); }

void UpdateItemMenu() {
    if (!Db.DatabaseOpen) return;
    // Enables all three first, then greys the one that would put the item in the state it already
    // has.
    for (int id : {IdForget, IdRemember, IdDismiss}) SetMenuEnabled(id, true);
    // A current item beyond the item count is treated as Pending, which keeps the table from being
    // read past its items and leaves Forget grey.
    const uint8_t state = Db.CurrentItem < Db.Index.ItemCount ? Db.ItemTable[Db.CurrentItem].State : static_cast<uint8_t>(Pending);
    if (state == Memorized) SetMenuEnabled(IdRemember, false);
    if (state == Pending) SetMenuEnabled(IdForget, false);
    if (state == Dismissed) SetMenuEnabled(IdDismiss, false);
}

void CheckModeItem() {
    SetMenuCheck(IdLearn, (ScreenState & LearningBit) != 0);
    SetMenuCheck(IdEdit, ScreenState == Editing);
}

void ShowEncodingChecks() {
    SetMenuCheck(IdUnicode, UTF8 == 1);
    SetMenuCheck(IdCompressedUnicode, UTF8 == 0);
}

void RefreshRecentMenu() {
    if (!RecentMenu) return;
    for (int id : {IdRecent1, IdRecent2, IdRecent3}) {
        if (QAction* action = MenuAction(id)) {
            RecentMenu->removeAction(action);
            Actions.erase(id);
            // Deletion waits for the event loop, so a refresh made while this action's own command
            // is running does not destroy it in the middle of its signal.
            action->deleteLater();
        }
    }
    bool any = false;
    for (int k = 0; k < 3; ++k) {
        // Number and id follow the slot, not the position in the menu: with only slots 0 and 2
        // filled the items read 1 and 3.
        if (RecentFiles[k].empty()) continue;
        any = true;
        const int id = IdRecent1 + k;
        // Numbered as desktop programs number their recent files: "&1 name".
        const QString text = QStringLiteral("&%1 ").arg(k + 1) + EscapeAmpersands(ToQString(RecentMenuText(RecentFiles[k])));
        QAction* action = RecentMenu->addAction(text);
        action->setData(id);
        QObject::connect(action, &QAction::triggered, action, [id] { RunCommand(id); });
        Actions[id] = action;
    }
    if (!any) {
        QAction* action = RecentMenu->addAction(QStringLiteral("Recent file list"));
        action->setData(static_cast<int>(IdRecent1));
        action->setEnabled(false);
        // Registered under the first recent id so that the next refresh finds and removes the
        // placeholder too.
        Actions[IdRecent1] = action;
    }
}

void UpdateEditMenu() {
    // The window remembers its focused child even while the open menu has the keyboard.
    QWidget* focused = MainWindow ? MainWindow->focusWidget() : nullptr;
    auto* pane = qobject_cast<QPlainTextEdit*>(focused);
    bool editable = HTML == 0 && (ScreenState == Editing || (ScreenState & LearningBit));
    // Also catches a focus that is no edit pane, where pane is null; the && tests below then never
    // dereference it.
    if (pane != QuestionEdit && pane != AnswerEdit) editable = false;
    SetMenuEnabled(IdUndo, editable && pane->document()->isUndoAvailable());
    SetMenuEnabled(IdPaste, editable);
    const bool selection = editable && pane->textCursor().hasSelection();
    SetMenuEnabled(IdCut, selection);
    SetMenuEnabled(IdCopy, selection);
}

}  // namespace remnexa::shell
