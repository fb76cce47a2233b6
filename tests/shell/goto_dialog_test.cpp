/*
 * Works the dialog that asks for an item number and checks what GoToDialog returns: the typed
 * number after OK or Enter, and -1 when the dialog is left another way. As the call blocks, each
 * test first registers with WhenModal the function that types and ends the dialog, then calls it
 * and compares the result.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "shell/dialog_builder.h"
#include "shell/goto_dialog.h"
#include "tests/shell/modal_helpers.h"

using namespace remnexa;
using namespace remnexa::shell;
using remnexa::testing::WhenModal;

class GoToDialogTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithTheNumberGivenAndSelectsIt() {
        QString shown;
        bool selected = false;
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Go to"));
            auto* field = shell::DialogControlOf<QLineEdit>(*dialog, GoToFieldId);
            shown = field->text();
            // With the whole number selected, the first key typed replaces it instead of adding to
            // it.
            selected = field->selectedText() == field->text();
            dialog->reject();
        });
        GoToDialog(nullptr, 17);
        QCOMPARE(shown, QStringLiteral("17"));
        QVERIFY(selected);
    }

    void returnsWhatIsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pressEnter");
        QTest::addColumn<long>("result");
        QTest::newRow("number, OK") << "42" << false << 42L;
        QTest::newRow("number, Enter") << "7" << true << 7L;
        QTest::newRow("letters are refused") << "1a2b" << false << 12L;
        // An accepted empty field gives 0, which keeps it apart from the -1 of a cancelled dialog.
        QTest::newRow("empty field reads 0") << "" << false << 0L;
        QTest::newRow("zero") << "0" << false << 0L;
        // 4294967295 is the largest 32-bit number. The result type has to be wider than 32 bits,
        // or this value could not be told from -1.
        QTest::newRow("beyond 32 bits reads the largest") << "99999999999" << false << 4294967295L;
    }

    void returnsWhatIsTyped() {
        QFETCH(QString, typed);
        QFETCH(bool, pressEnter);
        QFETCH(long, result);
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            auto* field = shell::DialogControlOf<QLineEdit>(*dialog, GoToFieldId);
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, typed);
            // Enter is pressed in the field itself, so it has to reach the dialog as OK.
            if (pressEnter)
                QTest::keyClick(field, Qt::Key_Return);
            else
                QTest::mouseClick(shell::DialogControlOf<QPushButton>(*dialog, IdOk), Qt::LeftButton);
        });
        QCOMPARE(GoToDialog(nullptr, 3), result);
    }

    void cancelEscapeAndCloseGiveMinusOne_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close") << 2;
    }

    void cancelEscapeAndCloseGiveMinusOne() {
        QFETCH(int, way);
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            auto* field = shell::DialogControlOf<QLineEdit>(*dialog, GoToFieldId);
            // A number is typed first, so that -1 shows it was thrown away and not merely that the
            // field was untouched.
            QTest::keyClicks(field, "5");
            if (way == 0) QTest::mouseClick(shell::DialogControlOf<QPushButton>(*dialog, IdCancel), Qt::LeftButton);
            if (way == 1) QTest::keyClick(field, Qt::Key_Escape);
            if (way == 2) dialog->close();
        });
        QCOMPARE(GoToDialog(nullptr, 1), -1L);
    }
};

QTEST_MAIN(GoToDialogTest)
#include "goto_dialog_test.moc"
