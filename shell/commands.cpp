// The command table of the main window: menu items and mode buttons.
#include <QPlainTextEdit>

#include "app/card_import_command.h"
#include "app/database_commands.h"
#include "app/exchange_commands.h"
#include "app/find_commands.h"
#include "app/open_commands.h"
#include "app/text_import_command.h"
#include "exchange/import_export.h"
#include "learning/find_goto.h"
#include "learning/item_operations.h"
#include "learning/learn_commands.h"
#include "learning/learning_cycle.h"
#include "learning/screen_modes.h"
#include "learning/statistics.h"
#include "learning/swap_all.h"
#include "learning/undo_grade.h"
#include "platform/folders.h"
#include "platform/screen_seam.h"
#include "resources/menu_resource.h"
#include "shell/about_box.h"
#include "shell/calendar_dialog.h"
#include "shell/card_import_preview.h"
#include "shell/display.h"
#include "shell/first_start.h"
#include "shell/fonts_dialog.h"
#include "shell/import_preview_dialog.h"
#include "shell/menus.h"
#include "shell/qt_text.h"
#include "shell/restore_backup_dialog.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/lifecycle.h"
#include "store/recent_files.h"
#include "store/settings_file.h"

namespace remnexa::shell {

namespace {

// A prompt result of 0 or less ends the command with DatabasePath untouched; the screen still goes
// back to idle.
void NewDatabase() {
    PromptText.clear();
    if (PromptString("Create database...", PromptText) <= 0) {
        EnterIdle();
        RefreshStatistics();
        return;
    }
    // The name is copied out before PromptText is cleared. It is appended to the documents folder
    // as typed, with no extension added here.
    const std::string name = ToUtf8(ToQString(std::u16string_view(PromptText)));
    PromptText.clear();
    DatabasePath = platform::DocumentsFolder() + "/" + name;
    CreateDatabase();
}

// The dialog works on a copy of the path, so DatabasePath changes only after a choice. The steps
// after the if run on cancel too: the screen ends idle at the first item either way.
void OpenDatabaseCommand() {
    FileDialogRequest request;
    request.title = "Open database...";
    request.filter = "Remnexa database files (*.rdb)|*.rdb|All files (*.*)|*.*";
    request.defaultExtension = "rdb";
    request.mustExist = true;
    std::string path = DatabasePath;
    if (ChooseFile(request, path)) {
        DatabasePath = path;
        OpenWithRebuild();
    }
    FirstItem();
    EnterIdle();
    RefreshStatistics();
}

// `index` counts from 0. An empty slot is ignored, and the local copy keeps the path intact should
// the list change during opening.
void OpenRecentEntry(int index) {
    const std::string path = RecentFiles[index];
    if (!path.empty()) OpenRecent(path);
}

// ApplyRatio gets true when the old or the new ratio is 0: going from 0 to 3 or from 3 to 0 passes
// true, from 2 to 3 false. The old value therefore has to be read before Ratio is overwritten.
void ChooseRatio(int ratio) {
    const int old = Ratio;
    Ratio = static_cast<uint8_t>(ratio);
    ApplyRatio(old == 0 || ratio == 0);
    if (ratio == 0) RefreshStatistics();
    SettingsDirty = true;
}

// ApplyHtmlMode hides the edit panes while HTML is 1, so a new item could not be typed in without
// this switch.
void LeaveHtmlForAdding() {
    if (HTML == 1) {
        HTML = 0;
        ApplyHtmlMode();
    }
}

// Cut, Copy, Paste and Undo reach only an edit pane that has the focus.
void Clipboard(int id) {
    // The window's own focus widget is the child that last took the focus within it; the cast
    // gives null for one that is not a text edit.
    auto* pane = qobject_cast<QPlainTextEdit*>(MainWindow->focusWidget());
    if (pane != QuestionEdit && pane != AnswerEdit) return;
    switch (id) {
    case IdCut: pane->cut(); break;
    case IdCopy: pane->copy(); break;
    case IdPaste: pane->paste(); break;
    case IdUndo: pane->undo(); break;
    default: break;
    }
}

void SetEncoding(uint8_t utf8) {
    UTF8 = utf8;
    ShowEncodingChecks();
    SettingsDirty = true;
}

}  // namespace

// Single entry point for the ids of menu items and mode buttons. The commit has to precede the
// switch: CommitPaneFocus skips a pane once the current item is no longer the displayed one, so
// text typed before a move to another item would be lost. An id that matches nothing still
// commits, then does nothing more.
void RunCommand(int id) {
    // Typed text reaches the current element before the command runs,
    // wherever the focus is.
    CommitEditedPanes();
    switch (id) {
    case 50: ContinueLearning(StartOrNext); break;
    case 51: EnterEditing(); break;
    case 60: case 61: case 62: case 63: case 64: case 65:
        // The grades run against the ids: button 60 gives 5, button 65 gives 0.
        GradeCurrentItem(static_cast<uint8_t>(65 - id));
        break;
    // The move comes first, then the focus goes to the client area, so later keys do not land in a
    // text pane.
    case 70: FirstItem(); FocusMainWindow(); break;
    case 71: PreviousItem(); FocusMainWindow(); break;
    case 72: NextItem(); FocusMainWindow(); break;
    case 73: LastItem(); FocusMainWindow(); break;
    // The new item's question pane has the focus: typing goes into it.
    case 74: LeaveHtmlForAdding(); AddItem(); break;
    case 75: EnterIdle(); break;
    case 80: ShowAnswer(); break;
    case 81: case 91: CancelLearning(); break;
    case 82: ReviewLastItem(); break;
    case 90: NextRepetition(); break;
    case 100: case 101: case 102: OpenRecentEntry(id - 100); break;
    case IdTrySample: TrySampleDatabase(); break;
    // The subtraction gives slots 0 to 2 only while the three ids stay consecutive.
    case IdRecent1: case IdRecent2: case IdRecent3: OpenRecentEntry(id - IdRecent1); break;
    case IdNew: NewDatabase(); break;
    case IdOpen: OpenDatabaseCommand(); break;
    case IdClose: CloseCurrent(); break;
    // Unlike button 50, the menu item first takes the focus out of an edit pane.
    case IdLearn: FocusMainWindow(); ContinueLearning(StartOrNext); break;
    case IdEdit: FocusMainWindow(); EnterEditing(); break;
    case IdGoTo: GoToItem(); break;
    case IdSwapItem: FocusMainWindow(); SwapQuestionAnswer(); break;
    // Closing the window, rather than quitting the application, takes the same path as
    // CloseOnSignals.
    case IdExit: MainWindow->close(); break;
    case IdReset: FocusMainWindow(); ResetCommand(); break;
    case IdRestoreBackup: FocusMainWindow(); RestoreBackupCommand(MainWindow); break;
    case IdAbout: RunAboutBox(); break;
    case IdForget: FocusMainWindow(); ForgetItem(); break;
    case IdRemember: FocusMainWindow(); RememberItem(); break;
    case IdDismiss: FocusMainWindow(); DismissItem(); break;
    case IdUndoGrade: FocusMainWindow(); UndoLastGrade(); break;
    case IdImportQa: ImportCommand(ExchangeFormat::QaText); break;
    case IdExportQa: ExportCommand(ExchangeFormat::QaText); break;
    case IdImportXml: ImportCommand(ExchangeFormat::Xml); break;
    case IdExportXml: ExportCommand(ExchangeFormat::Xml); break;
    // The preview is handed over as a callback, which lets the import command ask for the user's
    // decision itself.
    case IdImportCards: ImportCardPackageCommand(PreviewCardImport); break;
    case IdImportText: ImportTextCommand(PreviewTextImport); break;
    case IdExportText: ExportCommand(ExchangeFormat::DelimitedText); break;
    case IdFonts: FontsCommand(MainWindow); break;
    case IdCalendar: CalendarDialog(MainWindow); break;
    case IdAddNew:
        FocusMainWindow();
        LeaveHtmlForAdding();
        // Edit mode is entered only when its bit is not set yet, and before AddItem; button 74
        // adds without this step.
        if (!(ScreenState & Editing)) EnterEditing();
        AddItem();
        break;
    case IdDelete: FocusMainWindow(); DeleteItem(); break;
    case IdSwapAll: SwapAllCommand(); break;
    case IdFind: FindCommand(); break;
    case IdFindNext: FindNextCommand(); break;
    case IdUnicode: SetEncoding(1); break;
    case IdCompressedUnicode: SetEncoding(0); break;
    case IdHtml:
        FocusMainWindow();
        // Flips between 0 and 1. ApplyHtmlMode reads the new value, so the flip comes first.
        HTML = static_cast<uint8_t>(1 - HTML);
        ApplyHtmlMode();
        SettingsDirty = true;
        break;
    case IdCut: case IdCopy: case IdPaste: case IdUndo: Clipboard(id); break;
    default:
        // The ratio is the distance from IdStatistics, which itself gives 0 and the next id 1. The
        // ids up to IdQaSize25 must stay in one unbroken run, in the order of the ratios.
        if (id >= IdStatistics && id <= IdQaSize25) ChooseRatio(id - IdStatistics);
        break;
    }
}

}  // namespace remnexa::shell
