// The window under a real X server with a window manager, driven by real
// input (xdotool): the pane context menu, the default button of questions
// under every style, the Open dialog with a name typed without extension,
// dialog widths for their captions, the fonts dialog with the display's own
// families, the real program closed by SIGTERM while a question waits, the
// menus' shortcuts, F1 and Space typed for real, and the window's place
// restored under the window manager.
// Run by run_under_xvfb.sh, which skips it when Xvfb is missing.
//
// Every test starts a new window in a new folder, on a new database in Edit
// mode, so each one runs alone and in any order.
//
// With REMNEXA_SCREENSHOTS set, pictures of the whole screen (title bars
// included) go into that folder.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/open_commands.h"
#include "learning/learning_cycle.h"
#include "learning/screen_modes.h"
#include "platform/folders.h"
#include "platform/screen_seam.h"
#include "resources/menu_resource.h"
#include "shell/caption_width.h"
#include "shell/fonts_dialog.h"
#include "shell/menus.h"
#include "shell/prompt_dialog.h"
#include "shell/seam_install.h"
#include "shell/test_script.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/lifecycle.h"
#include "store/recent_files.h"
#include "store/settings_file.h"
#include "window_driver.h"

using namespace remnexa;
using namespace remnexa::shell;
using namespace remnexa::shell::testing;

namespace {

// xdotool with a time limit: a search that never finds its window fails
// the test instead of hanging it.
void Xdo(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    const bool finished = xdotool.waitForFinished(30000);
    if (!finished) {
        xdotool.kill();
        xdotool.waitForFinished();
    }
    QVERIFY2(finished, qPrintable(QStringLiteral("xdotool %1 did not finish").arg(arguments.join(' '))));
    QCOMPARE(xdotool.exitCode(), 0);
}

// True once a window of process `pid` whose name matches `name` exists.
bool XWindowAppears(const QString& pid, const QString& name, int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    do {
        if (QProcess::execute(QStringLiteral("xdotool"), {"search", "--pid", pid, "--name", name}) == 0) return true;
        QTest::qWait(100);
    } while (waited.elapsed() < milliseconds);
    return false;
}

// Real typing, into whatever has the keyboard.
void XType(const QString& text) { Xdo({"type", "--delay", "20", text}); }
void XKey(const QString& key) { Xdo({"key", key}); }

void XClick(const QPoint& global, int button) {
    Xdo({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())});
    Xdo({"click", QString::number(button)});
}

// The owner of the polls of When; each test's cleanup ends those that have
// not run, so that none acts on the dialogs of a later test.
QObject* Polls = nullptr;

// Runs `step` once `ready` holds, inside whatever modal loop is running then.
void When(std::function<bool()> ready, std::function<void()> step) {
    auto* poll = new QTimer(Polls);
    QObject::connect(poll, &QTimer::timeout, [poll, ready, step] {
        if (!ready()) return;
        poll->stop();
        poll->deleteLater();
        step();
    });
    poll->start(20);
}

QMenu* OpenPopup() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible() ? menu : nullptr;
}

QAction* MenuItem(const QMenu* menu, const char* text) {
    for (QAction* action : menu->actions())
        if (action->text() == QLatin1String(text)) return action;
    return nullptr;
}

// The modal dialog of that class once it is shown and has the keyboard.
template <class Dialog>
Dialog* ActiveModal() {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() && QApplication::activeWindow() == dialog ? dialog : nullptr;
}

void SaveScreen(const QString& name) {
    const QString folder = qEnvironmentVariable("REMNEXA_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    QApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

}  // namespace

class WindowXvfbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;
    QMainWindow* window_ = nullptr;
    std::string documents_;
    QString style_;  // the application's style at the start

    // Right-clicks `pane` for real and runs `choose` on the menu once it is open.
    void RightClick(QPlainTextEdit* pane, std::function<void(QMenu*)> choose) {
        bool shown = false;
        When([] { return OpenPopup() != nullptr; }, [&shown, choose] {
            shown = true;
            choose(OpenPopup());
        });
        XClick(pane->viewport()->mapToGlobal(QPoint(20, 10)), 3);
        QTRY_VERIFY(shown);
        QTRY_VERIFY(!OpenPopup());
    }

private slots:
    void initTestCase() { style_ = QApplication::style()->name(); }

    // A new folder, the start settings and style, an empty script, and a new
    // window on a new database "deck" in Edit mode (its first item added).
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        documents_ = folder_->filePath(QStringLiteral("Documents")).toStdString();
        std::filesystem::create_directories(documents_);
        platform::SetDocumentsFolder(documents_);
        platform::SetConfigFolder(folder_->filePath(QStringLiteral("config")).toStdString());
        for (std::string& entry : RecentFiles) entry.clear();
        ResetSettingsToStart();
        if (QApplication::style()->name() != style_) QApplication::setStyle(QStyleFactory::create(style_));
        Script = ShellScript();
        Script.Enabled = true;
        Polls = new QObject;
        window_ = CreateMainWindow();
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_));
        Script.Prompts.push_back(u"deck");
        RunCommand(IdNew);
        QVERIFY(Db.DatabaseOpen);
        Click(51);
    }

    void cleanup() {
        if (window_) {
            window_->close();
            delete window_;
            window_ = nullptr;
        }
        delete Polls;
        Polls = nullptr;
        CloseDatabase();
        platform::SetDocumentsFolder("");
        platform::SetConfigFolder("");
        folder_.reset();
    }

    // Edit on an empty database: the first keystrokes reach the question pane.
    void TypingGoesIntoTheFirstItemAtOnce() {
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(QuestionEdit));
        XType(QStringLiteral("hello"));
        QTRY_COMPARE(QuestionEdit->toPlainText(), QStringLiteral("hello"));
    }

    // The check that no two records of the opened table overlap waits until
    // the open database is painted; a table that fails it is rebuilt then.
    void AnIndexWithOverlappingRecordsIsRebuiltOnceTheOpenIsPainted() {
        const std::string base = documents_ + "/shared";
        CloseCurrent();
        QVERIFY(OpenDatabase(base, DatabaseOpenMode::ReadWrite));
        Db.Index = IndexHeader{};
        for (const char16_t* question : {u"q0", u"q1", u"q2"}) {
            const uint16_t index = Db.Index.ItemCount++;
            Db.ItemTable[index] = ItemRecord{NeverStored, 0, 0, 0, Pending, 0};
            Db.CurrentElement.Header = ElementHeader{};
            Db.CurrentElement.Header.AFactor = NewItemAFactor;
            Db.CurrentElement.Header.Ordinal = index;
            std::char_traits<char16_t>::copy(QuestionText(), question, 3);
            AnswerText()[0] = u'\0';
            QVERIFY(StoreElement(int16_t(index)));
        }
        Db.Index.NextOrdinal = 3;
        Db.ItemTable[1].Offset = Db.ItemTable[0].Offset;
        Db.CurrentElement.ElementDirty = false;
        CloseDatabase();

        OpenRecent(base);
        QVERIFY(Db.DatabaseOpen);
        QVERIFY(!IndexWasRebuilt);
        QTRY_VERIFY(IndexWasRebuilt);
        QCOMPARE(Db.Index.ItemCount, 3);
        for (int16_t i = 0; i < 3; ++i) {
            QVERIFY(LoadElement(i));
            QCOMPARE(QString::fromStdU16String(QuestionText()), QStringLiteral("q%1").arg(i));
        }
        QCOMPARE(ScreenState, Idle);
    }

    void ContextMenuActsOnTheClickedPaneAndKeepsTheFocus() {
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(QuestionEdit));
        XType(QStringLiteral("hello"));
        QTRY_COMPARE(QuestionEdit->toPlainText(), QStringLiteral("hello"));
        QApplication::clipboard()->clear();
        QuestionEdit->selectAll();
        // Cut by mouse: the pane loses its text and keeps the keyboard.
        RightClick(QuestionEdit, [](QMenu* menu) {
            SaveScreen(QStringLiteral("xvfb-context-menu"));
            XClick(menu->mapToGlobal(menu->actionGeometry(MenuItem(menu, "Cut")).center()), 1);
        });
        QTRY_COMPARE(QApplication::clipboard()->text(), QStringLiteral("hello"));
        QCOMPARE(QuestionEdit->toPlainText(), QString());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(QuestionEdit));
        XType(QStringLiteral("ab"));
        QTRY_COMPARE(QuestionEdit->toPlainText(), QStringLiteral("ab"));
        UpdateEditMenu();
        QVERIFY(Enabled(IdPaste));

        // Paste by keys in the other pane: it acts there and that pane keeps the keyboard.
        RightClick(AnswerEdit, [](QMenu*) {
            XKey(QStringLiteral("Up"));
            XKey(QStringLiteral("Return"));
        });
        QTRY_COMPARE(AnswerEdit->toPlainText(), QStringLiteral("hello"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(AnswerEdit));
        XType(QStringLiteral("!"));
        QTRY_COMPARE(AnswerEdit->toPlainText(), QStringLiteral("hello!"));

        // Left with Escape: typing and the arrow keys still go to the pane.
        const uint16_t item = Db.CurrentItem;
        RightClick(QuestionEdit, [](QMenu*) { XKey(QStringLiteral("Escape")); });
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(QuestionEdit));
        XKey(QStringLiteral("End"));
        XType(QStringLiteral("c"));
        XKey(QStringLiteral("Left"));
        QTRY_COMPARE(QuestionEdit->toPlainText(), QStringLiteral("abc"));
        QCOMPARE(Db.CurrentItem, item);
    }

    void QuestionsThatDestroyDefaultToNo_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("enterAnswers");
        for (const QString& style : QStyleFactory::keys()) {
            for (const char* question : {"Overwrite old data files?\r\n/home/u/Documents/deck.rdb",
                                         "DELETE this element?", "Reset database?",
                                         "Do you want swap all items in database?", "Forget element?"})
                QTest::addRow("%s: %s", qPrintable(style), question) << style << question << false;
            QTest::addRow("%s: Final drill?", qPrintable(style)) << style << "Final drill?" << true;
        }
    }

    void QuestionsThatDestroyDefaultToNo() {
        QFETCH(QString, style);
        QFETCH(QString, question);
        QFETCH(bool, enterAnswers);
        QApplication::setStyle(QStyleFactory::create(style));
        Script.Enabled = false;
        int width = 0;
        When([] { return ActiveModal<QMessageBox>() != nullptr; }, [&width, question] {
            QMessageBox* box = ActiveModal<QMessageBox>();
            width = box->width();
            if (question.startsWith(QStringLiteral("DELETE"))) SaveScreen(QStringLiteral("xvfb-question"));
            XKey(QStringLiteral("Return"));
        });
        const bool answer = AskYesNoBox(MessageOwner::MainWindow, question.toStdString());
        Script.Enabled = true;
        QCOMPARE(answer, enterAnswers);
        QVERIFY(width >= CaptionWidth(QString::fromUtf8(MessageCaption)));
    }

    void DialogsAreWideEnoughForTheirCaptions() {
        Script.Enabled = false;
        QString caption;
        int width = 0;
        When([] { return ActiveModal<QDialog>() != nullptr; }, [&] {
            QDialog* dialog = ActiveModal<QDialog>();
            caption = dialog->windowTitle();
            width = dialog->frameGeometry().width();
            SaveScreen(QStringLiteral("xvfb-prompt"));
            XKey(QStringLiteral("Escape"));
        });
        std::u16string text;
        RunPromptDialog("Find what...", text);
        QCOMPARE(caption, QStringLiteral("Find what..."));
        QVERIFY(width >= CaptionWidth(caption));

        When([] { return ActiveModal<QDialog>() != nullptr; }, [&] {
            QDialog* dialog = ActiveModal<QDialog>();
            caption = dialog->windowTitle();
            width = dialog->frameGeometry().width();
            SaveScreen(QStringLiteral("xvfb-goto"));
            XKey(QStringLiteral("Escape"));
        });
        QCOMPARE(RunGoToDialog(1), -1L);
        Script.Enabled = true;
        QCOMPARE(caption, QStringLiteral("Go to"));
        QVERIFY(width >= CaptionWidth(caption));
    }

    // With the display's own families: each once, none cut, and a missing
    // face named in the dialog.
    void FontsDialogWithTheSystemsFamilies() {
        const FontRecord question = QuestionFont;
        const FontRecord answer = AnswerFont;
        QuestionFont = FontRecord();
        const std::u16string missing = u"No Such Face Anywhere";
        std::copy(missing.begin(), missing.end(), QuestionFont.Face);
        QStringList entries;
        QString note;
        bool cut = false;
        When([] { return ActiveModal<QDialog>() != nullptr; }, [&] {
            QDialog* dialog = ActiveModal<QDialog>();
            auto* list = dialog->findChild<QListWidget*>();
            for (int row = 0; row < list->count(); ++row) {
                entries << list->item(row)->text();
                cut |= list->fontMetrics().horizontalAdvance(entries.back()) > list->viewport()->width();
            }
            auto* label = dialog->findChild<QLabel*>(QStringLiteral("FontNote"));
            if (label && label->isVisible()) note = label->text();
            SaveScreen(QStringLiteral("xvfb-fonts"));
            XKey(QStringLiteral("Escape"));
        });
        QCOMPARE(FontsDialog(MainWindow), 0);
        QuestionFont = question;
        AnswerFont = answer;
        QVERIFY(!entries.isEmpty());
        QCOMPARE(QSet<QString>(entries.begin(), entries.end()).size(), entries.size());
        for (const QString& entry : entries) QVERIFY2(!entry.endsWith(u']'), qPrintable(entry));
        QVERIFY(!cut);
        if (entries.contains(QFontInfo(QFont(QStringLiteral("No Such Face Anywhere"))).family()))
            QVERIFY2(note.contains(QStringLiteral("No Such Face Anywhere")), qPrintable(note));
    }

    // "deck" typed, or filled in, finds deck.rdb as on the device.
    void OpenDialogTakesANameWithoutItsExtension_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::newRow("typed") << "" << "deck";
        QTest::newRow("filled in") << "deck" << "";
    }

    void OpenDialogTakesANameWithoutItsExtension() {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        Script.Enabled = false;
        When([] { return ActiveModal<QFileDialog>() != nullptr; }, [typed] {
            if (!typed.isEmpty()) XType(typed);
            XKey(QStringLiteral("Return"));
            // A "File not found" box would stay: leave it and the dialog.
            When([] { return ActiveModal<QMessageBox>() != nullptr; }, [] { ActiveModal<QMessageBox>()->reject(); });
        });
        FileDialogRequest request;
        request.title = "Open database...";
        request.filter = "Remnexa database files (*.rdb)|*.rdb|All files (*.*)|*.*";
        request.defaultExtension = "rdb";
        request.mustExist = true;
        std::string path = documents_ + "/" + start.toStdString();
        QTimer::singleShot(15000, Polls, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) dialog->reject();
        });
        const bool chosen = ChooseFile(request, path);
        Script.Enabled = true;
        QVERIFY(chosen);
        QCOMPARE(QString::fromStdString(path), QString::fromStdString(documents_ + "/deck.rdb"));
    }

    // A first start (no recent file) painted by a real server: its line is
    // drawn over the question pane, and a real click on "Try the sample"
    // opens the sample from the documents folder.
    void FirstStartLineIsPaintedAndTheSampleOpensByAClick() {
        window_->close();
        delete window_;
        CloseDatabase();
        for (std::string& entry : RecentFiles) entry.clear();
        platform::SetConfigFolder(folder_->filePath(QStringLiteral("config-first")).toStdString());
        window_ = CreateMainWindow();
        window_->resize(window_->minimumSize());
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_));
        QTest::qWait(300);
        SaveScreen(QStringLiteral("xvfb-first-start"));
        auto* hint = ClientArea->findChild<QLabel*>(QStringLiteral("FirstStartHint"));
        QVERIFY(hint && hint->isVisible());
        // The text stands out of the pane: the grab of the screen shows more
        // than the pane's background and its frame.
        const QRect area(hint->mapToGlobal(QPoint(0, 0)), hint->size());
        const QImage painted =
            QApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x) colours.insert(painted.pixel(x, y));
        QVERIFY2(colours.size() > 4, qPrintable(QString::number(colours.size())));
        QPushButton* button = VisibleButton(103);
        QVERIFY(button);
        XClick(button->mapToGlobal(button->rect().center()), 1);
        QTRY_VERIFY(Db.DatabaseOpen);
        QCOMPARE(DatabasePath, documents_ + "/Capitals of Europe");
        QCOMPARE(int(Db.Index.ItemCount), 30);
        QTRY_VERIFY(!hint->isVisible());
        QTest::qWait(300);
        SaveScreen(QStringLiteral("xvfb-first-start-sample"));
    }

    // The real program, typed into and sent SIGTERM, stores what was typed.
    void SigtermStoresTheTypedTextAndTheNewItem() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString base = home.filePath(QStringLiteral("Documents/words"));
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("Documents"))));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("runtime"))));
        QProcess cli;
        cli.setProcessEnvironment(environment);
        cli.start(QStringLiteral(REMNEXA_CLI_PATH), {QStringLiteral("new"), base});
        QVERIFY(cli.waitForFinished());
        QCOMPARE(cli.exitCode(), 0);

        window_->hide();  // the program's window alone on the screen
        QProcess window;
        window.setProcessEnvironment(environment);
        window.start(QStringLiteral(REMNEXA_WINDOW_PATH), QStringList());
        QVERIFY(window.waitForStarted());
        const QString pid = QString::number(window.processId());
        Xdo({"search", "--sync", "--pid", pid, "--name", "^Remnexa$", "windowactivate", "--sync"});
        QTest::qWait(300);
        // File > Open...; keys typed while the window manager was still busy
        // with the window may be lost, so they are typed again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            XKey(QStringLiteral("alt+f"));
            XKey(QStringLiteral("o"));
            if (XWindowAppears(pid, QStringLiteral("^Open database"), 5000)) break;
            XKey(QStringLiteral("Escape"));
        }
        Xdo({"search", "--sync", "--pid", pid, "--name", "^Open database", "windowactivate", "--sync"});
        QTest::qWait(300);
        SaveScreen(QStringLiteral("xvfb-open"));
        XKey(QStringLiteral("ctrl+a"));
        XType(base);  // without its extension
        SaveScreen(QStringLiteral("xvfb-open-typed"));
        XKey(QStringLiteral("Return"));
        QTest::qWait(1000);
        SaveScreen(QStringLiteral("xvfb-opened"));
        XKey(QStringLiteral("alt+m"));
        XKey(QStringLiteral("e"));  // Mode > Edit adds the first item, its question pane has the keyboard
        QTest::qWait(300);
        XType(QStringLiteral("typed before the signal"));
        QTest::qWait(300);
        SaveScreen(QStringLiteral("xvfb-typed-before-sigterm"));
        // The signal comes while "DELETE this element?" waits: it is answered No.
        XKey(QStringLiteral("alt+i"));
        XKey(QStringLiteral("d"));
        Xdo({"search", "--sync", "--pid", pid, "--name", "^Remnexa CE$"});
        QTest::qWait(300);
        // A process id of 0 would signal this test's whole process group.
        QCOMPARE(window.state(), QProcess::Running);
        QVERIFY(window.processId() > 0);
        ::kill(static_cast<pid_t>(window.processId()), SIGTERM);
        QVERIFY(window.waitForFinished(20000));
        QCOMPARE(window.exitStatus(), QProcess::NormalExit);
        QCOMPARE(window.exitCode(), 0);

        cli.start(QStringLiteral(REMNEXA_CLI_PATH), {QStringLiteral("list"), base});
        QVERIFY(cli.waitForFinished());
        const QString listed = QString::fromUtf8(cli.readAllStandardOutput());
        QCOMPARE(listed.count(u'\n'), 2);  // the heading and the one item
        QVERIFY2(listed.contains(QStringLiteral("typed before the signal")), qPrintable(listed));
    }

    // Real keys with the question pane focused: Ctrl+G reaches Go to, F1 the
    // keys window, whose Escape closes it without reaching the pane.
    void ShortcutsAndF1ActFromAPane() {
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(QuestionEdit));
        Script.Messages.clear();
        Script.GoTo.push_back(1);
        XKey(QStringLiteral("ctrl+g"));
        QTRY_VERIFY(!Script.Messages.empty());
        QCOMPARE(Script.Messages.front(), std::string("Go to"));
        bool shown = false;
        When([] { return ActiveModal<QDialog>() && ActiveModal<QDialog>()->objectName() == "KeysHelp"; },
             [&shown] {
                 shown = true;
                 SaveScreen(QStringLiteral("xvfb-keys-help"));
                 XKey(QStringLiteral("Escape"));
             });
        QuestionEdit->setFocus();
        XKey(QStringLiteral("F1"));
        QTRY_VERIFY(shown);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(QuestionEdit));
        QCOMPARE(QuestionEdit->toPlainText(), QString());
    }

    // Space typed for real shows the answer; a keypad digit grades.
    void SpaceAndTheKeypadWhileLearning() {
        Type(QuestionEdit, QStringLiteral("one"));
        Type(AnswerEdit, QStringLiteral("uno"));
        Click(75);
        Click(50);
        QCOMPARE(int(ScreenState), int(LearnQuestion));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ClientArea));
        XKey(QStringLiteral("space"));
        QTRY_COMPARE(int(ScreenState), int(LearnGrade));
        XKey(QStringLiteral("KP_4"));
        QTRY_COMPARE(int(LastGradedItem), 0);
    }

    // The place and size come back at the next start, frame and all.
    void PlacementComesBackUnderTheWindowManager() {
        window_->resize(300, 420);
        window_->move(120, 90);
        QTRY_COMPARE(window_->pos(), QPoint(120, 90));
        QTRY_COMPARE(window_->size(), QSize(300, 420));
        window_->close();
        delete window_;
        window_ = CreateMainWindow();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        QTRY_COMPARE(window_->pos(), QPoint(120, 90));
        QCOMPARE(window_->size(), QSize(300, 420));
        SaveScreen(QStringLiteral("xvfb-placement"));
    }
};

QTEST_MAIN(WindowXvfbTest)
#include "window_xvfb_test.moc"
