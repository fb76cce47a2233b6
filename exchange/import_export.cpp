#include "exchange/import_export.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "exchange/card_import.h"
#include "exchange/delimited_text_export.h"
#include "exchange/delimited_text_import.h"
#include "exchange/import_file.h"
#include "exchange/qa_text.h"
#include "exchange/replacing_import.h"
#include "exchange/xml_export.h"
#include "exchange/xml_import.h"
#include "learning/statistics.h"
#include "platform/background_sync.h"
#include "platform/file.h"
#include "platform/file_replace.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "store/text_codec.h"

namespace remnexa {

platform::TextStream ExchangeFile;

namespace {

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

// Reads the card package of an import; false, with the reason recorded, when
// it is refused or cannot be read.
bool ReadImportedPackage(const std::string& path, CardPackage& package) {
    switch (ReadCardPackage(path, package, ExchangeReport.Refusal)) {
    case PackageResult::Read:
        // A package without a single card is an empty one, not a failure.
        ExchangeReport.KnownShape = package.CardsInFile == 0;
        ExchangeReport.Notes = CardPackageNotes(package);
        ExchangeReport.FormatLeftOut = package.OtherTypeCards + package.ProductionCards + package.CardsWithoutFact +
                                       package.NotesLeftOut + package.MediaFiles;
        return true;
    case PackageResult::Refused:
        return false;
    case PackageResult::Unreadable:
        NoteFailure(path);
        return false;
    }
    return false;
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

bool PlaceAppendedRecord(uint16_t index) {
    ++Db.Index.NextOrdinal;
    const ElementHeader& header = Db.CurrentElement.Header;
    ItemRecord& record = Db.ItemTable[index];
    record = ItemRecord{};
    record.State = header.State;
    record.Interval = header.Interval;
    record.LastRepetition = header.LastRepetition;
    uint64_t position = 0;
    if (!platform::SeekEnd(Db.ElementFile, position)) {
        NoteFailure(DatabasePath + ".rdb");
        return false;
    }
    position += PendingImportBytes();
    if (position >= NeverStored) {
        platform::SetSystemError(EFBIG);
        NoteFailure(DatabasePath + ".rdb");
        return false;
    }
    record.Offset = static_cast<uint32_t>(position);
    return true;
}

bool AddImportedItem(bool append) {
    uint16_t index = Db.Index.ItemCount++;
    ElementHeader& header = Db.CurrentElement.Header;
    header = ElementHeader{};
    header.AFactor = NewItemAFactor;
    header.Ordinal = index;
    header.State = Pending;
    if (append && !PlaceAppendedRecord(index)) return false;
    return WriteImportedElement();
}

bool ImportDatabase(ExchangeFormat format, bool append, const std::string& importPath,
                    const DelimitedTextOptions& text) {
    append = append && format != ExchangeFormat::Xml;
    ShowBusyBox();
    ClearExchangeReport();
    const bool delimited = format == ExchangeFormat::DelimitedText;
    // A card package is read whole, and refused whole, before the database is touched.
    const bool cards = format == ExchangeFormat::CardPackage;
    CardPackage package;
    bool ok = delimited ? LoadDelimitedTextFile(importPath, text)
              : cards   ? ReadImportedPackage(importPath, package)
                        : OpenImportFile(importPath);
    if (ok && !append) {
        // The old database stays as it is until the new one is complete.
        ok = BeginReplacingImport(DatabasePath);
        // The user knows the file by the name it will have.
        ImportElementPath = DatabasePath + ".rdb";
    } else if (ok) {
        ImportElementPath = DatabasePath + ".rdb";
        // Appends land behind the last record: none may run past the end.
        ok = Db.DatabaseOpen && Db.ElementFile.IsOpen() && LoadedRecordsStandApart();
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
    if (ok) {
        switch (format) {
        case ExchangeFormat::Xml: ok = ImportXmlItems(); break;
        case ExchangeFormat::QaText: ok = ImportQaItems(append); break;
        case ExchangeFormat::DelimitedText: ok = ImportDelimitedItems(append); break;
        case ExchangeFormat::CardPackage: ok = ImportCardItems(package, append); break;
        }
    }
    if (delimited) CloseDelimitedTextFile();
    if (!FlushImportedElements()) ok = false;
    ImportSync = nullptr;
    // A read error ends the file early: that is a failure, not its end.
    if (!cards && ExchangeFile.failed) {
        platform::SetSystemError(ExchangeFile.error != 0 ? ExchangeFile.error : EIO);
        NoteFailure(importPath);
        ok = false;
    }
    // A file that holds something from which not one item could be read is
    // not taken for an empty one.
    if (ok && ExchangeReport.ItemsFound == 0 && !ExchangeReport.KnownShape && Db.Index.ItemCount == itemsBefore && HoldsSomething(importPath)) {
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
    CloseDatabase();
    if (ExchangeFile.IsOpen()) platform::CloseTextStream(ExchangeFile);
    HideBusyBox();
    RefreshStatistics();
    return ok;
}

bool ExportDatabase(ExchangeFormat format, const std::string& exportPath, char16_t separator) {
    bool ok = false;
    ClearExchangeReport();
    const std::string target = platform::ResolveLinks(exportPath);
    std::string temporary;
    if (IsDatabaseFile(exportPath, DatabasePath) || IsDatabaseFile(target, DatabasePath)) {
        platform::SetLastError(platform::ErrorOther);
        NoteFailure(exportPath);
        ExchangeReport.FailureDetail = exportPath + ": is a file of the database itself";
    } else if (!DatabaseExists(DatabasePath)) {
        platform::SetLastError(platform::ErrorFileNotFound);
        NoteFailure(DatabasePath + ".rdb");
    } else {
        ok = OpenDatabase(DatabasePath, DatabaseOpenMode::ReadWrite);
        if (!ok) NoteFailure(DatabasePath + ".rdb");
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
        if (!ok) NoteFailure(exportPath);
    }
    if (ok) {
        // The Q&A range, counted from 1: all items unless the dialog narrows it.
        uint16_t from = 1, to = Db.Index.ItemCount;
        if (format != ExchangeFormat::Xml) RunExportRangeDialog(Db.Index.ItemCount, from, to);
        ShowBusyBox();
        // The items are loaded in their order, which is mostly that of the file.
        BeginFileOrderLoads();
        if (format == ExchangeFormat::Xml) {
            ok = WriteXmlPrologue();
            for (uint16_t index = 0; ok && index < Db.Index.ItemCount; ++index) {
                if (LoadElement(static_cast<int16_t>(index))) {
                    ok = WriteXmlElement();
                } else {
                    ++ExchangeReport.UnreadableCount;
                }
            }
        } else if (format == ExchangeFormat::QaText) {
            ok = ExportQaRange(from, to);
        } else {
            ok = ExportDelimitedRange(from, to, ExportSeparatorFor(exportPath, separator));
        }
        EndFileOrderLoads();
        HideBusyBox();
    }
    CloseDatabase();
    if (ok && format == ExchangeFormat::Xml) ok = WriteXmlEpilogue();
    if (ExchangeFile.IsOpen()) ok = platform::CloseTextStream(ExchangeFile) && ok;
    if (!ok && !temporary.empty()) NoteFailure(exportPath);
    if (ok) {
        ok = platform::RenameFile(temporary, target);
        if (ok) {
            temporary.clear();
            ok = platform::SyncFolderOf(target);
        }
        if (!ok) NoteFailure(exportPath);
    }
    if (!temporary.empty()) platform::DeleteFile(temporary);
    RefreshStatistics();
    return ok && ExchangeReport.UnreadableCount == 0;
}

}  // namespace remnexa
