// The preview of a text import, with real widgets: Cancel writes nothing, a
// changed separator or column changes the rows shown, Import imports what
// was shown, and the dialog fits a window of the reference size 240 x 320.
//
// With REMNEXA_SCREENSHOTS set to a folder, writes import_preview.png there.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

#include "app/text_import_command.h"
#include "platform/folders.h"
#include "resources/menu_resource.h"
#include "shell/import_preview_dialog.h"
#include "shell/menus.h"
#include "shell/test_script.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "tests/shell/modal_helpers.h"

using namespace remnexa;
using namespace remnexa::shell;
using remnexa::testing::WhenModal;

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every file of the folder with its bytes.
std::map<QString, QByteArray> Files(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[name] = Bytes(QDir(folder).filePath(name));
    return files;
}

// The question and answer cells of the rows shown.
QStringList Shown(QDialog* dialog) {
    auto* rows = dialog->findChild<QTableWidget*>(QStringLiteral("Rows"));
    QStringList shown;
    for (int r = 0; rows != nullptr && r < rows->rowCount(); ++r)
        shown << rows->item(r, 0)->text() + " | " + rows->item(r, 1)->text();
    return shown;
}

// The question and answer of every item of the database at `base`.
QStringList Stored(const std::string& base) {
    QStringList stored;
    if (!OpenDatabase(base, DatabaseOpenMode::ReadWrite)) return {QStringLiteral("cannot open")};
    if (!LoadIndex()) RebuildIndex();
    for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) {
        LoadElement(static_cast<int16_t>(i));
        stored << QString::fromStdU16String(QuestionText()) + " | " + QString::fromStdU16String(AnswerText());
    }
    CloseDatabase();
    return stored;
}

void Click(QDialog* dialog, const char* name) {
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY(button != nullptr);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

class ImportPreviewDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QMainWindow* window_ = nullptr;

    QString Path(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        platform::SetDocumentsFolder(folder_.path().toStdString());
        platform::SetConfigFolder(folder_.filePath(QStringLiteral("config")).toStdString());
        // Questions and messages are answered and recorded by the script; the
        // preview dialog itself is shown.
        Script.Enabled = true;
        window_ = CreateMainWindow();
        window_->resize(240, 320);
        window_->show();
    }

    void init() {
        Script.Messages.clear();
        Script.Answers.clear();
        Script.Unanswered = 0;
    }

    void cancelWritesNothing() {
        // An old database with the name the import would give.
        const std::string base = Path("words").toStdString();
        QVERIFY(OpenDatabase(base, DatabaseOpenMode::ReadWrite));
        CloseDatabase();
        Write(Path("words.csv"), "dog,Hund\ncat,Katze\n");
        const auto before = Files(folder_.path());
        QStringList shown;
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            shown = Shown(dialog);
            Click(dialog, "Cancel");
        });
        ImportTextCommand(ShowTextImportPreview, Path("words.csv").toStdString());
        QCOMPARE(shown, QStringList({"dog | Hund", "cat | Katze"}));
        QCOMPARE(Files(folder_.path()), before);
        QVERIFY(Script.Messages.empty());
    }

    void aChangedSeparatorChangesTheRowsAndImportTakesWhatWasShown() {
        // Commas and semicolons on every line: the semicolon is taken first.
        Write(Path("mixed.txt"), "x,y;z\n1,2;3\n");
        QStringList detected, byComma, byColumns;
        QString summary;
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            detected = Shown(dialog);
            summary = dialog->findChild<QLabel*>(QStringLiteral("Summary"))->text();
            auto* separator = dialog->findChild<QComboBox*>(QStringLiteral("Separator"));
            separator->setCurrentIndex(separator->findText(QStringLiteral("Comma")));
            byComma = Shown(dialog);
            dialog->findChild<QSpinBox*>(QStringLiteral("QuestionColumn"))->setValue(2);
            dialog->findChild<QSpinBox*>(QStringLiteral("AnswerColumn"))->setValue(1);
            byColumns = Shown(dialog);
            Click(dialog, "Import");
        });
        ImportTextCommand(ShowTextImportPreview, Path("mixed.txt").toStdString());
        QCOMPARE(detected, QStringList({"x,y | z", "1,2 | 3"}));
        QCOMPARE(summary, QStringLiteral("UTF-8, separator Semicolon (detected).\n2 item(s) will be imported."));
        QCOMPARE(byComma, QStringList({"x | y;z", "1 | 2;3"}));
        QCOMPARE(byColumns, QStringList({"y;z | x", "2;3 | 1"}));
        QCOMPARE(Stored(Path("mixed").toStdString()), byColumns);
        QCOMPARE(Script.Messages.back(), "File has been imported into:\r\n" + Path("mixed").toStdString() + ".rdb");
    }

    void nothingReadableLeavesOnlyCancel() {
        Write(Path("prose.txt"), "no separator here\n");
        bool importEnabled = true;
        QString summary;
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            importEnabled = dialog->findChild<QPushButton*>(QStringLiteral("Import"))->isEnabled();
            summary = dialog->findChild<QLabel*>(QStringLiteral("Summary"))->text();
            Click(dialog, "Cancel");
        });
        ImportTextCommand(ShowTextImportPreview, Path("prose.txt").toStdString());
        QVERIFY(!importEnabled);
        QVERIFY2(summary.contains("0 item(s) will be imported; 1 line(s) will be skipped (the first is line 1)"),
                 qPrintable(summary));
        QVERIFY(!QFile::exists(Path("prose.rdb")));
    }

    // The File menu's items: the import asks for the file, then shows the
    // preview (here the scripted one); Cancel there writes nothing.
    void theMenuItemsRunTheTextImportAndExport() {
        QAction* import = MenuAction(IdImportText);
        QAction* exportText = MenuAction(IdExportText);
        QVERIFY(import && exportText);
        QCOMPARE(import->text().remove(QChar(u'&')), QStringLiteral("Import Text (TSV/CSV)..."));
        QCOMPARE(exportText->text().remove(QChar(u'&')), QStringLiteral("Export Text (TSV/CSV)..."));
        Write(Path("menu.tsv"), "a\tb\n");
        const auto before = Files(folder_.path());
        Script.Files.push_back(Path("menu.tsv").toStdString());
        Script.Answers.push_back(false);
        import->trigger();
        QCOMPARE(Script.Messages, (std::vector<std::string>{"Open text file...", "Import Text (TSV/CSV)"}));
        QCOMPARE(Files(folder_.path()), before);
        Script.Files.push_back(std::nullopt);
        exportText->trigger();
        QCOMPARE(Script.Messages.back(), std::string("Open database..."));
        QCOMPARE(Script.Unanswered, 0);
    }

    // At the reference size the dialog stays inside the window, and nothing
    // in it is cut off.
    void fitsTheReferenceSize() {
        QByteArray many = "#separator:tab\n#tags column:3\n";
        for (int i = 0; i < 60; ++i) many += "question " + QByteArray::number(i) + "\tanswer\ttag\textra\n";
        many += "lonely\n";
        Write(Path("many.tsv"), many);
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            QVERIFY2(dialog->width() <= 240 && dialog->height() <= 320,
                     qPrintable(QStringLiteral("%1 x %2").arg(dialog->width()).arg(dialog->height())));
            for (QWidget* child : dialog->findChildren<QWidget*>()) {
                if (!child->isVisibleTo(dialog) || child->objectName().isEmpty()) continue;
                const QRect inDialog(child->mapTo(dialog, QPoint(0, 0)), child->size());
                QVERIFY2(dialog->rect().contains(inDialog), qPrintable(child->objectName()));
                if (auto* button = qobject_cast<QPushButton*>(child))
                    QVERIFY2(button->fontMetrics().horizontalAdvance(button->text().remove('&')) <= button->width() - 6,
                             qPrintable(button->text()));
            }
            auto* rows = dialog->findChild<QTableWidget*>(QStringLiteral("Rows"));
            QCOMPARE(rows->rowCount(), 50);
            QVERIFY2(rows->viewport()->height() >= 4 * rows->rowHeight(0),
                     qPrintable(QString::number(rows->viewport()->height())));
            const QByteArray screenshots = qgetenv("REMNEXA_SCREENSHOTS");
            if (!screenshots.isEmpty()) {
                QDir().mkpath(QString::fromLocal8Bit(screenshots));
                dialog->grab().save(QDir(QString::fromLocal8Bit(screenshots)).filePath("import_preview.png"));
            }
            Click(dialog, "Cancel");
        });
        ImportTextCommand(ShowTextImportPreview, Path("many.tsv").toStdString());
    }
};

QTEST_MAIN(ImportPreviewDialogTest)
#include "import_preview_dialog_test.moc"
