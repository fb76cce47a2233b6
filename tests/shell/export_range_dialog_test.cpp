/*
 * Works the export range dialog through its real controls and checks the two 16-bit numbers it
 * hands back by reference. Each test first gives WhenModal a function that acts as the user, then
 * makes the blocking ExportRangeDialog call; that function must press OK, since the call returns
 * only once the dialog has ended. What it reads from the controls goes into captured locals,
 * because the controls are used only while the dialog is up.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "shell/dialog_builder.h"
#include "shell/export_range_dialog.h"
#include "shell/number_field.h"
#include "tests/shell/modal_helpers.h"

using namespace remnexa;
using namespace remnexa::shell;
using remnexa::testing::WhenModal;

namespace {

QLineEdit* Field(QDialog* dialog, uint16_t id) { return shell::DialogControlOf<QLineEdit>(*dialog, id); }

// Empties the field with keys before typing, so an empty text leaves it blank. Key presses, unlike
// setText, pass the field's input checks, which the rows with letters depend on.
void Retype(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

void ClickStart(QDialog* dialog) {
    QTest::mouseClick(shell::DialogControlOf<QPushButton>(*dialog, IdOk), Qt::LeftButton);
}

}  // namespace

class ExportRangeDialogTest : public QObject {
    Q_OBJECT

private slots:
    void startTakesTheWholeDatabaseUntouched() {
        QString caption, from, to;
        // A failing QVERIFY or QCOMPARE in here returns from this function only; the test body
        // goes on after the modal call.
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            caption = dialog->windowTitle();
            from = Field(dialog, ExportFromId)->text();
            to = Field(dialog, ExportToId)->text();
            ClickStart(dialog);
        });
        // Both start at 9, which is neither expected result, so a call that left them unwritten
        // would fail below.
        uint16_t chosenFrom = 9, chosenTo = 9;
        ExportRangeDialog(nullptr, 50, chosenFrom, chosenTo);
        QCOMPARE(caption, QStringLiteral("Export Q&A"));
        QCOMPARE(from, QStringLiteral("1"));
        QCOMPARE(to, QStringLiteral("50"));
        QCOMPARE(chosenFrom, uint16_t(1));
        QCOMPARE(chosenTo, uint16_t(50));
    }

    void arrowsStayInOneToItemCountButTypedNumbersDoNot() {
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            auto* fromSpin = shell::DialogControlOf<UpDownControl>(*dialog, ExportFromSpinId);
            auto* toSpin = shell::DialogControlOf<UpDownControl>(*dialog, ExportToSpinId);
            fromSpin->Step(-1);  // already at the lower bound
            QCOMPARE(Field(dialog, ExportFromId)->text(), QStringLiteral("1"));
            toSpin->Step(1);     // already at the upper bound
            QCOMPARE(Field(dialog, ExportToId)->text(), QStringLiteral("20"));
            // The Down key in the number field steps it like the spin arrow, from 20 to 19.
            QTest::keyClick(Field(dialog, ExportToId), Qt::Key_Down);
            QCOMPARE(Field(dialog, ExportToId)->text(), QStringLiteral("19"));
            Retype(Field(dialog, ExportFromId), "300");
            // 300 does not become 299: with 20 items the expected 19 is the upper bound 20 less
            // this one step.
            fromSpin->Step(-1);  // an arrow brings a number outside the range back into it
            QCOMPARE(Field(dialog, ExportFromId)->text(), QStringLiteral("19"));
            // Typed again because the arrow replaced it. OK then takes 300 as it stands, though
            // there are 20 items and the end of the range is 19.
            Retype(Field(dialog, ExportFromId), "300");
            ClickStart(dialog);
        });
        uint16_t from = 0, to = 0;
        ExportRangeDialog(nullptr, 20, from, to);
        QCOMPARE(from, uint16_t(300));
        QCOMPARE(to, uint16_t(19));
    }

    void fieldsAreReadAsSixteenBitNumbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("read");
        QTest::newRow("empty reads 0") << "" << 0;
        QTest::newRow("letters refused") << "x7" << 7;
        QTest::newRow("largest") << "65535" << 65535;
        // Cut to 16 bits, 65537 would read 1, so this row tells limiting from wrapping round.
        QTest::newRow("above 16 bits reads the largest") << "65537" << 65535;
        QTest::newRow("above 32 bits reads the largest") << "123456789012" << 65535;
    }

    void fieldsAreReadAsSixteenBitNumbers() {
        QFETCH(QString, typed);
        QFETCH(int, read);
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            Retype(Field(dialog, ExportToId), typed);
            ClickStart(dialog);
        });
        uint16_t from = 0, to = 0;
        ExportRangeDialog(nullptr, 10, from, to);
        QCOMPARE(int(to), read);
    }

    void escapeAndCloseDoNotEndTheDialog() {
        bool openAfterEscape = false, openAfterClose = false;
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            QTest::keyClick(Field(dialog, ExportFromId), Qt::Key_Escape);
            openAfterEscape = dialog->isVisible();
            dialog->close();
            openAfterClose = dialog->isVisible();
            // Typing still has to work after Escape and close, and OK is what finally ends the
            // dialog.
            Retype(Field(dialog, ExportFromId), "3");
            ClickStart(dialog);
        });
        uint16_t from = 0, to = 0;
        ExportRangeDialog(nullptr, 10, from, to);
        QVERIFY(openAfterEscape);
        QVERIFY(openAfterClose);
        QCOMPARE(from, uint16_t(3));
        QCOMPARE(to, uint16_t(10));
    }
};

QTEST_MAIN(ExportRangeDialogTest)
#include "export_range_dialog_test.moc"
