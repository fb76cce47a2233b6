#include "exchange/exchange_commands.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "exchange/qa_text.h"
#include "exchange/xml_export.h"
#include "exchange/xml_import.h"
#include "learning/screen_modes.h"
#include "learning/statistics.h"
#include "platform/background_sync.h"
#include "platform/file.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "store/screen_seam.h"
#include "store/text_codec.h"

namespace remnexa {

int32_t SkippedCount = 0;
int32_t UnreadableCount = 0;
std::string ImportPath;
std::string ExportPath;
platform::TextStream ExchangeFile;

namespace {

constexpr const char* QaFilter = "Q&A files (*.txt)|*.txt|All files (*.*)|*.*";
constexpr const char* XmlFilter = "XML files (*.xml)|*.xml|All files (*.*)|*.*";
constexpr const char* DatabaseFilter = "Remnexa database files (*.rdb)|*.rdb|All files (*.*)|*.*";

// True when `path` names one of the files of the database `base`: writing the
// export there would destroy the database it reads.
bool IsDatabaseFile(const std::string& path, const std::string& base) {
    for (const char* extension : {".rdb", ".rbi", ".cfg"}) {
        std::string file = base + extension;
        std::error_code error;
        if (path == file || std::filesystem::equivalent(path, file, error)) return true;
    }
    return false;
}

// The state of a new database whose element file is empty.
bool StartNewDatabase() {
    Index = IndexHeader{};
    for (ItemRecord& record : ItemTable) record = ItemRecord{};
    CurrentElement.Header = ElementHeader{};
    // The element records are written from the start of the file; a file left
    // over from a failed delete must not keep old records behind the new ones.
    uint64_t size = 0;
    return platform::FileSize(ElementFile, size) && size == 0 && platform::SeekFile(ElementFile, 0);
}

// Element records of an import are gathered here and written in blocks, so
// that an import of many small items makes few system calls.
uint8_t PendingRecords[1 << 16];
size_t PendingBytes = 0;
// Items whose records have all reached the element file.
uint16_t WrittenItems = 0;
// Bytes written since the last background sync of the element file was asked for.
size_t UnsyncedBytes = 0;
// While ImportDatabase runs: brings the element file to the disk meanwhile.
platform::BackgroundSync* ImportSync = nullptr;

}  // namespace

bool WriteImportedElement() {
    ElementHeader& header = CurrentElement.Header;
    uint8_t* buffer = CurrentElement.ElementBuffer;
    const std::u16string_view question(QuestionText(), TextLength(QuestionText(), TextBufferSize));
    const std::u16string_view answer(AnswerText(), TextLength(AnswerText(), TextBufferSize));
    header.QuestionLength = EncodeText(buffer, question);
    header.AnswerLength = EncodeText(buffer + header.QuestionLength, answer);
    uint16_t extent = TextExtent(header.QuestionLength, header.AnswerLength);
    if (extent > header.QuestionLength + header.AnswerLength) buffer[extent - 1] = 0;
    if (PendingBytes + ElementHeaderSize + extent > sizeof PendingRecords && !FlushImportedElements()) return false;
    EncodeElementHeader(header, PendingRecords + PendingBytes);
    std::copy_n(buffer, extent, PendingRecords + PendingBytes + ElementHeaderSize);
    PendingBytes += ElementHeaderSize + extent;
    return true;
}

bool FlushImportedElements() {
    size_t bytes = PendingBytes;
    PendingBytes = 0;
    if (bytes > 0 && platform::WriteFile(ElementFile, PendingRecords, bytes) != static_cast<int64_t>(bytes)) {
        // The index keeps only the items whose records are whole in the file.
        Index.ItemCount = WrittenItems;
        return false;
    }
    WrittenItems = Index.ItemCount;
    UnsyncedBytes += bytes;
    if (UnsyncedBytes >= (1u << 20) && ImportSync != nullptr) {
        // The disk takes the records so far while the import goes on, so
        // that the sync at its end has little left to wait for.
        UnsyncedBytes = 0;
        ImportSync->Request(ElementFile.fd);
    }
    return true;
}

uint64_t PendingImportBytes() { return PendingBytes; }

bool ImportDatabase(ExchangeFormat format, bool append) {
    append = append && format == ExchangeFormat::QaText;
    ShowBusyBox();
    SkippedCount = 0;
    bool ok = platform::OpenTextStream(ExchangeFile, ImportPath, "rt");
    if (ok && !append) {
        // The old database goes only once the file that replaces it is open.
        DeleteDatabaseFiles(DatabasePath);
        ok = OpenDatabase(DatabasePath, true) && StartNewDatabase();
    } else if (ok) {
        ok = DatabaseOpen && ElementFile.IsOpen();
        if (ok) {
            FlushElement();
            // An append that dies part-way must leave an index that gets rebuilt.
            ok = MarkIndexStale();
        }
    }
    PendingBytes = 0;
    UnsyncedBytes = 0;
    WrittenItems = Index.ItemCount;
    platform::BackgroundSync backgroundSync;
    ImportSync = &backgroundSync;
    if (ok) ok = format == ExchangeFormat::Xml ? ImportXmlItems() : ImportQaItems(append);
    if (!FlushImportedElements()) ok = false;
    ImportSync = nullptr;
    // A read error ends the file early: that is a failure, not its end.
    if (ExchangeFile.failed) ok = false;
    // An import is one operation: its items are on the disk before it counts as done.
    if (!backgroundSync.Finish()) ok = false;
    if (ElementFile.IsOpen() && !platform::SyncFile(ElementFile)) ok = false;
    if (!ok) ReportFileError();
    CloseDatabase();
    if (ExchangeFile.IsOpen()) platform::CloseTextStream(ExchangeFile);
    HideBusyBox();
    RefreshStatistics();
    return ok;
}

bool ExportDatabase(ExchangeFormat format) {
    bool ok = false;
    UnreadableCount = 0;
    if (IsDatabaseFile(ExportPath, DatabasePath) || !DatabaseExists(DatabasePath)) {
        platform::SetLastError(platform::ErrorOther);
    } else {
        ok = platform::OpenTextStream(ExchangeFile, ExportPath, "wt");
    }
    if (ok) ok = OpenDatabase(DatabasePath, false);
    if (ok) ok = LoadIndex() || RebuildIndex();
    if (ok) {
        if (format == ExchangeFormat::QaText) {
            ExportFrom = 1;
            ExportTo = Index.ItemCount;
            RunExportRangeDialog(Index.ItemCount, ExportFrom, ExportTo);
        }
        ShowBusyBox();
        // The items are loaded in their order, which is mostly that of the file.
        BeginFileOrderLoads();
        if (format == ExchangeFormat::Xml) {
            ok = WriteXmlPrologue();
            for (uint16_t index = 0; ok && index < Index.ItemCount; ++index) {
                if (LoadElement(static_cast<int16_t>(index))) {
                    ok = WriteXmlElement();
                } else {
                    ++UnreadableCount;
                }
            }
        } else {
            ok = ExportQaRange();
        }
        EndFileOrderLoads();
        HideBusyBox();
    }
    if (!ok) ReportFileError();
    CloseDatabase();
    if (ok && format == ExchangeFormat::Xml) ok = WriteXmlEpilogue();
    if (ExchangeFile.IsOpen()) ok = platform::CloseTextStream(ExchangeFile) && ok;
    RefreshStatistics();
    return ok && UnreadableCount == 0;
}

bool ImportChosenFile(ExchangeFormat format, bool append) {
    if (!append && DatabaseExists(DatabasePath) &&
        !AskYesNo(MessageOwner::MainWindow, "Overwrite old data files?\r\n" + DatabasePath + ".rdb")) {
        return false;
    }
    bool ok = ImportDatabase(format, append);
    if (!ok) {
        ShowMessage(MessageOwner::MainWindow, "Error while importing database!", MessageIcon::Error);
        return false;
    }
    std::string text = "File has been imported into:\r\n" + DatabasePath + ".rdb";
    if (SkippedCount <= 0) {
        ShowMessage(MessageOwner::MainWindow, text, MessageIcon::Information);
        return true;
    }
    text += "\r\n\r\n" + std::to_string(SkippedCount);
    text += format == ExchangeFormat::Xml
                ? " item(s) was skipped because the HTML text length exceeded 10000 characters."
                : " item(s) was skipped because the Q&A file has included unknown tags.";
    ShowMessage(MessageOwner::MainWindow, text, MessageIcon::Warning);
    return true;
}

bool ExportChosenDatabase(ExchangeFormat format) {
    CloseCurrent();
    if (!ExportDatabase(format)) {
        ShowMessage(MessageOwner::MainWindow, "Error while exporting database!", MessageIcon::Error);
        return false;
    }
    ShowMessage(MessageOwner::MainWindow, "Database has been exported into:\r\n" + ExportPath,
                MessageIcon::Information);
    return true;
}

void ImportCommand(ExchangeFormat format) {
    bool xml = format == ExchangeFormat::Xml;
    bool append = !xml && DatabaseOpen &&
                  AskYesNo(MessageOwner::MainWindow,
                           "Append to currently opened database?\r\n" + DatabasePath + ".rdb");
    if (DatabaseOpen) {
        if (append) {
            // The screen shows no database while the import runs into it.
            DatabaseOpen = false;
            EnterIdle();
            DatabaseOpen = true;
        } else {
            CloseCurrent();
        }
    }
    FileDialogRequest request;
    request.title = xml ? "Open XML file..." : "Open Q&A file...";
    request.filter = xml ? XmlFilter : QaFilter;
    request.defaultExtension = xml ? "xml" : "txt";
    request.mustExist = true;
    std::string path = append ? ImportPath : DatabasePath;
    if (!ChooseFile(request, path)) return;
    ImportPath = path;
    if (!append) {
        // The new database is named after the file chosen.
        DatabasePath = path;
        CutDatabaseExtension();
    }
    ImportChosenFile(format, append);
}

void ExportCommand(ExchangeFormat format) {
    bool xml = format == ExchangeFormat::Xml;
    if (!DatabaseOpen) {
        FileDialogRequest request;
        request.title = "Open database...";
        request.filter = DatabaseFilter;
        request.defaultExtension = "rdb";
        std::string path = DatabasePath;
        if (!ChooseFile(request, path)) return;
        DatabasePath = path;
        CutDatabaseExtension();
    }
    ExportPath = DatabasePath;
    FileDialogRequest request;
    request.save = true;
    request.title = xml ? "Save XML file..." : "Save Q&A file...";
    request.filter = xml ? XmlFilter : QaFilter;
    request.defaultExtension = xml ? "xml" : "txt";
    request.overwritePrompt = true;
    if (!ChooseFile(request, ExportPath)) return;
    ExportChosenDatabase(format);
}

}  // namespace remnexa
