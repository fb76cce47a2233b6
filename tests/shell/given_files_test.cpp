// Files given to the window: dropped onto it or onto a pane, and named to
// OpenGivenFile (the command line and a second start end there).
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "platform/folders.h"
#include "shell/given_files.h"
#include "shell/test_script.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/lifecycle.h"

using namespace remnexa;
using namespace remnexa::shell;

class GivenFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QMainWindow* window_ = nullptr;

    QString MakeDatabase(const QString& name) {
        const std::string base = folder_.filePath(name).toStdString();
        if (!OpenDatabase(base, DatabaseOpenMode::ReadWrite)) return {};
        CloseDatabase();
        return QString::fromStdString(base + ".rdb");
    }

    // Drags `path` over `target` and drops it there; true when the drop was taken.
    static bool Drop(QWidget* target, const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        platform::SetDocumentsFolder(folder_.path().toStdString());
        platform::SetConfigFolder(folder_.filePath(QStringLiteral("config")).toStdString());
        Script.Enabled = true;
        window_ = CreateMainWindow();
        AcceptFileDrops(window_);
        window_->show();
    }

    void init() {
        Script.Messages.clear();
        CloseDatabase();
    }

    void cleanupTestCase() {
        CloseMainWindow();
        delete window_;
    }

    void ADroppedDatabaseOpens() {
        const QString path = MakeDatabase(QStringLiteral("dropped"));
        QVERIFY(Drop(window_, path));
        QVERIFY(Db.DatabaseOpen);
        QCOMPARE(QString::fromStdString(DatabasePath + ".rdb"), path);
    }

    // A pane would take the file's name as text: the database opens instead.
    void ADatabaseDroppedOnAPaneOpens() {
        const QString path = MakeDatabase(QStringLiteral("on pane"));
        QVERIFY(Drop(QuestionEdit->viewport(), path));
        QVERIFY(Db.DatabaseOpen);
        QCOMPARE(QString::fromStdString(DatabasePath + ".rdb"), path);
    }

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
        OpenGivenFile(folder_.filePath(QStringLiteral("notes.doc")));
        QVERIFY(!Db.DatabaseOpen);
        QCOMPARE(Script.Messages.size(), size_t(2));
        QVERIFY(Script.Messages[0].starts_with("The file does not exist:"));
        QVERIFY(Script.Messages[1].starts_with("This is not a Remnexa database (.rdb):"));
    }
};

QTEST_MAIN(GivenFilesTest)
#include "given_files_test.moc"
