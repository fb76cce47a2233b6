// Commands and keys of the main window, each on a fresh window with a new
// database of three items typed in Edit mode.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QLineEdit>
#include <QtTest>

#include "learning/learning_cycle.h"
#include "learning/screen_modes.h"
#include "learning/statistics.h"
#include "modal_helpers.h"
#include "platform/clock.h"
#include "platform/screen_seam.h"
#include "resources/menu_resource.h"
#include "shell/busy_box.h"
#include "shell/prompt_dialog.h"
#include "shell/test_script.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "window_driver.h"

using namespace remnexa;
using namespace remnexa::shell;
using namespace remnexa::shell::testing;

namespace {

// Busy box texts in the order they came, shared by all tests of this program. A test that reads
// them has to clear them first.
std::vector<std::string> BusyTexts;
// Starts true and can only turn false: one text that comes while the box is missing or hidden is
// enough, and later texts cannot hide it.
bool BusyBoxUpForEveryText = true;
// The status handler that was installed before the recorder. It must be set before
// RecordBusyStatus is installed, because the recorder calls through it without a null test.
void (*ShellBusyStatus)(const std::string&) = nullptr;

// Stands in for the window's status handler: notes the text, then passes it on so the real box
// still changes. Visibility is read before the text is passed on, so the box has to be up already
// when a text arrives, not put up by it.
void RecordBusyStatus(const std::string& text) {
    BusyTexts.push_back(text);
    BusyBoxUpForEveryText = BusyBoxUpForEveryText && BusyBox && BusyBox->isVisible();
    ShellBusyStatus(text);
}

}  // namespace

// Each test starts from init, which leaves the window in Edit mode on the first of three items,
// and then drives the window through commands, clicks or keys. Answers to dialogs are queued in
// Script before the command that asks for them. The tests read the result from globals such as Db,
// ScreenState and the panes, or close the window and read the database back from disk.
class CommandsTest : public QObject {
    Q_OBJECT

    FreshWindow fresh_;
    // Database path without its extension. DatabasePath is compared with it as it stands, and
    // ".rdb" is added where a file name is needed.
    std::string base_;

    // Closes before deleting, so that whatever the window saves on closing is on disk when
    // ReopenStore reads it. The pointer is nulled because cleanup still calls fresh_.Stop()
    // afterwards.
    void StopWindow() {
        fresh_.window->close();
        delete fresh_.window;
        fresh_.window = nullptr;
    }

    // Opens the same database again below the window, so that a test sees what was saved and not
    // what is left in memory. Call StopWindow first.
    void ReopenStore() {
        QVERIFY(OpenDatabase(base_, DatabaseOpenMode::ReadWrite));
        QVERIFY(LoadIndex());
    }

private slots:
    // QtTest runs this before each test function, and before each row of a data-driven one, so no
    // test sees the items of another.
    void init() {
        QVERIFY(fresh_.Start());
        base_ = fresh_.documents + "/deck";
        // Queued before the command runs, since IdNew asks for the name during the call.
        Script.Prompts.push_back(u"deck");
        RunCommand(IdNew);
        QVERIFY(Db.DatabaseOpen);
        Click(51);
        const QString items[3][2] = {{"one", "uno"}, {"two", "dos"}, {"three", "tres"}};
        for (int i = 0; i < 3; ++i) {
            // Entering Edit mode already supplies the first item, so a new one is asked for just
            // twice: items 0, 1 and 2 come from one entry and two clicks, which gives the count of
            // 3 checked below.
            if (i > 0) Click(74);
            Type(QuestionEdit, items[i][0]);
            Type(AnswerEdit, items[i][1]);
        }
        // Goes back to the first item, so tests begin with "one" and "uno" in the panes.
        Click(70);
        QCOMPARE(int(Db.Index.ItemCount), 3);
    }

    void cleanup() {
        fresh_.Stop();
    }

    void SwapAllShowsTheBusyBoxWithItsProgress() {
        BusyTexts.clear();
        // InstallScreen returns the table that was in place, so installing an empty one is a way
        // to read the window's table. The empty table stays in place just until the recording one
        // is installed below.
        const ScreenSeam windowTable = InstallScreen(ScreenSeam{});
        // A full copy, so that all calls but SetBusyStatus still go to the window.
        ScreenSeam recording = windowTable;
        ShellBusyStatus = windowTable.SetBusyStatus;
        recording.SetBusyStatus = &RecordBusyStatus;
        InstallScreen(recording);
        Script.Answers.push_back(true);
        MenuAction(IdSwapAll)->trigger();
        // Put back before the checks: a failing QCOMPARE returns at once and would leave the
        // recorder installed for later tests. With three items the positions are 0, 1 and 2.
        // Position 0 is the first and 2 the last, while 1 is neither, so two texts are expected.
        InstallScreen(windowTable);
        QCOMPARE(Script.Messages.back(), std::string("Do you want swap all items in database?"));
        // The status goes up with the first item and every 256th, and with the last.
        QCOMPARE(BusyTexts, (std::vector<std::string>{"Q <-> A: 0", "Q <-> A: 2"}));
        QVERIFY(BusyBoxUpForEveryText);
        // The box has to be gone after the command, not merely hidden.
        QVERIFY(!BusyBox);
        // The panes show the swapped texts without a move to another item, so the command also
        // refreshes the screen.
        QCOMPARE(QuestionEdit->toPlainText(), QStringLiteral("uno"));
        QCOMPARE(AnswerEdit->toPlainText(), QStringLiteral("one"));
    }

    // WhenModal is set up before each RunPromptDialog call, because the call does not return until
    // its dialog is closed from inside the callback.
    void PromptTakesAtMost255Characters() {
        std::u16string text = u"old";
        remnexa::testing::WhenModal([](QDialog* dialog) {
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Find what"));
            auto* field = dialog->findChild<QLineEdit*>();
            QCOMPARE(field->text(), QStringLiteral("old"));
            field->setText(QString(300, 'x'));
            QTest::keyClick(field, Qt::Key_Return);
        });
        // The result is the number of characters kept: of the 300 entered, 255 stay in text and a
        // message tells the user.
        QCOMPARE(RunPromptDialog("Find what", text), 255);
        QCOMPARE(text, std::u16string(255, u'x'));
        QCOMPARE(Script.Messages.back(), std::string("String is too long!"));

        remnexa::testing::WhenModal([](QDialog* dialog) {
            dialog->findChild<QLineEdit*>()->setText(QStringLiteral("new"));
            dialog->reject();
        });
        // A rejected dialog gives 0 and leaves text alone, so the 255 characters of the first run
        // are still there and "new" is dropped.
        QCOMPARE(RunPromptDialog("Find what", text), 0);
        QCOMPARE(text, std::u16string(255, u'x'));
    }

    void ClipboardCommandsReachOnlyAFocusedPane() {
        // Typing an empty string leaves the text as it is but makes the pane the one that commands
        // reach.
        Type(QuestionEdit, QString());
        QuestionEdit->selectAll();
        RunCommand(IdCut);
        QVERIFY(QuestionEdit->toPlainText().isEmpty());
        // Undo brings the question back, while the clipboard still holds the "one" that was cut.
        // The paste below relies on that.
        RunCommand(IdUndo);
        QCOMPARE(QuestionEdit->toPlainText(), QStringLiteral("one"));
        Type(AnswerEdit, QString());
        AnswerEdit->selectAll();
        RunCommand(IdPaste);
        QCOMPARE(AnswerEdit->toPlainText(), QStringLiteral("one"));
        // With the focus outside both panes the paste must do nothing. Had it reached the answer
        // pane, "one" would have become "oneone".
        ClientArea->setFocus();
        RunCommand(IdPaste);
        QCOMPARE(AnswerEdit->toPlainText(), QStringLiteral("one"));
        QCOMPARE(QuestionEdit->toPlainText(), QStringLiteral("one"));
    }

    void EditMenuFollowsTheFocusedPane() {
        // The typed character gives Undo something to take back. It leaves no selection, so Cut
        // and Copy must be off until selectAll below.
        Type(QuestionEdit, QStringLiteral("!"));
        UpdateEditMenu();
        QVERIFY(Enabled(IdUndo) && Enabled(IdPaste));
        QVERIFY(!Enabled(IdCut) && !Enabled(IdCopy));
        QuestionEdit->selectAll();
        UpdateEditMenu();
        QVERIFY(Enabled(IdCut) && Enabled(IdCopy));
    }

    // The item commands fit the current item's state.
    void ItemMenuFollowsTheItemState_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("forget");
        QTest::addColumn<bool>("remember");
        QTest::addColumn<bool>("dismiss");
        // The first three rows turn off one command each, the one that would lead to the state the
        // item already has. Drill and ToRepeat leave all three on.
        QTest::newRow("Pending") << int(Pending) << false << true << true;
        QTest::newRow("Memorized") << int(Memorized) << true << false << true;
        QTest::newRow("Dismissed") << int(Dismissed) << true << true << false;
        QTest::newRow("Drill") << int(Drill) << true << true << true;
        QTest::newRow("ToRepeat") << int(ToRepeat) << true << true << true;
    }
    void ItemMenuFollowsTheItemState() {
        QFETCH(int, state);
        QFETCH(bool, forget);
        QFETCH(bool, remember);
        QFETCH(bool, dismiss);
        // Written straight into the table, so nothing in the window has heard of the new state
        // yet. The two clicks below leave the item and come back, which makes the menu follow it.
        Db.ItemTable[Db.CurrentItem].State = static_cast<uint8_t>(state);
        Click(72);
        Click(71);
        QCOMPARE(Enabled(IdForget), forget);
        QCOMPARE(Enabled(IdRemember), remember);
        QCOMPARE(Enabled(IdDismiss), dismiss);
        Db.ItemTable[Db.CurrentItem].State = Pending;
    }

    // The keys walk through positions 0, 1, 2, 1 and 0, and the question pane shows which item was
    // reached.
    void KeysInEditMode() {
        Key(Qt::Key_Right);
        QCOMPARE(QuestionEdit->toPlainText(), QStringLiteral("two"));
        Key(Qt::Key_End);
        QCOMPARE(QuestionEdit->toPlainText(), QStringLiteral("three"));
        Key(Qt::Key_Left);
        QCOMPARE(QuestionEdit->toPlainText(), QStringLiteral("two"));
        Key(Qt::Key_Home);
        QCOMPARE(QuestionEdit->toPlainText(), QStringLiteral("one"));
        Key(Qt::Key_Return);  // nothing in Edit mode
        QCOMPARE(int(ScreenState), int(Editing));
        // A key typed in a pane stays in the pane.
        Type(QuestionEdit, QString());
        // Sent to the pane itself, where End moves the text cursor. Had the window taken it, the
        // last item, "three", would be showing.
        QTest::keyClick(QuestionEdit, Qt::Key_End);
        QCOMPARE(QuestionEdit->toPlainText(), QStringLiteral("one"));
        QCOMPARE(int(Db.CurrentItem), 0);
    }

    void KeysWhileLearning() {
        Click(75);
        Click(50);
        QCOMPARE(int(ScreenState), int(LearnQuestion));
        // Kept in a variable because a grade moves on to another question, and the graded item is
        // compared with this one afterwards.
        const int learned = Db.CurrentItem;
        Key(Qt::Key_Home);  // does not change the item being learned
        QCOMPARE(int(Db.CurrentItem), learned);
        Key(Qt::Key_Return);
        QCOMPARE(int(ScreenState), int(LearnGrade));
        Key(Qt::Key_6);  // no grade
        QCOMPARE(int(ScreenState), int(LearnGrade));
        // NoItem shows that nothing has been graded so far, so the refused key left no trace.
        QCOMPARE(int(LastGradedItem), int(NoItem));
        Key(Qt::Key_4);
        QCOMPARE(int(LastGradedItem), learned);
        QCOMPARE(int(ScreenState), int(LearnQuestion));
        Key(Qt::Key_Right);  // cancel learning: no drill item, straight to Idle
        QCOMPARE(int(ScreenState), int(Idle));
    }

    void AnswerEditsInReviewAreNotKept() {
        Click(75);
        Click(50);
        Click(80);
        Click(62);
        Click(82);
        // Makes sure the review has been reached, since an edit typed in another state would prove
        // nothing about this one.
        QCOMPARE(int(ScreenState), int(LearnReview));
        Type(AnswerEdit, QStringLiteral(" changed"));
        Click(90);
        StopWindow();
        ReopenStore();
        // Element 0 is read back from disk after the window is gone, so an edit that had been
        // saved and merely hidden on screen would still be found.
        QVERIFY(LoadElement(0));
        QCOMPARE(Stored(AnswerText()), QStringLiteral("uno"));
    }

    // Nothing is clicked between the last key and the close, so closing itself has to store the
    // text of the pane being typed in.
    void ClosingWhileTypingKeepsTheText() {
        Type(AnswerEdit, QStringLiteral("!"));
        QTest::keyClick(AnswerEdit, Qt::Key_Return);
        QTest::keyClicks(AnswerEdit, QStringLiteral("a\u00a0b"));
        // In a Qt text document Shift+Return inserts a line separator character and not a new
        // paragraph. Both kinds of break must come out the same in the file.
        QTest::keyClick(AnswerEdit, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(AnswerEdit, QStringLiteral("c"));
        StopWindow();
        ReopenStore();
        QVERIFY(LoadElement(0));
        // Line breaks are stored as CR LF; a non-breaking space stays one.
        QCOMPARE(Stored(AnswerText()), QStringLiteral("uno!\r\na\u00a0b\r\nc"));
    }

    // The due count must not change under a running lesson. The timer signal is raised once while
    // learning and once in Idle, with the same overdue item, and only the second may count it.
    void RecountTimerWaitsUntilLearningEnds() {
        auto* timer = fresh_.window->findChild<QTimer*>(QStringLiteral("RecountTimer"));
        QVERIFY(timer && timer->isActive());
        // Ten minutes, in milliseconds.
        QCOMPARE(timer->interval(), 600000);
        Click(75);
        Click(50);
        Click(80);
        Click(60);  // Bright: the first item is memorized for some days
        Click(81);
        QCOMPARE(int(Db.ItemTable[0].State), int(Memorized));
        // Far enough ahead for the item graded above to be due again.
        const QDate later = QDate::currentDate().addDays(60);
        platform::SetFixedLocalTime({later.year(), later.month(), later.day(), 12, 0, 0});
        Click(50);
        QVERIFY(ScreenState & LearningBit);
        // Raises the timer's signal directly, so the test does not wait for the interval to pass.
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QCOMPARE(int(Db.ToRepeatCount), 0);
        Click(81);
        QCOMPARE(int(ScreenState), int(Idle));
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        // The clock is released before the last checks, so that a failure there does not leave
        // later tests 60 days ahead.
        platform::ClearFixedLocalTime();
        QCOMPARE(int(Db.ToRepeatCount), 1);
        QCOMPARE(int(Db.ItemTable[0].State), int(ToRepeat));
    }

    void SwitchingBetweenQaSizesKeepsTheButtons() {
        RunCommand(IdStatistics + 1);
        // Kept as a pointer to tell whether the button object itself survives. After the third
        // command it is only compared, never followed, as the button may have been deleted.
        QPushButton* next = VisibleButton(72);
        QVERIFY(next);
        RunCommand(IdStatistics + 2);
        QCOMPARE(VisibleButton(72), next);
        RunCommand(IdStatistics);
        QVERIFY(VisibleButton(72) != next);
        QVERIFY(SettingsDirty);
    }

    void ResizesLayTheWindowOutAgainAndKeepTypedText() {
        Type(QuestionEdit, QStringLiteral(" typed"));
        fresh_.window->resize(520, 780);
        // Lets the resize reach the window and the new layout take place before any geometry is
        // read.
        QApplication::processEvents();
        QVERIFY(Metrics.Portrait);
        QCOMPARE(QuestionBox->width(), ClientArea->width() - 4);
        // QRect::right() is x + width - 1, so 1 is added to get the edge: a button at x 10 with
        // width 20 has right() 29 and ends at 30.
        QCOMPARE(VisibleButton(75)->geometry().right() + 1, ButtonRow.X + ButtonRow.Width + 1);
        fresh_.window->resize(900, 500);
        QApplication::processEvents();
        QVERIFY(!Metrics.Portrait);
        // The statistics column starts at 2 and is 24 characters wide. With a CharWidth of 8 it is
        // 192 wide and ends at 194, and the first button starts at 196, which leaves a gap of 2.
        QCOMPARE(StatisticsBox->geometry(), QRect(2, 0, 24 * Metrics.CharWidth, StatisticsBox->height()));
        QCOMPARE(VisibleButton(70)->x(), 24 * Metrics.CharWidth + 4);
        QCOMPARE(QuestionEdit->toPlainText(), QStringLiteral("one typed"));
        QCOMPARE(Stored(QuestionText()), QStringLiteral("one"));  // not committed by a resize
    }

    // At the smallest size, with a long database name and large values, every
    // label stands apart from its value, the name is shortened, and the menu
    // bar shows all its popups.
    void SmallestWindowCutsNothing_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("portrait") << QSize(240, 320);
        QTest::newRow("landscape") << QSize(320, 240);
    }

    void SmallestWindowCutsNothing() {
        QFETCH(QSize, size);
        Db.ItemTable[0].State = Memorized;  // a long status text
        RunCommand(75);
        fresh_.window->resize(size);
        QApplication::processEvents();
        // Called after the layout, so the texts measured below are the ones shown at this size.
        RefreshStatistics();
        for (int i = 0; i < 8; ++i) {
            QLabel* label = i < 3 ? StatisticsLabel[i] : ItemLabel[i - 3];
            QLabel* value = i < 3 ? StatisticsValue[i] : ItemValue[i - 3];
            const QFontMetrics metrics(label->font());
            const int texts = metrics.horizontalAdvance(label->text()) + metrics.horizontalAdvance(value->text());
            // Measured from the left edge of the label to the right edge of its value. Texts of 60
            // and 30 pixels need at least 94, so that 4 stay free between them.
            const int room = value->geometry().right() - label->x();
            QVERIFY2(texts + 4 <= room, qPrintable(label->text() + value->text()));
            QVERIFY(label->geometry().right() <= ClientArea->width());
        }
        QVERIFY(QFontMetrics(SummaryLine[0]->font()).horizontalAdvance(SummaryLine[0]->text()) <= SummaryLine[0]->width());
        const QList<QAction*> popups = MenuBar->actions();
        // The number is checked first, since the loop below would pass over a popup that is not
        // there.
        QCOMPARE(popups.size(), 7);
        for (QAction* popup : popups) {
            const QRect place = MenuBar->actionGeometry(popup);
            QVERIFY2(!place.isEmpty() && place.right() < MenuBar->width(), qPrintable(popup->text()));
        }
        // Every child of the client area lies inside it.
        for (QWidget* child : ClientArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                QVERIFY2(ClientArea->rect().contains(child->geometry()), qPrintable(child->metaObject()->className()));
    }

    void OpenUsesTheFileDialogAndGoesToTheFirstItem() {
        // Moves off the first item, so that finding item 0 after the open means something.
        Click(72);
        Script.Files.push_back(base_ + ".rdb");
        RunCommand(IdOpen);
        QVERIFY(Db.DatabaseOpen);
        QCOMPARE(DatabasePath, base_);
        QCOMPARE(int(Db.CurrentItem), 0);
        QCOMPARE(int(ScreenState), int(Idle));
        // Searched for in the whole list, because its place among the messages does not matter
        // here.
        QVERIFY(std::find(Script.Messages.begin(), Script.Messages.end(), "Open database...") != Script.Messages.end());
        Script.Files.push_back(std::nullopt);
        RunCommand(IdOpen);  // cancelled: the database stays open
        QVERIFY(Db.DatabaseOpen);
        QCOMPARE(DatabasePath, base_);
    }

    void ExportAndImportXmlThroughTheMenus() {
        const std::string xml = fresh_.folder->filePath(QStringLiteral("Documents/copy.xml")).toStdString();
        Script.Files.push_back(xml);
        MenuAction(IdExportXml)->trigger();
        // The export closes the database, and the only button left is the one that carries its
        // name.
        QVERIFY(!Db.DatabaseOpen);
        QCOMPARE(Script.Messages.back(), "Database has been exported into:\r\n" + xml);
        QVERIFY(ButtonCaptions() == QStringList{"deck"});
        // The exported file is fed straight back. The import names its database after the XML
        // file, so copy.xml becomes copy.rdb and the original deck is not touched.
        Script.Files.push_back(xml);
        MenuAction(IdImportXml)->trigger();
        const std::string copy = fresh_.folder->filePath(QStringLiteral("Documents/copy")).toStdString();
        QCOMPARE(Script.Messages.back(), "File has been imported into:\r\n" + copy + ".rdb");
        // No question was asked that the script had no answer for.
        QCOMPARE(Script.Unanswered, 0);
        QVERIFY(OpenDatabase(copy, DatabaseOpenMode::ReadWrite));
        // The index is rebuilt only if it cannot be loaded.
        QVERIFY(LoadIndex() || RebuildIndex());
        QCOMPARE(int(Db.Index.ItemCount), 3);
        // The last item is read, which shows that the order and both texts came through the round
        // trip.
        QVERIFY(LoadElement(2));
        QCOMPARE(Stored(QuestionText()), QStringLiteral("three"));
        QCOMPARE(Stored(AnswerText()), QStringLiteral("tres"));
        CloseDatabase();
    }

    void NewWithCancelledPromptKeepsTheOpenDatabase() {
        Script.Prompts.push_back(std::nullopt);
        RunCommand(IdNew);
        QVERIFY(Db.DatabaseOpen);
        QCOMPARE(DatabasePath, base_);
        // init left the window in Edit mode, so a cancelled prompt keeps the database but does not
        // bring Edit mode back.
        QCOMPARE(int(ScreenState), int(Idle));
    }
};

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
