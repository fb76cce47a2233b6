// The screen seam of the window program: the change notification reaches
// the widgets and the menus, every other entry a message box or a dialog.
// Under a test script the boxes and dialogs are answered from the script
// instead of being shown.
#include "shell/seam_install.h"

#include <QFileDialog>
#include <QMessageBox>

#include "app/find_commands.h"
#include "learning/find_goto.h"
#include "learning/screen_modes.h"
#include "learning/statistics.h"
#include "platform/folders.h"
#include "shell/after_paint.h"
#include "shell/busy_box.h"
#include "shell/caption_width.h"
#include "shell/display.h"
#include "shell/export_range_dialog.h"
#include "shell/goto_dialog.h"
#include "shell/menus.h"
#include "shell/prompt_dialog.h"
#include "shell/qt_text.h"
#include "shell/test_script.h"
#include "shell/windows.h"

namespace remnexa::shell {

ShellScript Script;

bool ScriptedAnswer(const std::string& text) {
    Script.Messages.push_back(text);
    if (Script.Answers.empty()) {
        ++Script.Unanswered;
        return false;
    }
    const bool answer = Script.Answers.front();
    Script.Answers.pop_front();
    return answer;
}

namespace {

QWidget* OwnerWindow(MessageOwner owner) { return owner == MessageOwner::MainWindow ? MainWindow : nullptr; }

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// "Remnexa database files (*.rdb)|*.rdb|All files (*.*)|*.*" in Qt's form.
QString QtFilter(const std::string& filter) {
    const QStringList parts = ToQString(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(';', ' ');
        if (!description.contains('(')) description += QStringLiteral(" (%1)").arg(patterns);
        filters << description;
    }
    return filters.join(QStringLiteral(";;"));
}

bool ChooseFileDialog(const FileDialogRequest& request, std::string& path) {
    if (Script.Enabled) {
        Script.Messages.push_back(request.title);
        if (Script.Files.empty()) {
            ++Script.Unanswered;
            return false;
        }
        const std::optional<std::string> answer = Script.Files.front();
        Script.Files.pop_front();
        if (!answer) return false;
        path = *answer;
        return true;
    }
    const QString start = path.empty() ? ToQString(platform::DocumentsFolder()) : ToQString(path);
    QFileDialog dialog(MainWindow, ToQString(request.title), start, QtFilter(request.filter));
    dialog.setObjectName(QStringLiteral("FileDialog"));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The dialog adds the default extension to a name typed without one
    // before it looks for the file, so that "french" finds "french.rdb".
    dialog.setDefaultSuffix(ToQString(request.defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    QString chosen = dialog.selectedFiles().front();
    if (chosen.isEmpty()) return false;
    // A platform's own dialog may still return a name without extension.
    if (!request.defaultExtension.empty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += '.' + ToQString(request.defaultExtension);
    path = ToUtf8(chosen);
    return true;
}

int PromptStringEntry(const std::string& caption, std::u16string& text) {
    if (Script.Enabled) {
        Script.Messages.push_back(caption);
        if (Script.Prompts.empty()) {
            ++Script.Unanswered;
            return 0;
        }
        const std::optional<std::u16string> answer = Script.Prompts.front();
        Script.Prompts.pop_front();
        return answer ? FinishPrompt(ToQString(*answer), text) : 0;
    }
    return RunPromptDialog(caption, text);
}

long GoToEntry(unsigned initial) {
    if (Script.Enabled) {
        Script.Messages.push_back("Go to");
        if (Script.GoTo.empty()) {
            ++Script.Unanswered;
            return -1;
        }
        const long answer = Script.GoTo.front();
        Script.GoTo.pop_front();
        return answer;
    }
    return GoToDialog(MainWindow, initial);
}

void ExportRangeEntry(uint16_t itemCount, uint16_t& from, uint16_t& to) {
    if (Script.Enabled) {
        Script.Messages.push_back("Export Q&A");
        from = 1;
        to = itemCount;
        return;
    }
    ExportRangeDialog(MainWindow, itemCount, from, to);
}

// Each part of the screen reads the state again, in the order of the bits.
void ShowChanges(ChangeMask changes) {
    if (changes & SettingsChanged) {
        ApplyRatio(true);
        ApplyHtmlMode();
        ShowEncodingChecks();
    }
    if (changes & FontsChanged) ApplyFonts();
    if (changes & PanesChanged) RefreshPanes();
    if (changes & ModeChanged) {
        RebuildButtonRow(false);
        CheckModeItem();
        EnablePanes(ScreenState != Idle);
    }
    if (changes & MenusChanged) {
        UpdateMenus();
        ShowWindowTitle();
    }
    if (changes & ItemMenuChanged) UpdateItemMenu();
    if (changes & StatisticsChanged) ShowStatistics(ComputeStatisticsTexts());
    // A grade notifies no menu change, yet may make a grade to take back.
    UpdateUndoGradeItem();
}

}  // namespace

bool YesIsSafe(const std::string& question) {
    // These questions destroy and rewrite nothing: learning goes on or stops.
    static const char* const leadingOn[] = {"Final drill?", "Do you want to learn\nnew material?"};
    for (const char* safe : leadingOn)
        if (question == safe) return true;
    return false;
}

void ShowMessageBox(MessageOwner owner, const std::string& text, MessageIcon icon) {
    if (Script.Enabled) {
        Script.Messages.push_back(text);
        return;
    }
    QMessageBox box(BoxIcon(icon), QString::fromUtf8(MessageCaption), ToQString(text), QMessageBox::Ok,
                    OwnerWindow(owner));
    WidenForCaption(box);
    box.exec();
}

// The message as the core words it, with the reason as the box's detail text.
void ShowDetailedMessageBox(MessageOwner owner, const std::string& text, const std::string& detail,
                            MessageIcon icon) {
    if (Script.Enabled) {
        Script.Messages.push_back(text + "\r\n" + detail);
        return;
    }
    QMessageBox box(BoxIcon(icon), QString::fromUtf8(MessageCaption), ToQString(text), QMessageBox::Ok,
                    OwnerWindow(owner));
    box.setDetailedText(ToQString(detail));
    box.exec();
}

bool AskYesNoBox(MessageOwner owner, const std::string& text) {
    if (Script.Enabled) {
        return ScriptedAnswer(text);
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(MessageCaption), ToQString(text),
                    QMessageBox::Yes | QMessageBox::No, OwnerWindow(owner));
    // Whatever the style's order of the buttons, Enter answers No unless the
    // question only leads on through learning.
    box.setDefaultButton(YesIsSafe(text) ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    WidenForCaption(box);
    return box.exec() == QMessageBox::Yes;
}

int FinishPrompt(const QString& field, std::u16string& text) {
    if (field.size() > static_cast<qsizetype>(PromptTextLimit))
        ShowMessageBox(MessageOwner::MainWindow, "String is too long!", MessageIcon::Error);
    text = ToUtf16(field.left(static_cast<qsizetype>(PromptTextLimit)));
    return static_cast<int>(text.size());
}

void InstallShellScreen() {
    ScreenSeam table;
    table.Changed = &ShowChanges;
    table.AfterPaint = &RunAfterNextPaint;
    table.ShowBusyBox = &ShowBusyWindow;
    table.HideBusyBox = &HideBusyWindow;
    table.SetBusyStatus = &SetBusyWindowStatus;
    table.ShowMessage = &ShowMessageBox;
    table.ShowDetailedMessage = &ShowDetailedMessageBox;
    table.AskYesNo = &AskYesNoBox;
    table.ChooseFile = &ChooseFileDialog;
    table.PromptString = &PromptStringEntry;
    table.GoToDialog = &GoToEntry;
    table.ExportRangeDialog = &ExportRangeEntry;
    InstallScreen(table);
}

}  // namespace remnexa::shell
