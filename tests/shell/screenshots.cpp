// Pictures of the main window in each screen state, for looking at the
// layout: remnexa-screenshots OUTPUT_FOLDER (run on the offscreen platform).
// Works in a temporary documents and configuration folder.
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "platform/folders.h"
#include "platform/screen_seam.h"
#include "resources/menu_resource.h"
#include "shell/about_box.h"
#include "shell/busy_box.h"
#include "shell/html_view.h"
#include "shell/keys_help.h"
#include "shell/prompt_dialog.h"
#include "shell/test_script.h"
#include "shell/windows.h"
#include "store/settings_file.h"

using namespace remnexa;
using namespace remnexa::shell;

namespace {

// Runs the real main window through one fixed sequence of commands and saves a picture after the
// steps worth looking at. The window and the database last for nearly the whole run, so a picture
// depends on what earlier commands left behind and the steps can't be reordered freely. Answers
// for prompts are queued in Script before the command that asks for them. Save takes the main
// window, while SaveDialog takes a dialog that blocks its caller.
QString Output;
QMainWindow* Window = nullptr;

// Handling one batch of events can post more, such as a layout followed by a repaint, so several
// passes run before a grab.
void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// A failed write is reported on stderr and the run goes on, so the exit code stays 0.
void Save(const char* name) {
    Settle();
    const QString path = QDir(Output).filePath(QString::fromUtf8(name) + ".png");
    if (!Window->grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else std::printf("%s\n", qPrintable(path));
}

// Grabs the modal dialog that `run` opens, then closes it.
template <class Run>
void SaveDialog(const char* name, Run run) {
    // The timer is set before run() because run() blocks in the dialog's own event loop, and the
    // timer fires inside that loop. Rejecting the dialog then lets run() return.
    QTimer::singleShot(50, [name] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        const QString path = QDir(Output).filePath(QString::fromUtf8(name) + ".png");
        if (dialog->grab().save(path)) std::printf("%s\n", qPrintable(path));
        qobject_cast<QDialog*>(dialog)->reject();
    });
    run();
}

void TypeItem(const QString& question, const QString& answer) {
    QuestionEdit->setPlainText(question);
    // setPlainText leaves the document marked as unmodified, so the flag is set by hand to make
    // the text count as typed before the commit.
    QuestionEdit->document()->setModified(true);
    CommitPaneFocus(QuestionEdit);
    AnswerEdit->setPlainText(answer);
    AnswerEdit->document()->setModified(true);
    CommitPaneFocus(AnswerEdit);
}

}  // namespace

int main(int argc, char** argv) {
    // QApplication picks its platform when it is constructed, so the variable must be set first. A
    // value already given by the caller wins.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    Output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(Output);
    QTemporaryDir folder;
    // Both folders are redirected before the window is created, so the run starts without the
    // user's own databases and settings.
    platform::SetDocumentsFolder(folder.filePath(QStringLiteral("Documents")).toStdString());
    platform::SetConfigFolder(folder.filePath(QStringLiteral("config")).toStdString());
    QDir().mkpath(folder.filePath(QStringLiteral("Documents")));
    Script.Enabled = true;

    Window = CreateMainWindow();
    Window->show();
    Save("01-idle-no-database");
    // The first start in the smallest window.
    Window->resize(Window->minimumSize());
    Save("01-first-start-minimum");
    Window->resize(PreferredWindowSize());

    Script.Prompts.push_back(u"French vocabulary");
    RunCommand(IdNew);
    Save("02-idle");
    RunCommand(51);
    TypeItem(QStringLiteral("le chat"), QStringLiteral("the cat"));
    RunCommand(74);
    TypeItem(QStringLiteral("la maison"), QStringLiteral("the house\n(feminine)"));
    RunCommand(74);
    // The tags go in as plain text, so the editing picture shows them literally.
    TypeItem(QStringLiteral("<b>bonjour</b> <i>(greeting)</i>"), QStringLiteral("good <u>morning</u>"));
    Save("03-editing");
    RunCommand(75);
    RunCommand(50);
    Save("04-learn-question");
    RunCommand(80);
    Save("05-learn-grade");
    // Where the grade buttons have no room for their intervals, the tool tips keep them.
    Window->resize(Window->minimumSize());
    Save("05-learn-grade-minimum");
    Window->resize(760, 480);
    Save("05-learn-grade-landscape");
    Window->resize(PreferredWindowSize());
    RunCommand(62);
    RunCommand(82);
    Save("06-learn-review");
    RunCommand(91);
    RunCommand(IdHtml);
    RunCommand(51);
    RunCommand(73);
    Save("07-html");
    // An item whose tables nest too deep shows the short message instead.
    QString nested;
    for (int i = 0; i < 25; ++i) nested = QStringLiteral("<table><tr><td>%1</td></tr></table>").arg(nested);
    // The view is filled directly, past the database, so the stored item keeps its text.
    QuestionView->ShowHtml(QString(), nested);
    Save("07-html-too-complex");
    RunCommand(IdHtml);
    for (int ratio = 1; ratio <= 5; ++ratio) {
        RunCommand(IdStatistics + ratio);
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid throughout Save.
        Save(QStringLiteral("08-qa-size-%1").arg(ratio).toUtf8().constData());
    }
    RunCommand(IdStatistics);
    Window->resize(760, 480);
    Save("09-landscape-editing");
    RunCommand(IdStatistics + 2);
    Save("10-landscape-qa-size");
    RunCommand(IdStatistics);
    RunCommand(75);
    Save("11-landscape-idle");
    // The smallest window, editing and idle.
    Window->resize(Window->minimumSize());
    RunCommand(51);
    // The numbers name the pictures and don't give the order of the run: 16 to 18 are taken before
    // 12.
    Save("16-minimum-editing");
    RunCommand(75);
    Save("17-minimum-idle");
    SaveDialog("18-minimum-keys", [] { RunKeysHelp(Window); });
    Window->resize(PreferredWindowSize());
    RunCommand(IdClose);
    Save("12-idle-recent");
    SaveDialog("13-prompt", [] {
        std::u16string text = u"French vocabulary";
        RunPromptDialog("Create database...", text);
    });
    SaveDialog("14-about", [] { RunAboutBox(); });
    ShowBusyBox();
    SetBusyStatus("Q <-> A: 42");
    // The busy box doesn't block, so it is grabbed here between show and hide, once its status
    // text has had a chance to be painted.
    Settle();
    if (BusyBox) BusyBox->grab().save(QDir(Output).filePath(QStringLiteral("15-busy.png")));
    HideBusyBox();
    Window->close();
    // The window is deleted by hand while the application object and the temporary folder still
    // exist.
    delete Window;
    return 0;
}
