// Edit > Undo grade and Ctrl+Z in the real main window: greyed until a grade
// is given, taking the grades back in turn, asking the item again, and left
// to the panes' own undo while editing.
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "learning/screen_modes.h"
#include "resources/menu_resource.h"
#include "shell/menus.h"
#include "shell/test_script.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/lifecycle.h"
#include "window_driver.h"

using namespace remnexa;
using namespace remnexa::shell;
using namespace remnexa::shell::testing;

namespace {

// A key typed to whatever has the keyboard focus in the window.
void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

uint8_t StateOf(int item) { return Db.ItemTable[item].State; }

}  // namespace

class UndoGradeWindowTest : public QObject {
    Q_OBJECT

    FreshWindow fresh_;
    QMainWindow* window_ = nullptr;

    // A new database "deck" with two items typed in, back in Idle.
    bool TwoItems() {
        Script.Prompts.push_back(u"deck");
        MenuAction(IdNew)->trigger();
        if (!Db.DatabaseOpen) return false;
        Click(51);
        Type(QuestionEdit, QStringLiteral("dog"));
        Type(AnswerEdit, QStringLiteral("Hund"));
        Click(74);
        Type(QuestionEdit, QStringLiteral("cat"));
        Type(AnswerEdit, QStringLiteral("Katze"));
        Click(75);
        return !QTest::currentTestFailed() && Db.Index.ItemCount == 2 && ScreenState == Idle;
    }

private slots:
    void init() {
        QVERIFY(fresh_.Start());
        window_ = fresh_.window;
    }

    void cleanup() {
        fresh_.Stop();
        window_ = nullptr;
    }

    // The item sits in the Edit popup of the menu bar after "Undo", with its
    // shortcut; the panes' context menu keeps the device's Edit popup.
    void TheEditMenuOffersUndoGrade() {
        QMenu* edit = window_->menuBar()->findChild<QMenu*>(QStringLiteral("Popup%1").arg(int(IdEditPopupButton)));
        QVERIFY(edit);
        QStringList texts;
        for (QAction* action : edit->actions()) texts << action->text();
        QCOMPARE(texts.mid(0, 2), (QStringList{"&Undo", "Undo &grade"}));
        QCOMPARE(MenuAction(IdUndoGrade)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QVERIFY(!Enabled(IdUndoGrade));
    }

    void CtrlZAndTheMenuTakeTheGradesBackInTurn() {
        QVERIFY(TwoItems());
        Click(50);
        QCOMPARE(int(ScreenState), int(LearnQuestion));
        QVERIFY(!Enabled(IdUndoGrade));  // nothing graded yet
        KeyToFocus(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(int(ScreenState), int(LearnQuestion));

        Key(Qt::Key_Return);
        Click(60);  // "Bright" on dog
        QCOMPARE(int(Db.CurrentItem), 1);
        QVERIFY(Enabled(IdUndoGrade));
        Key(Qt::Key_Return);
        Key(Qt::Key_4);  // "Good" on cat: the cycle ends
        QCOMPARE(Script.Messages.back(), std::string("No more items!"));
        QCOMPARE(int(ScreenState), int(Idle));
        QVERIFY(Enabled(IdUndoGrade));

        // Ctrl+Z wherever the focus is: cat is asked again.
        KeyToFocus(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(int(ScreenState), int(LearnQuestion));
        QCOMPARE(int(Db.CurrentItem), 1);
        QCOMPARE(int(StateOf(1)), int(Pending));
        QCOMPARE(Stored(QuestionText()), QStringLiteral("cat"));
        QCOMPARE(QuestionEdit->toPlainText(), QStringLiteral("cat"));
        QVERIFY(AnswerEdit->toPlainText().isEmpty());
        QCOMPARE(ButtonCaptions(), (QStringList{"Show answer", "Cancel", "Last"}));
        QVERIFY(MenuAction(IdLearn)->isChecked());

        // The menu item: dog is asked again, and nothing is left to take back.
        MenuAction(IdUndoGrade)->trigger();
        QCOMPARE(int(Db.CurrentItem), 0);
        QCOMPARE(int(StateOf(0)), int(Pending));
        QCOMPARE(int(Db.MemorizedCount), 0);
        QVERIFY(!Enabled(IdUndoGrade));
        KeyToFocus(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(int(Db.CurrentItem), 0);
        QCOMPARE(int(ScreenState), int(LearnQuestion));
    }

    // In Edit mode Ctrl+Z belongs to the pane: the grade stays.
    void EditingKeepsCtrlZForThePanes() {
        QVERIFY(TwoItems());
        Click(50);
        Key(Qt::Key_Return);
        Key(Qt::Key_5);
        QCOMPARE(int(StateOf(0)), int(Memorized));
        MenuAction(IdEdit)->trigger();
        QCOMPARE(int(ScreenState), int(Editing));
        QVERIFY(!Enabled(IdUndoGrade));
        Type(QuestionEdit, QStringLiteral("x"));
        const QString typed = QuestionEdit->toPlainText();
        KeyToFocus(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(QuestionEdit->toPlainText() != typed);  // the typing was undone
        QCOMPARE(int(StateOf(0)), int(Memorized));
        // Back in Learn mode the grade can still be taken back.
        MenuAction(IdLearn)->trigger();
        QVERIFY(Enabled(IdUndoGrade));
    }

    // Another database (here the same one opened again) starts with nothing to take back.
    void ANewOpenClearsTheGrades() {
        QVERIFY(TwoItems());
        Click(50);
        Key(Qt::Key_Return);
        Key(Qt::Key_5);
        QVERIFY(Enabled(IdUndoGrade));
        MenuAction(IdClose)->trigger();
        QVERIFY(!Enabled(IdUndoGrade));
        MenuAction(IdRecent1)->trigger();
        QVERIFY(Db.DatabaseOpen);
        QVERIFY(!Enabled(IdUndoGrade));
    }
};

QTEST_MAIN(UndoGradeWindowTest)
#include "undo_grade_window_test.moc"
