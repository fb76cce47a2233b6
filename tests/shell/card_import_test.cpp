// "File > Import/Export > Import Card package (.cards)..." in a real window:
// a generated package added to the open database, imported into a new one,
// and cancelled in its preview; the preview dialog itself with its rows.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "exchange/card_package.h"
#include "learning/screen_modes.h"
#include "modal_helpers.h"
#include "resources/menu_resource.h"
#include "shell/import_preview_dialog.h"
#include "shell/test_script.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "window_driver.h"

using namespace remnexa;
using namespace remnexa::shell;
using namespace remnexa::shell::testing;

// init and cleanup run around each test, so each has its own started window and makes its own
// package and databases.
class CardImportTest : public QObject {
    Q_OBJECT

    FreshWindow fresh_;
    // Copied from fresh_ once it has started; MakePackage and Items depend on it for their paths.
    std::string documents_;

    // A package of two both-ways cards (one learned) and a cloze card.
    std::string MakePackage() {
        const std::string xml = documents_ + "/words.xml", package = documents_ + "/words.cards";
        // Fact f has two cards: 2.1 asks Katze and expects cat, 2.2 asks the other way round. Only
        // 2.1 has a grade of 4 and repetitions, so it alone counts as learned. The card of fact z
        // is the one the import leaves out. The stream is a temporary, closed at the end of the
        // statement, so the file is complete before the script reads it.
        std::ofstream(xml) << "<openSM2sync><log type=\"16\" o_id=\"f\"><f>Katze</f><b>cat</b></log>"
                              "<log type=\"16\" o_id=\"z\"><text>[x]</text></log>"
                              "<log type=\"6\" card_t=\"2\" fact=\"f\" fact_v=\"2.1\" gr=\"4\" e=\"2.7\" rt_rp=\"3\" "
                              "l_rp=\"1700000000\" n_rp=\"1700500000\"/>"
                              "<log type=\"6\" card_t=\"2\" fact=\"f\" fact_v=\"2.2\" gr=\"-1\"/>"
                              "<log type=\"6\" card_t=\"5\" fact=\"z\" fact_v=\"5.1\" gr=\"-1\"/></openSM2sync>";
        // The script is found from the path of this source file, so the source tree has to be in
        // place when the test runs.
        std::string script = __FILE__;
        script = script.substr(0, script.rfind('/')) + "/../exchange/make_cards.py";
        const std::string command = "python3 '" + script + "' package '" + package + "' '" + xml + "'";
        // Ends the whole program, since no later check means anything without the package.
        if (std::system(command.c_str()) != 0) qFatal("cannot make %s", package.c_str());
        return package;
    }

    // The items of the database `base` as "question/answer" lines.
    QStringList Items(const std::string& base) {
        // Works through the same global Db as the window and leaves it closed. A database that
        // won't open gives a one-line list, so the comparison fails with a readable text.
        QStringList items;
        if (!OpenDatabase(base, DatabaseOpenMode::ReadWrite)) return {"cannot open"};
        // The item count below comes from the index, so it is rebuilt when it can't be loaded.
        if (!LoadIndex()) RebuildIndex();
        for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) {
            // Loads the item that QuestionText and AnswerText then read, so it has to come first.
            LoadElement(static_cast<int16_t>(i));
            items << Stored(QuestionText()) + "/" + Stored(AnswerText());
        }
        CloseDatabase();
        return items;
    }

private slots:
    void init() {
        QVERIFY(fresh_.Start());
        documents_ = fresh_.documents;
    }

    void cleanup() {
        fresh_.Stop();
    }

    void TheCommandIsInTheFileMenu() {
        QAction* action = MenuAction(IdImportCards);
        QVERIFY(action && action->isEnabled());
        QCOMPARE(action->text().remove('&'), QStringLiteral("Import Card package (.cards)..."));
        // The submenu is found as the action's parent, so the action has to be owned by the menu
        // that shows it.
        QMenu* import = qobject_cast<QMenu*>(action->parent());
        QVERIFY(import);
        QCOMPARE(import->title().remove('&'), QStringLiteral("Import/Export"));
    }

    void APackageIsAddedToTheOpenDatabase() {
        // One item of its own goes in first, to show that the import adds to the database and
        // keeps what is there.
        Script.Prompts.push_back(u"deck");
        RunCommand(IdNew);
        Click(51);
        Type(QuestionEdit, "old");
        Type(AnswerEdit, "item");
        Click(70);
        const std::string package = MakePackage();
        // The first answer accepts appending to the open database, the second accepts the preview.
        Script.Answers = {true, true};
        Script.Files.push_back(package);
        // Drops the messages from making the database, so that front() below is the first question
        // of the import.
        Script.Messages.clear();
        MenuAction(IdImportCards)->trigger();
        QCOMPARE(Script.Messages.front(), "Append to currently opened database?\r\n" + documents_ + "/deck.rdb");
        QVERIFY(std::find(Script.Messages.begin(), Script.Messages.end(), "Import Card package (.cards)") !=
                Script.Messages.end());
        QVERIFY(Script.Messages.back().starts_with("File has been imported into:\r\n" + documents_ +
                                                   "/deck.rdb\r\n\r\n1 card(s) were not imported"));
        // Every question found a queued answer.
        QCOMPARE(Script.Unanswered, 0);
        // The import leaves the database closed and the window idle, so Items can open the file
        // itself.
        QVERIFY(!Db.DatabaseOpen);
        QCOMPARE(int(ScreenState), int(Idle));
        // The old item keeps its place and the imported ones follow in the order of their cards.
        QCOMPARE(Items(documents_ + "/deck"), (QStringList{"old/item", "Katze/cat", "cat/Katze"}));
    }

    void APackageBecomesANewDatabaseNamedAfterIt() {
        const std::string package = MakePackage();
        Script.Files.push_back(package);
        // One answer is enough: with no database open there is no question about appending, only
        // the preview.
        Script.Answers.push_back(true);
        MenuAction(IdImportCards)->trigger();
        QVERIFY(Script.Messages.back().starts_with("File has been imported into:\r\n" + documents_ + "/words.rdb"));
        QCOMPARE(Script.Unanswered, 0);
        QCOMPARE(Items(documents_ + "/words"), (QStringList{"Katze/cat", "cat/Katze"}));
        // Open it as the user does: the learned card counts as memorized.
        Script.Files.push_back(documents_ + "/words.rdb");
        RunCommand(IdOpen);
        QVERIFY(Db.DatabaseOpen);
        // Of the two imported cards only Katze/cat had been learned; the other has grade -1.
        QCOMPARE(int(Db.MemorizedCount), 1);
    }

    // Cancel in the preview: the open database stays open and nothing is written.
    void CancelInThePreviewWritesNothing() {
        Script.Prompts.push_back(u"deck");
        RunCommand(IdNew);
        const std::string package = MakePackage();
        // Taken after the database is made and before the command, so any write by the import
        // would change it.
        const auto before = std::filesystem::last_write_time(documents_ + "/deck.rdb");
        // The first answer declines appending, which would make words.rdb the target; the second
        // cancels the preview. That is why the test looks for both files.
        Script.Answers = {false, false};
        Script.Files.push_back(package);
        MenuAction(IdImportCards)->trigger();
        QCOMPARE(Script.Unanswered, 0);
        QVERIFY(Db.DatabaseOpen);
        QCOMPARE(DatabasePath, documents_ + "/deck");
        QVERIFY(!std::filesystem::exists(documents_ + "/words.rdb"));
        QVERIFY(std::filesystem::last_write_time(documents_ + "/deck.rdb") == before);
    }

    // The dialog as the user sees it: the items as they will be imported, the
    // cards left out, and Import.
    void ThePreviewShowsTheItemsAndWhatIsLeftOut() {
        const std::string package = MakePackage();
        // The dialog is built but never shown, so its widgets are read directly and the buttons
        // are tested for being enabled, not visible.
        ImportPreviewDialog dialog(fresh_.window, "Import Card package (.cards)", PreviewCardPackage(package, false), nullptr);
        auto* rows = dialog.findChild<QTableWidget*>("Rows");
        QVERIFY(rows);
        // Three cards less the one left out. The headings count from 1, so the row at index 1 is
        // headed 2.
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("Katze"));
        QCOMPARE(rows->item(1, 0)->text(), QStringLiteral("cat"));
        QCOMPARE(rows->verticalHeaderItem(1)->text(), QStringLiteral("2"));
        auto* summary = dialog.findChild<QLabel*>("Summary");
        QVERIFY(summary->text().contains("2 item(s) will be imported; 1 line(s) will be skipped (the first is line 3)"));
        auto* notes = dialog.findChild<QPlainTextEdit*>("Notes");
        QVERIFY(notes->toPlainText().startsWith("1 card(s) will not be imported: their card type"));
        QVERIFY(dialog.findChild<QPushButton*>("Import")->isEnabled());

        // A refused package: its reason, and only Cancel.
        std::ofstream(package) << "not a zip archive";
        // The same path now holds plain text. The refusal comes back as part of the preview, so
        // the dialog can still be built and shows the reason in its summary.
        ImportPreviewDialog refused(fresh_.window, "Import Card package (.cards)", PreviewCardPackage(package, false), nullptr);
        QCOMPARE(refused.findChild<QLabel*>("Summary")->text(),
                 QStringLiteral("The card package cannot be imported: It is not a zip archive; a card package is one."));
        QVERIFY(!refused.findChild<QPushButton*>("Import")->isEnabled());
    }
};

// Supplies main with a QApplication and runs the private slots. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CardImportTest)
#include "card_import_test.moc"
