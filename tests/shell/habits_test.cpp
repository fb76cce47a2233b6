// The desktop's habits on the real main window (offscreen): the menus'
// shortcuts wherever the focus is, the keys window, the title naming the
// database, the remembered placement, the numbered Recent submenu, Space and
// the keypad while learning, Enter in Idle and the keys in the buttons' tool
// tips. Every test starts a new window in a new folder.
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "learning/learning_cycle.h"
#include "learning/screen_modes.h"
#include "modal_helpers.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "resources/menu_resource.h"
#include "shell/test_script.h"
#include "shell/window_geometry.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/lifecycle.h"
#include "store/recent_files.h"
#include "store/settings_file.h"
#include "window_driver.h"

using namespace remnexa;
using namespace remnexa::shell;
using namespace remnexa::shell::testing;

namespace {

constexpr const char* WindowKey = "Software\\Apps\\Remnexa\\Window";

void StorePlacement(const std::vector<std::pair<std::string, std::u16string>>& values) {
    QVERIFY(platform::RegistryWriteStrings(WindowKey, values));
}

// A key typed to whatever has the keyboard focus in the window.
void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

}  // namespace

class HabitsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;
    QMainWindow* window_ = nullptr;
    std::string documents_;

    void StartWindow() {
        window_ = CreateMainWindow();
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_));
    }

    void StopWindow() {
        window_->close();
        delete window_;
        window_ = nullptr;
    }

    bool NewDatabase(const char16_t* name) {
        Script.Prompts.push_back(name);
        RunCommand(IdNew);
        return Db.DatabaseOpen;
    }

    // A database "deck" with two items, Idle, the window's own focus.
    bool TwoItems() {
        if (!NewDatabase(u"deck")) return false;
        Click(51);
        Type(QuestionEdit, QStringLiteral("one"));
        Type(AnswerEdit, QStringLiteral("uno"));
        Click(74);
        Type(QuestionEdit, QStringLiteral("two"));
        Type(AnswerEdit, QStringLiteral("dos"));
        Click(75);
        ClientArea->setFocus();
        Script.Messages.clear();
        return !QTest::currentTestFailed() && Db.Index.ItemCount == 2 && ScreenState == Idle;
    }

private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        documents_ = folder_->filePath(QStringLiteral("Documents")).toStdString();
        std::filesystem::create_directories(documents_);
        platform::SetDocumentsFolder(documents_);
        platform::SetConfigFolder(folder_->filePath(QStringLiteral("config")).toStdString());
        for (std::string& entry : RecentFiles) entry.clear();
        ResetSettingsToStart();
        Script = ShellScript();
        Script.Enabled = true;
        StartWindow();
    }

    void cleanup() {
        if (window_) StopWindow();
        CloseDatabase();
        platform::SetDocumentsFolder("");
        platform::SetConfigFolder("");
        folder_.reset();
    }

    void MenusShowTheShortcuts_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("New") << int(IdNew) << "Ctrl+N";
        QTest::newRow("Open") << int(IdOpen) << "Ctrl+O";
        QTest::newRow("Exit") << int(IdExit) << "Ctrl+Q";
        QTest::newRow("Find") << int(IdFind) << "Ctrl+F";
        QTest::newRow("Find next") << int(IdFindNext) << "F3";
        QTest::newRow("Go to") << int(IdGoTo) << "Ctrl+G";
        QTest::newRow("Undo grade") << int(IdUndoGrade) << "Ctrl+Z";
    }

    void MenusShowTheShortcuts() {
        QFETCH(int, id);
        QFETCH(QString, shortcut);
        QCOMPARE(MenuAction(id)->shortcut().toString(QKeySequence::PortableText), shortcut);
    }

    // No two actions of the window share a shortcut, or Qt would run neither.
    void ShortcutsAreUnique() {
        QStringList seen;
        for (QAction* action : window_->findChildren<QAction*>()) {
            const QString shortcut = action->shortcut().toString(QKeySequence::PortableText);
            if (shortcut.isEmpty()) continue;
            QVERIFY2(!seen.contains(shortcut), qPrintable(shortcut));
            seen << shortcut;
        }
        QCOMPARE(seen.size(), 9);
    }

    // The shortcuts act with the focus in a pane, on a button and on the
    // window itself; a greyed command's shortcut does nothing.
    void ShortcutsActWhereverTheFocusIs() {
        QVERIFY(TwoItems());
        KeyToFocus(Qt::Key_F, Qt::ControlModifier);  // Find is greyed in Idle
        KeyToFocus(Qt::Key_G, Qt::ControlModifier);
        QVERIFY(Script.Messages.empty());
        Click(51);
        QuestionEdit->setFocus();
        Script.Prompts.push_back(u"tw");
        KeyToFocus(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(Script.Messages, (std::vector<std::string>{"Find what"}));
        QCOMPARE(int(Db.CurrentItem), 1);
        VisibleButton(72)->setFocus();
        KeyToFocus(Qt::Key_F3);
        QCOMPARE(int(Db.CurrentItem), 1);  // only one match: it is found again
        Script.Messages.clear();
        Script.GoTo.push_back(1);
        AnswerEdit->setFocus();
        KeyToFocus(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(Script.Messages.front(), std::string("Go to"));
        QCOMPARE(int(Db.CurrentItem), 0);
        Script.Messages.clear();
        Script.Files.push_back(std::nullopt);
        QuestionEdit->setFocus();
        KeyToFocus(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Script.Messages, (std::vector<std::string>{"Open database..."}));
        Script.Messages.clear();
        Script.Prompts.push_back(std::nullopt);
        KeyToFocus(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(Script.Messages, (std::vector<std::string>{"Create database..."}));
        KeyToFocus(Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!window_->isVisible());
        QVERIFY(!Db.DatabaseOpen);  // Exit's close flow ran
    }

    // F1 from a pane opens the keys window, which names every mode, fits the
    // smallest window and closes with Escape.
    void F1ShowsTheKeysOfEachMode() {
        window_->resize(240, 320);
        QVERIFY(NewDatabase(u"deck"));
        Click(51);
        QVERIFY(QuestionEdit->hasFocus());
        QString title;
        QString text;
        QSize size;
        bool closedByEscape = false;
        remnexa::testing::WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            title = dialog->windowTitle();
            size = dialog->size();
            text = dialog->findChild<QTextBrowser*>()->toPlainText();
            QWidget* focus = dialog->focusWidget();
            QTest::keyClick(focus ? focus : dialog, Qt::Key_Escape);
            closedByEscape = !dialog->isVisible();
        });
        KeyToFocus(Qt::Key_F1);
        QVERIFY(closedByEscape);
        QCOMPARE(title, QStringLiteral("Keys"));
        QVERIFY(size.width() <= 240 && size.height() <= 320);
        for (const char* part : {"Idle", "Edit", "Learn: question", "Learn: grade", "Learn: review", "Show answer",
                                 "Enter, Space", "Ctrl+N", "F3"})
            QVERIFY2(text.contains(QLatin1String(part)), part);
        QCOMPARE(int(ScreenState), int(Editing));
        QCOMPARE(QuestionEdit->toPlainText(), QString());  // F1 typed nothing
        // The Help popup lists it first, with its key.
        auto* help = MenuBar->findChild<QMenu*>(QStringLiteral("Popup40208"));
        QVERIFY(help);
        QCOMPARE(help->actions().front()->text(), QStringLiteral("&Keys..."));
        QCOMPARE(help->actions().front()->shortcut(), QKeySequence(Qt::Key_F1));
    }

    void TitleNamesTheOpenDatabase() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Remnexa"));
        QVERIFY(NewDatabase(u"French verbs"));
        QCOMPARE(window_->windowTitle(), QStringLiteral("French verbs \u2014 Remnexa"));
        MenuAction(IdClose)->trigger();
        QCOMPARE(window_->windowTitle(), QStringLiteral("Remnexa"));
        MenuAction(IdRecent1)->trigger();
        QVERIFY(Db.DatabaseOpen);
        QCOMPARE(window_->windowTitle(), QStringLiteral("French verbs \u2014 Remnexa"));
        QVERIFY(NewDatabase(u"Capitals"));
        QCOMPARE(window_->windowTitle(), QStringLiteral("Capitals \u2014 Remnexa"));
        // New answered No at "Overwrite old data files?" leaves no database open.
        Script.Answers.push_back(false);
        QVERIFY(!NewDatabase(u"French verbs"));
        QCOMPARE(window_->windowTitle(), QStringLiteral("Remnexa"));
    }

    // A size and position the user gave come back at the next start.
    void PlacementIsRememberedPerUser() {
        const QRect area = window_->screen()->availableGeometry();
        const QSize size(300, 420);
        const QPoint at = area.topLeft() + QPoint(37, 21);
        window_->resize(size);
        window_->move(at);
        StopWindow();
        StartWindow();
        QCOMPARE(window_->size(), size);
        QCOMPARE(window_->pos(), at);
        QCOMPARE(window_->isMaximized(), false);
    }

    void PlacementIsRestoredOnlyWhenItFits_data() {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("restored");
        QTest::newRow("fits") << "10" << "10" << "260" << "340" << true;
        QTest::newRow("off every screen") << "-5000" << "10" << "260" << "340" << false;
        QTest::newRow("wider than the screen") << "0" << "0" << "90000" << "340" << false;
        QTest::newRow("below the minimum") << "10" << "10" << "100" << "100" << false;
        QTest::newRow("not a number") << "10" << "ten" << "260" << "340" << false;
        QTest::newRow("empty") << "" << "10" << "260" << "340" << false;
        QTest::newRow("overflowing") << "10" << "10" << "99999999999999999999" << "340" << false;
        QTest::newRow("negative size") << "10" << "10" << "-260" << "340" << false;
    }

    void PlacementIsRestoredOnlyWhenItFits() {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(bool, restored);
        StopWindow();
        StorePlacement({{"X", x.toStdU16String()},
                        {"Y", y.toStdU16String()},
                        {"Width", width.toStdU16String()},
                        {"Height", height.toStdU16String()}});
        StartWindow();
        if (restored)
            QCOMPARE(window_->size(), QSize(width.toInt(), height.toInt()));
        else
            QCOMPARE(window_->size(), PreferredWindowSize());
    }

    // Maximized stays maximized, and the normal size under it is kept.
    void MaximizedIsRemembered() {
        window_->resize(280, 400);
        window_->showMaximized();
        QTRY_VERIFY(window_->isMaximized());
        StopWindow();
        const std::optional<WindowPlacement> stored = StoredWindowPlacement();
        QVERIFY(stored);
        QVERIFY(stored->Maximized);
        QCOMPARE(stored->Normal.size(), QSize(280, 400));
        StartWindow();
        QVERIFY(window_->isMaximized());
    }

    // "&1 name", "&2 name": the newest first; a "&" of a name stays a "&".
    void RecentSubmenuIsNumbered() {
        QVERIFY(NewDatabase(u"first"));
        QVERIFY(NewDatabase(u"salt&pepper"));
        QVERIFY(NewDatabase(u"third"));
        QCOMPARE(MenuAction(IdRecent1)->text(), QStringLiteral("&1 third"));
        QCOMPARE(MenuAction(IdRecent2)->text(), QStringLiteral("&2 salt&&pepper"));
        QCOMPARE(MenuAction(IdRecent3)->text(), QStringLiteral("&3 first"));
        MenuAction(IdRecent2)->trigger();
        QCOMPARE(QString::fromStdString(DatabaseName), QStringLiteral("salt&pepper"));
    }

    // Space shows the answer when the window has the focus; a focused button
    // or pane keeps its own use of Space.
    void SpaceShowsTheAnswer() {
        QVERIFY(TwoItems());
        Click(50);
        QCOMPARE(int(ScreenState), int(LearnQuestion));
        Type(QuestionEdit, QStringLiteral(" "));
        QCOMPARE(int(ScreenState), int(LearnQuestion));
        QVERIFY(QuestionEdit->toPlainText().endsWith(' '));
        VisibleButton(81)->setFocus();
        KeyToFocus(Qt::Key_Space);  // presses "Cancel"
        QCOMPARE(int(ScreenState), int(Idle));
        Click(50);
        Key(Qt::Key_Space);
        QCOMPARE(int(ScreenState), int(LearnGrade));
        Key(Qt::Key_Space);  // no use while grading
        QCOMPARE(int(ScreenState), int(LearnGrade));
        QCOMPARE(int(LastGradedItem), int(NoItem));
    }

    void KeypadDigitsGrade_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("state");  // of the graded new item
        QTest::newRow("0") << int(Qt::Key_0) << int(Drill);
        QTest::newRow("2") << int(Qt::Key_2) << int(Drill);
        QTest::newRow("3") << int(Qt::Key_3) << int(Memorized);
        QTest::newRow("5") << int(Qt::Key_5) << int(Memorized);
    }

    void KeypadDigitsGrade() {
        QFETCH(int, key);
        QFETCH(int, state);
        QVERIFY(TwoItems());
        Click(50);
        Click(80);
        const int learned = Db.CurrentItem;
        Key(Qt::Key_6, Qt::KeypadModifier);  // no grade
        QCOMPARE(int(LastGradedItem), int(NoItem));
        Key(key, Qt::KeypadModifier);
        QCOMPARE(int(LastGradedItem), learned);
        QCOMPARE(int(Db.ItemTable[learned].State), state);
    }

    // Enter presses the Idle screen's default button, "Learn"; with no
    // database there is none, and Enter does nothing.
    void EnterPressesTheDefaultButtonInIdle() {
        Key(Qt::Key_Return);
        QCOMPARE(int(ScreenState), int(Idle));
        QVERIFY(TwoItems());
        QVERIFY(VisibleButton(50)->isDefault());
        Key(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(int(ScreenState), int(LearnQuestion));
        Key(Qt::Key_Right);
        QCOMPARE(int(ScreenState), int(Idle));
        Key(Qt::Key_Return);
        QCOMPARE(int(ScreenState), int(LearnQuestion));
    }

    void ButtonsNameTheirKeysInTheirToolTips() {
        QVERIFY(TwoItems());
        const auto tip = [](int id) { return VisibleButton(id) ? VisibleButton(id)->toolTip() : QStringLiteral("?"); };
        QCOMPARE(tip(50), QStringLiteral("Key: Enter"));
        QCOMPARE(tip(51), QString());
        Click(51);
        QCOMPARE((QStringList{tip(70), tip(71), tip(72), tip(73), tip(74), tip(75)}),
                 (QStringList{"Key: Home", "Key: Left", "Key: Right", "Key: End", "", ""}));
        Click(75);
        Click(50);
        QCOMPARE((QStringList{tip(80), tip(81), tip(82)}),
                 (QStringList{"Keys: Enter, Space", "Key: Right", "Key: Down"}));
        Click(80);
        // A grade button's tip names its keys on its last line, below what the grade would do.
        const auto keys = [&tip](int id) { return tip(id).section('\n', -1); };
        QCOMPARE((QStringList{keys(60), keys(61), keys(62), keys(63), keys(64), keys(65)}),
                 (QStringList{"Keys: Up, 5", "Keys: Left, 4", "Keys: Enter, 3", "Keys: Right, 2", "Keys: Down, 1",
                              "Key: 0"}));
        Click(62);
        Click(82);
        QCOMPARE((QStringList{tip(90), tip(91)}), (QStringList{"Key: Enter", "Key: Right"}));
        // The recent buttons keep the whole path as their tip.
        MenuAction(IdClose)->trigger();
        QCOMPARE(tip(100), QString::fromStdString(documents_ + "/deck"));
    }
};

QTEST_MAIN(HabitsTest)
#include "habits_test.moc"
