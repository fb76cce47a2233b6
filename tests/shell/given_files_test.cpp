// Files given to the window: dropped onto it or onto a pane, and named to
// OpenGivenFile (the command line and a second start end there).
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "app/open_commands.h"
#include "platform/folders.h"
#include "shell/given_files.h"
#include "shell/test_script.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/lifecycle.h"

using namespace remnexa;
using namespace remnexa::shell;

// All tests share one main window and one temporary folder. Script takes the user's place: Answers
// supplies the replies in order, and Messages collects the questions and notices shown, so
// comparing the whole list also proves that nothing else was asked.
class GivenFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    // Made in initTestCase and deleted in cleanupTestCase; the tests in between only borrow it.
    QMainWindow* window_ = nullptr;

    // Opening for writing creates the files. The database is closed again, so a test has to open
    // it itself. OpenDatabase takes the path without extension; the returned path has it, and is
    // empty on failure.
    QString MakeDatabase(const QString& name) {
        const std::string base = folder_.filePath(name).toStdString();
        if (!OpenDatabase(base, DatabaseOpenMode::ReadWrite)) return {};
        CloseDatabase();
        return QString::fromStdString(base + ".rdb");
    }

    // Drags `path` over `target` and drops it there; true when the drop was taken.
    static bool Drop(QWidget* target, const QString& path) {
        // Both events keep only a pointer to this data, so it has to outlive the two sendEvent
        // calls.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // Qt sends no drop to a widget that refused the drag on entering, so the helper stops here
        // as well.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // Both folders are redirected before the window is created, so that what it reads or
        // writes at start already lies in the temporary folder.
        platform::SetDocumentsFolder(folder_.path().toStdString());
        platform::SetConfigFolder(folder_.filePath(QStringLiteral("config")).toStdString());
        // Switched on before any window exists, so no question waits for a real user.
        Script.Enabled = true;
        window_ = CreateMainWindow();
        AcceptFileDrops(window_);
        window_->show();
    }

    void init() {
        // Answers is not cleared here. Tests that need replies assign the whole list, which also
        // removes replies left over from an earlier test.
        Script.Messages.clear();
        Script.Unanswered = 0;
        CloseDatabase();
    }

    void cleanupTestCase() {
        // Closing does not free the window, so the delete below is still needed.
        CloseMainWindow();
        delete window_;
    }

    void ADroppedDatabaseOpens() {
        const QString path = MakeDatabase(QStringLiteral("dropped"));
        QVERIFY(Drop(window_, path));
        QVERIFY(Db.DatabaseOpen);
        // DatabasePath is kept without the extension, so it is added for the comparison.
        QCOMPARE(QString::fromStdString(DatabasePath + ".rdb"), path);
    }

    // A pane would take the file's name as text: the database opens instead.
    void ADatabaseDroppedOnAPaneOpens() {
        const QString path = MakeDatabase(QStringLiteral("on pane"));
        // The viewport is the target because a scrolling text pane receives its drag events there
        // and not on the outer widget.
        QVERIFY(Drop(QuestionEdit->viewport(), path));
        QVERIFY(Db.DatabaseOpen);
        QCOMPARE(QString::fromStdString(DatabasePath + ".rdb"), path);
    }

    // The file is closed when the QFile goes out of scope, so the bytes are on disk before the
    // caller drops it. A failed check marks the test as failed but returns only to the caller.
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The items of the database `base`, opened as "Open..." does.
    static int ItemCountOf(const QString& base) {
        // OpenWithRebuild has no parameter and takes the database from DatabasePath, so this has
        // to be set first.
        DatabasePath = base.toStdString();
        OpenWithRebuild();
        // -1 tells a database that did not open from an empty one. The count is copied before
        // closing, as the index belongs to the open database.
        const int count = Db.DatabaseOpen ? Db.Index.ItemCount : -1;
        CloseDatabase();
        return count;
    }

    // Yes to the offer imports into a database named after the file, with the
    // result message of the File menu's import and no file dialog.
    void ADroppedExchangeFileIsOfferedAndImported_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("question");
        QTest::newRow("Q&A") << QStringLiteral("capitals.txt")
                             << QByteArray("Q: France\nA: Paris\n\nQ: Italy\nA: Rome\n")
                             << QStringLiteral("Import this Q&A file?");
        QTest::newRow("XML, upper-case extension")
            << QStringLiteral("countries.XML")
            << QByteArray(
                   "<RemnexaElement><Content><Question>France</Question><Answer>Paris</Answer></Content>"
                   "</RemnexaElement><RemnexaElement><Content><Question>Italy</Question><Answer>Rome"
                   "</Answer></Content></RemnexaElement>")
            << QStringLiteral("Import this XML file?");
    }

    void ADroppedExchangeFileIsOfferedAndImported() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, question);
        const QString path = folder_.filePath(name);
        WriteFile(path, content);
        // Only the last extension goes, so capitals.txt is expected to be imported into
        // capitals.rdb.
        const QString base = folder_.filePath(QFileInfo(name).completeBaseName());
        // One yes is enough: with no database open, the offer is the only question.
        Script.Answers = {true};
        QVERIFY(Drop(QuestionEdit->viewport(), path));
        const std::vector<std::string> expected = {(question + "\r\n" + path).toStdString(),
                                                   "File has been imported into:\r\n" + base.toStdString() + ".rdb"};
        QCOMPARE(Script.Messages, expected);
        QCOMPARE(Script.Unanswered, 0);
        QCOMPARE(ItemCountOf(base), 2);
    }

    // Delimited text and card packages go straight to their preview, which is
    // the offer: Import imports, Cancel creates nothing.
    void ADroppedTextOrPackageGoesToItsPreview_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("import");
        QTest::newRow("CSV, imported") << QStringLiteral("words.csv") << QStringLiteral("Import Text (TSV/CSV)") << true;
        QTest::newRow("TSV, cancelled") << QStringLiteral("cities.TSV") << QStringLiteral("Import Text (TSV/CSV)")
                                        << false;
        QTest::newRow("card package, cancelled")
            << QStringLiteral("deck.cards") << QStringLiteral("Import Card package (.cards)") << false;
    }

    void ADroppedTextOrPackageGoesToItsPreview() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, import);
        const QString path = folder_.filePath(name);
        // The test for .csv is case-sensitive and picks the comma text for the first row alone.
        // The other two rows get the tab line, which is never imported because both are cancelled.
        WriteFile(path, name.endsWith(QStringLiteral(".csv")) ? "France,Paris\r\nItaly,Rome\r\n" : "France\tParis\n");
        const QString base = folder_.filePath(QFileInfo(name).completeBaseName());
        // The preview is recorded by its caption and takes one answer: true presses Import, false
        // Cancel.
        Script.Answers = {import};
        QVERIFY(Drop(QuestionEdit->viewport(), path));
        std::vector<std::string> expected = {caption.toStdString()};
        if (import) expected.push_back("File has been imported into:\r\n" + base.toStdString() + ".rdb");
        QCOMPARE(Script.Messages, expected);
        QCOMPARE(Script.Unanswered, 0);
        // The database file must exist exactly when the import was confirmed; a cancelled preview
        // may not leave an empty one behind.
        QCOMPARE(QFile::exists(base + QStringLiteral(".rdb")), import);
        if (import) QCOMPARE(ItemCountOf(base), 2);
    }

    // No to the offer changes nothing, not even the open database; Yes with a
    // database open asks the import's own question (append) next.
    void TheOfferAsksTheImportsQuestions() {
        QVERIFY(!MakeDatabase(QStringLiteral("open")).isEmpty());
        const QString text = folder_.filePath(QStringLiteral("more.txt"));
        WriteFile(text, "Q: one\nA: 1\n\nQ: two\nA: 2\n");
        const std::string base = folder_.filePath(QStringLiteral("open")).toStdString();
        // MakeDatabase left the database closed, so it is opened again here to be the current one
        // during both drops.
        DatabasePath = base;
        OpenWithRebuild();
        QVERIFY(Db.DatabaseOpen);
        Script.Answers = {false};
        QVERIFY(Drop(window_, text));
        QVERIFY(Db.DatabaseOpen);
        // An import with no database open would be named after the text file, so more.rdb is the
        // file to look for.
        QVERIFY(!QFile::exists(folder_.filePath(QStringLiteral("more.rdb"))));

        Script.Messages.clear();
        // The first yes accepts the offer, the second the append; the order of the expected
        // messages shows which came first.
        Script.Answers = {true, true};
        QVERIFY(Drop(window_, text));
        const std::vector<std::string> expected = {"Import this Q&A file?\r\n" + text.toStdString(),
                                                   "Append to currently opened database?\r\n" + base + ".rdb",
                                                   "File has been imported into:\r\n" + base + ".rdb"};
        QCOMPARE(Script.Messages, expected);
        QCOMPARE(Script.Unanswered, 0);
        QVERIFY(!QFile::exists(folder_.filePath(QStringLiteral("more.rdb"))));
        // The database started empty, so the two questions of more.txt make exactly two items.
        QCOMPARE(ItemCountOf(QString::fromStdString(base)), 2);
    }

    // The extension alone decides here, since the file is empty. The file stays in the folder, and
    // the next test uses it.
    void OtherFilesAreNotTaken() {
        const QString text = folder_.filePath(QStringLiteral("notes.doc"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!Drop(window_, text));
        QVERIFY(!Db.DatabaseOpen);
    }

    void AMissingOrForeignFileIsRefusedAndNothingIsCreated() {
        const QString missing = folder_.filePath(QStringLiteral("gone.rdb"));
        OpenGivenFile(missing);
        QVERIFY(!Db.DatabaseOpen);
        QVERIFY(!QFile::exists(missing));
        // This file was left by OtherFilesAreNotTaken, which runs earlier because Qt Test calls
        // the slots in the order they are declared. It has to exist, so that the refusal concerns
        // its kind and not its absence.
        OpenGivenFile(folder_.filePath(QStringLiteral("notes.doc")));
        QVERIFY(!Db.DatabaseOpen);
        // A different size ends the test here, so the two indexed reads below stay within the
        // list.
        QCOMPARE(Script.Messages.size(), size_t(2));
        QVERIFY(Script.Messages[0].starts_with("The file does not exist:"));
        QVERIFY(Script.Messages[1].starts_with("This is not a Remnexa database (.rdb):"));
    }
};

QTEST_MAIN(GivenFilesTest)
#include "given_files_test.moc"
