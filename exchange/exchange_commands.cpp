#include "exchange/exchange_commands.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "exchange/import_file.h"
#include "exchange/qa_text.h"
#include "exchange/replacing_import.h"
#include "exchange/xml_export.h"
#include "exchange/xml_import.h"
#include "learning/screen_modes.h"
#include "learning/statistics.h"
#include "platform/background_sync.h"
#include "platform/file.h"
#include "platform/file_replace.h"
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

// Element records of an import are gathered here and written in blocks, so
// that an import of many small items makes few system calls.
uint8_t PendingRecords[1 << 16];
size_t PendingBytes = 0;
// Records gathered in the block and not yet written.
uint16_t PendingItems = 0;
// Items whose records have all reached the element file.
uint16_t WrittenItems = 0;
// Bytes written since the last background sync of the element file was asked for.
size_t UnsyncedBytes = 0;
// While ImportDatabase runs: brings the element file to the disk meanwhile.
platform::BackgroundSync* ImportSync = nullptr;
// While ImportDatabase runs: the element file written, for the failure detail.
std::string ImportElementPath;

// The file holds more than white space (an empty file imports no item and
// succeeds).
bool HoldsSomething(const std::string& path) {
    std::string start;
    if (!platform::ReadWholeFile(path, start, 4096)) return true;
    // White space, NUL bytes (of UTF-16 text) and byte-order marks are nothing.
    static const std::string blank(" \t\r\n\0\xEF\xBB\xBF\xFF\xFE", 10);
    return start.find_first_not_of(blank) != std::string::npos || start.size() == 4096;
}

// "Error while importing database!" or "... exporting ...", with the reason.
void ShowFailure(const std::string& text) {
    ShowMessage(MessageOwner::MainWindow, text, ExchangeReport.FailureDetail, MessageIcon::Error);
}

}  // namespace

bool WriteImportedElement() {
    ElementHeader& header = Db.CurrentElement.Header;
    uint8_t* buffer = Db.CurrentElement.ElementBuffer;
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
    ++PendingItems;
    return true;
}

bool FlushImportedElements() {
    size_t bytes = PendingBytes;
    const uint16_t items = PendingItems;
    PendingBytes = 0;
    PendingItems = 0;
    uint64_t start = 0;
    const bool startKnown = bytes > 0 && platform::FilePosition(Db.ElementFile, start);
    if (bytes > 0 && platform::WriteFile(Db.ElementFile, PendingRecords, bytes) != static_cast<int64_t>(bytes)) {
        NoteFailure(ImportElementPath);
        // The index keeps only the items whose records are whole in the file,
        // and the file gives back the part of the block that was written, so
        // that no rebuild finds a record cut short.
        Db.Index.ItemCount = WrittenItems;
        if (startKnown && platform::TruncateFile(Db.ElementFile, start)) platform::SeekFile(Db.ElementFile, start);
        return false;
    }
    // The item being added when the block filled up is not in it yet.
    WrittenItems = static_cast<uint16_t>(WrittenItems + items);
    UnsyncedBytes += bytes;
    if (UnsyncedBytes >= (1u << 20) && ImportSync != nullptr) {
        // The disk takes the records so far while the import goes on, so
        // that the sync at its end has little left to wait for.
        UnsyncedBytes = 0;
        ImportSync->Request(Db.ElementFile.fd);
    }
    return true;
}

uint64_t PendingImportBytes() { return PendingBytes; }

bool ImportDatabase(ExchangeFormat format, bool append) {
    append = append && format == ExchangeFormat::QaText;
    ShowBusyBox();
    SkippedCount = 0;
    ClearExchangeReport();
    bool ok = OpenImportFile(ImportPath);
    if (ok && !append) {
        // The old database stays as it is until the new one is complete.
        ok = BeginReplacingImport(DatabasePath);
        // The user knows the file by the name it will have.
        ImportElementPath = DatabasePath + ".rdb";
    } else if (ok) {
        ImportElementPath = DatabasePath + ".rdb";
        ok = Db.DatabaseOpen && Db.ElementFile.IsOpen();
        if (!ok) {
            platform::SetLastError(platform::ErrorOther);
            NoteFailure(ImportElementPath);
        }
        if (ok) {
            FlushElement();
            // An append that dies part-way must leave an index that gets rebuilt.
            ok = MarkIndexStale();
            if (!ok) NoteFailure(DatabasePath + ".rbi");
        }
    }
    const uint16_t itemsBefore = Db.Index.ItemCount;
    PendingBytes = 0;
    PendingItems = 0;
    UnsyncedBytes = 0;
    WrittenItems = Db.Index.ItemCount;
    platform::BackgroundSync backgroundSync;
    ImportSync = &backgroundSync;
    if (ok) ok = format == ExchangeFormat::Xml ? ImportXmlItems() : ImportQaItems(append);
    if (!FlushImportedElements()) ok = false;
    ImportSync = nullptr;
    // A read error ends the file early: that is a failure, not its end.
    if (ExchangeFile.failed) {
        platform::SetSystemError(ExchangeFile.error != 0 ? ExchangeFile.error : EIO);
        NoteFailure(ImportPath);
        ok = false;
    }
    // A file that holds something from which not one item could be read is
    // not taken for an empty one.
    if (ok && ExchangeReport.ItemsFound == 0 && !ExchangeReport.KnownShape && Db.Index.ItemCount == itemsBefore && HoldsSomething(ImportPath)) {
        ExchangeReport.NothingRead = true;
        ok = false;
    }
    // An import is one operation: its items are on the disk before it counts as done.
    if (!backgroundSync.Finish() && ok) {
        NoteFailure(ImportElementPath);
        ok = false;
    }
    if (ok && Db.ElementFile.IsOpen() && !platform::SyncFile(Db.ElementFile)) {
        NoteFailure(ImportElementPath);
        ok = false;
    }
    if (!append) {
        if (ok) {
            ok = FinishReplacingImport();
        } else {
            AbandonReplacingImport();
        }
    }
    if (!ok) ReportRecordedFailure();
    CloseDatabase();
    if (ExchangeFile.IsOpen()) platform::CloseTextStream(ExchangeFile);
    HideBusyBox();
    RefreshStatistics();
    return ok;
}

bool ExportDatabase(ExchangeFormat format) {
    bool ok = false;
    UnreadableCount = 0;
    ClearExchangeReport();
    const std::string target = platform::ResolveLinks(ExportPath);
    std::string temporary;
    if (IsDatabaseFile(ExportPath, DatabasePath) || IsDatabaseFile(target, DatabasePath)) {
        platform::SetLastError(platform::ErrorOther);
        NoteFailure(ExportPath);
        ExchangeReport.FailureDetail = ExportPath + ": is a file of the database itself";
    } else if (!DatabaseExists(DatabasePath)) {
        platform::SetLastError(platform::ErrorFileNotFound);
        NoteFailure(DatabasePath + ".rdb");
    } else {
        // OpenDatabase shows the file-error message itself.
        ok = OpenDatabase(DatabasePath, false);
        if (!ok) NoteFailure(DatabasePath + ".rdb", true);
    }
    if (ok) {
        ok = LoadIndex() || RebuildIndex();
        if (!ok) NoteFailure(DatabasePath + ".rdb");
    }
    // The old file stays until the new one is complete: the export is
    // written beside it and renamed over it at the end.
    if (ok) {
        ok = platform::CreateFileBeside(target, temporary) && platform::OpenTextStream(ExchangeFile, temporary, "wt");
        // The user knows the file by the name chosen, not by that of the new file beside it.
        if (!ok) NoteFailure(ExportPath);
    }
    if (ok) {
        if (format == ExchangeFormat::QaText) {
            ExportFrom = 1;
            ExportTo = Db.Index.ItemCount;
            RunExportRangeDialog(Db.Index.ItemCount, ExportFrom, ExportTo);
        }
        ShowBusyBox();
        // The items are loaded in their order, which is mostly that of the file.
        BeginFileOrderLoads();
        if (format == ExchangeFormat::Xml) {
            ok = WriteXmlPrologue();
            for (uint16_t index = 0; ok && index < Db.Index.ItemCount; ++index) {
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
    CloseDatabase();
    if (ok && format == ExchangeFormat::Xml) ok = WriteXmlEpilogue();
    if (ExchangeFile.IsOpen()) ok = platform::CloseTextStream(ExchangeFile) && ok;
    if (!ok && !temporary.empty()) NoteFailure(ExportPath);
    if (ok) {
        ok = platform::RenameFile(temporary, target);
        if (ok) {
            temporary.clear();
            ok = platform::SyncFolderOf(target);
        }
        if (!ok) NoteFailure(ExportPath);
    }
    if (!temporary.empty()) platform::DeleteFile(temporary);
    if (!ok) ReportRecordedFailure();
    RefreshStatistics();
    return ok && UnreadableCount == 0;
}

bool ImportChosenFile(ExchangeFormat format, bool append) {
    if (!append && DatabaseExists(DatabasePath) &&
        !AskYesNo(MessageOwner::MainWindow, "Overwrite old data files?\r\n" + DatabasePath + ".rdb")) {
        return false;
    }
    bool ok = ImportDatabase(format, append);
    if (!ok && ExchangeReport.NothingRead) {
        std::string text = "No item could be read from the file:\r\n" + ImportPath;
        if (format == ExchangeFormat::Xml) {
            text += "\r\n\r\nIt is not an XML file of Remnexa items.";
        } else if (ExchangeReport.FirstNotReadLine > 0) {
            text += "\r\n\r\nLine " + std::to_string(ExchangeReport.FirstNotReadLine) +
                    " is the first that is neither a 'Q: ' or 'A: ' line nor blank.";
        }
        text += append ? "\r\n\r\nNothing was added." : "\r\n\r\nThe database was not changed.";
        ShowMessage(MessageOwner::MainWindow, text, MessageIcon::Error);
        return false;
    }
    if (!ok) {
        ShowFailure("Error while importing database!");
        return false;
    }
    std::string text = "File has been imported into:\r\n" + DatabasePath + ".rdb";
    if (SkippedCount > 0) {
        text += "\r\n\r\n" + std::to_string(SkippedCount);
        text += format == ExchangeFormat::Xml
                    ? " item(s) was skipped because the HTML text length exceeded 10000 characters."
                    : " item(s) was skipped because the Q&A file has included unknown tags.";
    }
    text += ImportReportText();
    const bool partial = SkippedCount > 0 || ImportLeftSomethingOut();
    ShowMessage(MessageOwner::MainWindow, text, partial ? MessageIcon::Warning : MessageIcon::Information);
    return true;
}

bool ExportChosenDatabase(ExchangeFormat format) {
    CloseCurrent();
    if (!ExportDatabase(format)) {
        ShowFailure("Error while exporting database!");
        return false;
    }
    std::string text = "Database has been exported into:\r\n" + ExportPath;
    const int32_t marked = ExchangeReport.MarkedCharacters;
    if (marked > 0) {
        text += "\r\n\r\n" + std::to_string(marked) +
                " character(s) could not be written as XML text (control characters, U+FFFE, U+FFFF or "
                "lone surrogates): they are kept as <?RemnexaChar?> marks, which Remnexa reads back and "
                "other programs leave out.";
    }
    ShowMessage(MessageOwner::MainWindow, text, marked > 0 ? MessageIcon::Warning : MessageIcon::Information);
    return true;
}

void ImportCommand(ExchangeFormat format) {
    bool xml = format == ExchangeFormat::Xml;
    bool append = !xml && Db.DatabaseOpen &&
                  AskYesNo(MessageOwner::MainWindow,
                           "Append to currently opened database?\r\n" + DatabasePath + ".rdb");
    if (Db.DatabaseOpen) {
        if (append) {
            // The screen shows no database while the import runs into it.
            Db.DatabaseOpen = false;
            EnterIdle();
            Db.DatabaseOpen = true;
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
    if (!Db.DatabaseOpen) {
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
