// Files given to the program from outside the File menu.
#include "shell/given_files.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <optional>
#include <string>

#include "app/card_import_command.h"
#include "app/exchange_commands.h"
#include "app/open_commands.h"
#include "app/text_import_command.h"
#include "learning/item_operations.h"
#include "learning/screen_modes.h"
#include "learning/statistics.h"
#include "platform/screen_seam.h"
#include "shell/card_import_preview.h"
#include "shell/display.h"
#include "shell/import_preview_dialog.h"
#include "shell/qt_text.h"
#include "shell/windows.h"
#include "store/database.h"

namespace remnexa::shell {

namespace {

bool HasSuffix(const QString& path, const char* suffix) {
    return QFileInfo(path).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

bool IsDatabaseFile(const QString& path) { return HasSuffix(path, "rdb"); }

// The format of an exchange file by its extension: ".txt" Q&A text, ".xml"
// XML, ".tsv" and ".csv" delimited text, ".cards" a card package.
std::optional<ExchangeFormat> ExchangeFormatOf(const QString& path) {
    if (HasSuffix(path, "txt")) return ExchangeFormat::QaText;
    if (HasSuffix(path, "xml")) return ExchangeFormat::Xml;
    if (HasSuffix(path, "tsv") || HasSuffix(path, "csv")) return ExchangeFormat::DelimitedText;
    if (HasSuffix(path, "cards")) return ExchangeFormat::CardPackage;
    return std::nullopt;
}

// The one local database or exchange file among dropped URLs, or an empty string.
QString DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    return IsDatabaseFile(path) || ExchangeFormatOf(path) ? path : QString();
}

// A dropped exchange file, imported as the File menu's import does, without
// its file dialog: a Q&A or XML file after asking whether to import it;
// delimited text and card packages after their preview, which shows what
// would come in and writes nothing on Cancel.
void OfferImport(const QString& path, ExchangeFormat format) {
    CommitEditedPanes();
    const std::string file = ToUtf8(QFileInfo(path).absoluteFilePath());
    if (format == ExchangeFormat::DelimitedText) {
        ImportTextCommand(PreviewTextImport, file);
        return;
    }
    if (format == ExchangeFormat::CardPackage) {
        ImportCardPackageCommand(PreviewCardImport, file);
        return;
    }
    const std::string question = format == ExchangeFormat::Xml ? "Import this XML file?" : "Import this Q&A file?";
    if (!AskYesNo(MessageOwner::MainWindow, question + "\r\n" + ToUtf8(path))) return;
    ImportCommand(format, file);
}

// Takes drops of database and exchange files before the widget it watches
// (an edit pane would insert the file's name as text).
class FileDrops : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DroppedFile(drag->mimeData()).isEmpty()) return QObject::eventFilter(watched, event);
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = DroppedFile(drop->mimeData());
            if (path.isEmpty()) return QObject::eventFilter(watched, event);
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            if (const std::optional<ExchangeFormat> format = ExchangeFormatOf(path))
                OfferImport(path, *format);
            else
                OpenGivenFile(path);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void OpenGivenFile(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile()) {
        ShowMessage(MessageOwner::MainWindow, "The file does not exist:\r\n" + ToUtf8(path), MessageIcon::Error);
        return;
    }
    if (!IsDatabaseFile(path)) {
        ShowMessage(MessageOwner::MainWindow, "This is not a Remnexa database (.rdb):\r\n" + ToUtf8(path),
                    MessageIcon::Error);
        return;
    }
    // As before any command: the text being typed is stored first.
    CommitEditedPanes();
    DatabasePath = ToUtf8(file.absoluteFilePath());
    OpenWithRebuild();
    FirstItem();
    EnterIdle();
    RefreshStatistics();
}

void AcceptFileDrops(QWidget* window) {
    auto* drops = new FileDrops(window);
    window->setAcceptDrops(true);
    window->installEventFilter(drops);
    for (QPlainTextEdit* pane : window->findChildren<QPlainTextEdit*>()) pane->viewport()->installEventFilter(drops);
}

}  // namespace remnexa::shell
