// What assistive technology reads: every widget that can take the focus, in
// the main window and in every dialog, has an accessible name; a label
// before a field is that field's buddy; the calendar's picture has a text
// alternative that follows the month shown.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "learning/day_numbers.h"
#include "platform/folders.h"
#include "resources/menu_resource.h"
#include "shell/about_box.h"
#include "shell/calendar_dialog.h"
#include "shell/export_range_dialog.h"
#include "shell/fonts_dialog.h"
#include "shell/goto_dialog.h"
#include "shell/keys_help.h"
#include "shell/prompt_dialog.h"
#include "shell/test_script.h"
#include "shell/windows.h"

using namespace remnexa;
using namespace remnexa::shell;

namespace {

// Asks Qt's accessibility interface, not the widget's own property, so a name Qt derives from a
// button's text or a buddy label counts as well. A widget without an interface gives an empty
// name, which Unnamed reports.
QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Every focusable widget of `top` that is shown, with no name.
QStringList Unnamed(QWidget* top) {
    QStringList unnamed;
    // findChildren goes through all levels but leaves out the widget it is called on, hence the
    // prepend. Hidden widgets are skipped below, so a caller has to show the window or dialog
    // first.
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* widget : widgets)
        if (widget->isVisible() && widget->focusPolicy() != Qt::NoFocus && AccessibleName(widget).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 '%2'").arg(widget->metaObject()->className(), widget->objectName());
    return unnamed;
}

// Runs `open`, which shows a modal dialog, and hands the dialog to `look` before closing it.
void WithDialog(const std::function<void()>& open, const std::function<void(QDialog*)>& look) {
    // A modal dialog keeps open() from returning, so the look has to come from a timer that fires
    // inside the dialog's own event loop. The lambda may hold references to these locals because
    // open() returns only once the dialog is gone.
    bool looked = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The dialog may not be up at the first tick; the next one, 10 ms later, tries again.
        if (!dialog || !dialog->isVisible()) return;
        // Stopped before the look, so that a look which runs the event loop is not entered a
        // second time.
        poll.stop();
        look(dialog);
        looked = true;
        dialog->done(QDialog::Rejected);  // the export range ignores reject()
    });
    poll.start();
    open();
    // Without this, a dialog that never came up would pass with nothing checked.
    QVERIFY(looked);
}

}  // namespace

// One main window serves all the tests, so each leaves it in a state the next can use.
class AccessibilityTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    // Made in initTestCase and deleted in cleanupTestCase.
    QMainWindow* window_ = nullptr;

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // Both folders are set before the window is made, so that it starts with the temporary
        // ones.
        platform::SetDocumentsFolder(folder_.path().toStdString());
        platform::SetConfigFolder(folder_.filePath(QStringLiteral("config")).toStdString());
        Script.Enabled = true;
        window_ = CreateMainWindow();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        // The name has to be queued before the command that asks for it.
        Script.Prompts.push_back(u"named");
        RunCommand(IdNew);
    }

    void cleanupTestCase() {
        CloseMainWindow();
        delete window_;
    }

    void TheMainWindowNamesEveryFocusableWidget() {
        // Only visible widgets are looked at, so the check is repeated after each change of
        // screen.
        QCOMPARE(Unnamed(window_), QStringList());  // Idle
        RunCommand(51);
        QCOMPARE(Unnamed(window_), QStringList());  // Editing
        QCOMPARE(AccessibleName(QuestionEdit), QStringLiteral("Question"));
        QCOMPARE(AccessibleName(AnswerEdit), QStringLiteral("Answer"));
        RunCommand(IdHtml);
        QCOMPARE(Unnamed(window_), QStringList());  // the HTML views
        RunCommand(IdHtml);
        RunCommand(75);
    }

    void EveryDialogNamesItsFieldsAndLinksItsLabels() {
        // A label counts as a field's label when its text ends in a colon. A failed QVERIFY2
        // leaves only this lambda: the test is marked as failed, but the caller goes on to its
        // next line.
        auto check = [](QDialog* dialog) {
            QCOMPARE(Unnamed(dialog), QStringList());
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->text().endsWith(':'))
                    QVERIFY2(label->buddy(), qPrintable(label->text() + QStringLiteral(" has no field")));
        };
        WithDialog([] { GoToDialog(MainWindow, 1); }, [&](QDialog* dialog) {
            check(dialog);
            QCOMPARE(AccessibleName(dialog->findChild<QLineEdit*>()), QStringLiteral("Item"));
        });
        WithDialog([] {
            // The prompt needs somewhere to put its text; the dialog is rejected, so nothing reads
            // it afterwards.
            std::u16string text;
            RunPromptDialog("Find what", text);
        }, [&](QDialog* dialog) {
            check(dialog);
            QCOMPARE(AccessibleName(dialog->findChild<QLineEdit*>()), QStringLiteral("Find what"));
        });
        WithDialog([] {
            uint16_t from = 1, to = 1;
            ExportRangeDialog(MainWindow, 1, from, to);
        }, check);
        WithDialog([] { FontsDialog(MainWindow, {QStringLiteral("Sans")}); }, [&](QDialog* dialog) {
            check(dialog);
            QCOMPARE(AccessibleName(dialog->findChild<QListWidget*>()), QStringLiteral("Font name"));
        });
        WithDialog([] { RunAboutBox(); }, check);
        WithDialog([] { RunKeysHelp(MainWindow); }, check);
        WithDialog([] { CalendarDialog(MainWindow); }, check);
    }

    void TheCalendarPictureHasATextThatFollowsTheMonth() {
        CalendarWindow calendar(MainWindow);
        // Kept from before the click, to compare with the text of the following month.
        const QString shown = calendar.accessibleDescription();
        QVERIFY2(shown.contains(QStringLiteral("Repetitions due")), qPrintable(shown));
        QCOMPARE(AccessibleName(calendar.findChild<QPushButton*>(QStringLiteral("control4"))),
                 QStringLiteral("Previous month"));
        QTest::mouseClick(calendar.findChild<QPushButton*>(QStringLiteral("control5")), Qt::LeftButton);
        // Needed beside the next check, which would also hold if the text were the same for every
        // month.
        QVERIFY(calendar.accessibleDescription() != shown);
        // One click on control5 from the current month must give the text of the month after it.
        QCOMPARE(calendar.accessibleDescription(), CalendarText(NextMonth(FirstDayOfMonth(Today()))));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
