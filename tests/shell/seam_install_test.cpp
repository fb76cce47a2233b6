// The window's side of the screen seam: typed text is committed before every
// command whatever has the focus, the ticked Mode item follows ScreenState,
// and a found text is selected in its pane when the panes are shown again.
#include <QtTest>

#include "learning/screen_modes.h"
#include "resources/menu_resource.h"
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

// Drives the real main window with clicks, keys and menu items, then checks the panes and the
// shared Db and ScreenState. Before a test, init makes a database with the items one/uno and
// two/dos and leaves item 0 open for editing, and the tests rely on that start. The typed-text
// test combines a place for the focus with a command that must commit the text, and the data table
// carries both as ints. It then closes the window and reads the item back from disk.
enum Focus { TypedPane, OtherPane, Window, ModeButton };
// The first two move on to the next item with the database open; the last two close it, from the
// menu or with the window.
enum Command { NextButton, RightKey, CloseItem, CloseWindow };

}  // namespace

class SeamInstallTest : public QObject {
    Q_OBJECT

    FreshWindow fresh_;
    // Path of the database without an extension. Its last part must match the name queued for the
    // prompt in init.
    std::string base_;

private slots:
    void init() {
        QVERIFY(fresh_.Start());
        base_ = fresh_.documents + "/deck";
        Script.Prompts.push_back(u"deck");
        RunCommand(IdNew);
        QVERIFY(Db.DatabaseOpen);
        Click(51);
        Type(QuestionEdit, QStringLiteral("one"));
        Type(AnswerEdit, QStringLiteral("uno"));
        Click(74);
        Type(QuestionEdit, QStringLiteral("two"));
        Type(AnswerEdit, QStringLiteral("dos"));
        // Goes back from the second item to the first, so the tests have a next item to move to.
        Click(70);
        QCOMPARE(int(Db.CurrentItem), 0);
        QCOMPARE(int(ScreenState), int(Editing));
    }

    void cleanup() {
        fresh_.Stop();
    }

    // The four rows use each focus place once and each command once, and two rows type into each
    // pane.
    void TypedTextIsStoredWhateverHasTheFocus_data() {
        QTest::addColumn<bool>("question");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("command");
        QTest::newRow("Next button, the typed pane has the focus") << true << int(TypedPane) << int(NextButton);
        QTest::newRow("Right key, the window has the focus") << false << int(Window) << int(RightKey);
        QTest::newRow("Close, a mode button has the focus") << true << int(ModeButton) << int(CloseItem);
        QTest::newRow("window closed, the other pane has the focus") << false << int(OtherPane) << int(CloseWindow);
    }

    void TypedTextIsStoredWhateverHasTheFocus() {
        QFETCH(bool, question);
        QFETCH(int, focus);
        QFETCH(int, command);
        QPlainTextEdit* typed = question ? QuestionEdit : AnswerEdit;
        QPlainTextEdit* other = question ? AnswerEdit : QuestionEdit;
        // The keys reach the pane without moving the focus, so no focus change commits them.
        QWidget* focused = focus == TypedPane ? static_cast<QWidget*>(typed)
                           : focus == OtherPane ? static_cast<QWidget*>(other)
                           : focus == Window    ? ClientArea
                                                : VisibleButton(72);
        QVERIFY(focused);
        focused->setFocus(Qt::OtherFocusReason);
        // Without this check a refused focus would go unnoticed and the row would test a different
        // case.
        QVERIFY(focused->hasFocus());
        QTest::keyClicks(typed, QStringLiteral(" typed"));
        // The flag still being set shows that nothing has committed the text before the command
        // runs.
        QVERIFY(typed->document()->isModified());
        // Read from the pane and not spelled out, because the cursor decides where the new text
        // lands.
        const QString expected = typed->toPlainText();
        QVERIFY(focused->hasFocus());

        switch (command) {
        case NextButton: VisibleButton(72)->click(); break;  // a click that takes no focus
        case RightKey: QTest::keyClick(ClientArea, Qt::Key_Right); break;
        case CloseItem: MenuAction(IdClose)->trigger(); break;
        case CloseWindow: fresh_.window->close(); break;
        }
        if (command == NextButton || command == RightKey) QCOMPARE(int(Db.CurrentItem), 1);
        fresh_.window->close();
        delete fresh_.window;
        // Cleared because the window is already deleted and cleanup still calls Stop on the same
        // object.
        fresh_.window = nullptr;
        QVERIFY(!Db.DatabaseOpen);

        // Reopening and loading from the files proves that the text was written and not just kept
        // in memory. The index is loaded before the element.
        QVERIFY(OpenDatabase(base_, DatabaseOpenMode::ReadWrite));
        QVERIFY(LoadIndex());
        QVERIFY(LoadElement(0));
        QCOMPARE(Stored(question ? QuestionText() : AnswerText()), expected);
        // The pane that wasn't typed into must keep its text from init, so a commit to the wrong
        // side fails here.
        QCOMPARE(Stored(question ? AnswerText() : QuestionText()), question ? QStringLiteral("uno") : QStringLiteral("one"));
    }

    void ModeItemTickFollowsTheScreenState() {
        // Joins both ticks in one string, so a single comparison also catches both items being
        // ticked ("LearnEdit") or neither.
        auto ticks = [] {
            return QString(MenuAction(IdLearn)->isChecked() ? "Learn" : "") +
                   (MenuAction(IdEdit)->isChecked() ? "Edit" : "");
        };
        QCOMPARE(ticks(), QStringLiteral("Edit"));
        Click(75);
        QCOMPARE(ticks(), QString());
        Click(50);
        QCOMPARE(int(ScreenState), int(LearnQuestion));
        QCOMPARE(ticks(), QStringLiteral("Learn"));
        Click(80);
        Click(62);  // graded: the next question
        QCOMPARE(ticks(), QStringLiteral("Learn"));
        Click(82);
        QCOMPARE(int(ScreenState), int(LearnReview));
        QCOMPARE(ticks(), QStringLiteral("Learn"));
        MenuAction(IdEdit)->trigger();
        QCOMPARE(ticks(), QStringLiteral("Edit"));
        MenuAction(IdClose)->trigger();
        QCOMPARE(ticks(), QString());
    }

    // The found text's place counts the stored line breaks as two units; the
    // pane holds one.
    void FoundTextIsSelectedInItsPane() {
        Click(74);
        Type(QuestionEdit, QStringLiteral("three"));
        Type(AnswerEdit, QStringLiteral("first line"));
        // "first line" has 10 characters, so "second" starts at 12 in the stored text but at 11 in
        // the pane. Without the conversion the selection would be "econd ".
        QTest::keyClick(AnswerEdit, Qt::Key_Return);
        QTest::keyClicks(AnswerEdit, QStringLiteral("second line"));
        Click(70);
        Script.Prompts.push_back(u"second");
        MenuAction(IdFind)->trigger();
        QCOMPARE(int(Db.CurrentItem), 2);
        QVERIFY(AnswerEdit->hasFocus());
        QCOMPARE(AnswerEdit->textCursor().selectedText(), QStringLiteral("second"));
        // The pending selection must be used up, or it could be applied again later.
        QVERIFY(!PendingSelection);
        // "wo" occurs just in "two", the question of item 1. That item lies before the current one
        // and the focus is in the answer pane, so both have to change.
        Script.Prompts.push_back(u"wo");
        MenuAction(IdFind)->trigger();
        QCOMPARE(int(Db.CurrentItem), 1);
        QVERIFY(QuestionEdit->hasFocus());
        QCOMPARE(QuestionEdit->textCursor().selectedText(), QStringLiteral("wo"));
    }
};

QTEST_MAIN(SeamInstallTest)
#include "seam_install_test.moc"
