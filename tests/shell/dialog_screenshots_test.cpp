// Pictures of the dialogs, and a check that none of their texts is clipped.
//
// With REMNEXA_SCREENSHOTS set to a folder, writes calendar.png,
// fonts_dialog.png, goto_dialog.png, export_qa_dialog.png and busy_box.png
// there; `make screenshots` runs it as
//   REMNEXA_SCREENSHOTS=build/screenshots build/bin/shell_dialog_screenshots_test
#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include "learning/day_numbers.h"
#include "platform/clock.h"
#include "shell/busy_box.h"
#include "shell/calendar_dialog.h"
#include "shell/export_range_dialog.h"
#include "shell/fonts_dialog.h"
#include "shell/goto_dialog.h"
#include "store/database.h"
#include "store/settings_file.h"
#include "tests/shell/modal_helpers.h"

using namespace remnexa;
using namespace remnexa::shell;
using remnexa::testing::WhenModal;

namespace {

// Does nothing unless REMNEXA_SCREENSHOTS is set, so a normal test run writes no files. The folder
// is created if needed, and a picture that cannot be written fails the test with its path.
void Save(QWidget* widget, const char* name) {
    const QByteArray folder = qgetenv("REMNEXA_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    const QString path = QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name));
    QVERIFY2(widget->grab().save(path), qPrintable(path));
}

// Every text of the dialog fits its control, and every control the dialog.
void CheckNothingClipped(QWidget* dialog) {
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        // findChildren also returns nested widgets. Geometry is relative to the parent, so it can
        // be compared with the dialog's rectangle for direct children only.
        if (!child->isVisibleTo(dialog) || child->parentWidget() != dialog) continue;
        QVERIFY2(dialog->rect().contains(child->geometry()), qPrintable(child->objectName()));
        QString text;
        int room = child->width();
        if (auto* label = qobject_cast<QLabel*>(child)) text = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(child)) {
            text = button->text();
            // The text does not get the whole width: a control 100 wide leaves 94 for the text of
            // a push button and 80 for that of another button.
            room = child->width() - (button->inherits("QPushButton") ? 6 : 20);  // frame, or box and gap
        }
        // Controls other than labels and buttons never get a text here, so just their position is
        // checked.
        if (text.isEmpty()) continue;
        QVERIFY2(child->fontMetrics().horizontalAdvance(text) <= room, qPrintable(text));
        QVERIFY2(child->fontMetrics().height() <= child->height(), qPrintable(text));
    }
}

// Fills count slots from next on and moves next past them, so that calls can follow one another.
// An item last repeated 4 days before day, with an interval of 4, falls due on day: for 2 March
// the last repetition is 26 February. The day number must be at least 4.
void AddDue(int& next, int count, DayNumber day) {
    for (int i = 0; i < count; ++i, ++next) {
        Db.ItemTable[next] = ItemRecord{};
        Db.ItemTable[next].Interval = 4;
        Db.ItemTable[next].LastRepetition = static_cast<uint16_t>(day - 4);
        Db.ItemTable[next].State = Memorized;
    }
    Db.Index.ItemCount = static_cast<uint16_t>(next);
}

}  // namespace

// The dialog calls block until their dialog closes. Each test therefore hands WhenModal a callback
// first, and that callback has to end with accept or reject, or the call would not return. The
// busy box is not modal and is shown, checked and hidden in turn.
class DialogScreenshotsTest : public QObject {
    Q_OBJECT

private slots:
    void calendar() {
        // A fixed date makes the calendar picture the same on each run.
        platform::SetFixedLocalTime({2007, 3, 14, 9, 0, 0});
        int next = 0;
        // The five groups fill slots 0 to 254, 255 items in all. Two of the days lie before the
        // fixed 14 March and three after it.
        AddDue(next, 12, DayFromDate(2007, 3, 2));
        AddDue(next, 45, DayFromDate(2007, 3, 8));
        AddDue(next, 75, DayFromDate(2007, 3, 15));
        AddDue(next, 120, DayFromDate(2007, 3, 21));
        AddDue(next, 3, DayFromDate(2007, 3, 31));
        WhenModal([](QDialog* dialog) {
            QVERIFY(dialog);
            CheckNothingClipped(dialog);
            Save(dialog, "calendar.png");
            dialog->accept();
        });
        CalendarDialog(nullptr);
        platform::ClearFixedLocalTime();
        // The table is global, so the count goes back to 0 and later tests see no items.
        Db.Index.ItemCount = 0;
    }

    void fonts() {
        WhenModal([](QDialog* dialog) {
            QVERIFY(dialog);
            CheckNothingClipped(dialog);
            Save(dialog, "fonts_dialog.png");
            dialog->reject();
        });
        QuestionFont = FontRecord{};
        // The font names are passed in, so the list does not depend on what is installed on the
        // machine.
        FontsDialog(nullptr, {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Tahoma", "Liberation Sans",
                              "Noto Sans", "Courier New", "Arial", "Arial Black"});
    }

    void goTo() {
        WhenModal([](QDialog* dialog) {
            QVERIFY(dialog);
            CheckNothingClipped(dialog);
            Save(dialog, "goto_dialog.png");
            dialog->reject();
        });
        GoToDialog(nullptr, 128);
    }

    void exportQa() {
        WhenModal([](QDialog* dialog) {
            QVERIFY(dialog);
            CheckNothingClipped(dialog);
            Save(dialog, "export_qa_dialog.png");
            dialog->accept();
        });
        // The call needs somewhere to put the chosen range. The test is about the look of the
        // dialog and does not read it.
        uint16_t from = 0, to = 0;
        ExportRangeDialog(nullptr, 1250, from, to);
    }

    void busyBox() {
        shell::ShowBusyWindow();
        shell::SetBusyWindowStatus("Question: 120  -  Answer: 119");
        // The box must exist before it is dereferenced below.
        QVERIFY(shell::BusyBox);
        CheckNothingClipped(shell::BusyBox);
        Save(shell::BusyBox, "busy_box.png");
        shell::HideBusyWindow();
    }
};

QTEST_MAIN(DialogScreenshotsTest)
#include "dialog_screenshots_test.moc"
