// "File > Restore backup...": the list of snapshots in real widgets, the
// question, the restore and the reopened database.
#include <QMainWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "app/backups.h"
#include "app/open_commands.h"
#include "learning/screen_modes.h"
#include "modal_helpers.h"
#include "platform/clock.h"
#include "resources/menu_resource.h"
#include "shell/menus.h"
#include "shell/restore_backup_dialog.h"
#include "shell/test_script.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/lifecycle.h"
#include "window_driver.h"

using namespace remnexa;
using namespace remnexa::shell;
using namespace remnexa::shell::testing;
using remnexa::testing::WhenModal;

class RestoreBackupDialogTest : public QObject {
    Q_OBJECT

    FreshWindow fresh_;
    std::string base_;

    void OpenOnDay(int day) {
        platform::SetFixedLocalTime({2026, 12, day, 9, 30, 0});
        OpenRecent(base_);
        QVERIFY(Db.DatabaseOpen);
    }

private slots:
    void init() {
        QVERIFY(fresh_.Start());
        base_ = fresh_.documents + "/deck";
        Script.Prompts.push_back(u"deck");
        RunCommand(IdNew);
        Click(51);
        for (int i = 0; i < 3; ++i) {
            if (i > 0) Click(74);
            Type(QuestionEdit, QStringLiteral("q%1").arg(i));
            Type(AnswerEdit, QStringLiteral("a%1").arg(i));
        }
        CloseCurrent();
        // Day 20: three items; day 21: four.
        OpenOnDay(20);
        Click(51);
        Click(74);
        Type(QuestionEdit, QStringLiteral("q3"));
        Type(AnswerEdit, QStringLiteral("a3"));
        CloseCurrent();
        OpenOnDay(21);
        QCOMPARE(int(Db.Index.ItemCount), 4);
    }

    void cleanup() {
        fresh_.Stop();
        platform::ClearFixedLocalTime();
    }

    void listsTheSnapshotsNewestFirstAndRestoresTheOneChosen() {
        QAction* action = MenuAction(IdRestoreBackup);
        QVERIFY(action);
        QCOMPARE(action->text().remove(QLatin1Char('&')), QStringLiteral("Restore backup..."));
        QVERIFY(action->isEnabled());
        QStringList rows;
        WhenModal([&](QDialog* dialog) {
            auto* window = dynamic_cast<RestoreBackupWindow*>(dialog);
            QVERIFY(window);
            QCOMPARE(window->windowTitle(), QStringLiteral("Restore backup"));
            for (int i = 0; i < window->list()->topLevelItemCount(); ++i)
                rows << window->list()->topLevelItem(i)->text(0) + " " + window->list()->topLevelItem(i)->text(1);
            // The older one, chosen with the keyboard as a user would.
            QTest::keyClick(window->list(), Qt::Key_Down);
            QTest::mouseClick(window->restoreButton(), Qt::LeftButton);
        });
        Script.Answers.push_back(true);
        RunCommand(IdRestoreBackup);
        QCOMPARE(rows, (QStringList{"2026-12-21 09:30:00 4", "2026-12-20 09:30:00 3"}));
        QCOMPARE(Script.Unanswered, 0);
        QVERIFY(std::find(Script.Messages.begin(), Script.Messages.end(),
                          "Restore the backup of 2026-12-20 09:30:00?\r\n\r\nThe database's current files are kept as "
                          "one more backup.") != Script.Messages.end());
        QVERIFY(Db.DatabaseOpen);
        QCOMPARE(int(Db.Index.ItemCount), 3);
        QCOMPARE(ScreenState, uint8_t(Idle));
        // The four items of before the restore are one more snapshot.
        const auto snapshots = ListBackups(base_);
        QCOMPARE(int(snapshots.size()), 3);
        QCOMPARE(snapshots.back().itemCount, 4);
    }

    void cancelOrNoChangesNothing() {
        WhenModal([](QDialog* dialog) {
            QVERIFY(dialog);
            dialog->reject();
        });
        RunCommand(IdRestoreBackup);
        QCOMPARE(int(Db.Index.ItemCount), 4);
        WhenModal([](QDialog* dialog) {
            auto* window = dynamic_cast<RestoreBackupWindow*>(dialog);
            QVERIFY(window);
            QTest::keyClick(window->list(), Qt::Key_End);
            QTest::keyClick(window->list(), Qt::Key_Return);
        });
        Script.Answers.push_back(false);
        RunCommand(IdRestoreBackup);
        QVERIFY(Db.DatabaseOpen);
        QCOMPARE(int(Db.Index.ItemCount), 4);
        QCOMPARE(int(ListBackups(base_).size()), 2);
    }

    void disabledWithoutADatabase() {
        CloseCurrent();
        QVERIFY(!MenuAction(IdRestoreBackup)->isEnabled());
    }
};

QTEST_MAIN(RestoreBackupDialogTest)
#include "restore_backup_dialog_test.moc"
