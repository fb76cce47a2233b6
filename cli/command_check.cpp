// remnexa-cli check: what is inconsistent between the index and the element
// file, and the rebuild of the index with --repair.
//
// The check reads both files directly (ReadShared, nothing written): it walks
// the element file record by record as the rebuild does, then holds every
// ItemRecord of the index against the records found.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/cli_open.h"
#include "cli/cli_output.h"
#include "cli/cli_screen.h"
#include "cli/commands.h"
#include "platform/file.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "store/screen_seam.h"

namespace remnexa::cli {

namespace {

const CommandSpec Spec = {
    "check [--repair] BASE",
    "Reports, one line each, what is inconsistent between the index file and the element\n"
    "file; exits with 1 when anything is wrong. Changes no file.\n"
    "With --repair, rebuilds the index from the element file and saves it.",
    {{"--repair", nullptr, "rebuild the index from the element file"}},
    1,
    1,
};

bool ReadAt(platform::File& file, uint64_t offset, uint8_t* buffer, uint64_t size) {
    return platform::SeekFile(file, offset) && platform::ReadFile(file, buffer, size) == static_cast<int64_t>(size);
}

struct ScannedRecord {
    ElementHeader header;
    bool reached = false;
};

struct Check {
    platform::File element, index;
    uint64_t elementSize = 0;
    std::map<uint64_t, ScannedRecord> records;  // by offset
    int problems = 0;

    void Problem(const std::string& text) {
        std::printf("%s\n", text.c_str());
        ++problems;
    }
};

// Walks the element file from offset 0 as the rebuild does: a plausible
// header starts a record and its texts are stepped over; bytes that hold no
// header (slack, a zero-filled gap) are passed two at a time.
void ScanElementFile(Check& check) {
    uint64_t position = 0, strayStart = 0, strayBytes = 0;
    uint8_t bytes[ElementHeaderSize];
    auto reportStray = [&] {
        if (strayBytes > 0)
            std::printf("note: %llu bytes at offset %llu of the element file hold no record\n",
                        static_cast<unsigned long long>(strayBytes), static_cast<unsigned long long>(strayStart));
        strayBytes = 0;
    };
    while (position + ElementHeaderSize <= check.elementSize) {
        if (!ReadAt(check.element, position, bytes, ElementHeaderSize)) break;
        ElementHeader header = DecodeElementHeader(bytes);
        if (!IsPlausibleElementHeader(header)) {
            if (strayBytes == 0) strayStart = position;
            strayBytes += 2;
            position += 2;
            continue;
        }
        reportStray();
        check.records[position].header = header;
        uint64_t end = position + ElementHeaderSize + TextExtent(header.QuestionLength, header.AnswerLength);
        if (end > check.elementSize) {
            // A torn append: the rebuild still makes an item of it, loading it fails.
            std::printf("note: the element record at offset %llu runs past the end of the file\n",
                        static_cast<unsigned long long>(position));
            return;
        }
        position = end;
    }
    reportStray();
}

bool ValidState(uint8_t state) { return state <= Dismissed || state == Deleted; }

// The index and the element file disagree on the state, apart from the
// recount's ToRepeat, which is kept in the index only.
bool StatesDiffer(uint8_t inIndex, uint8_t inElement) {
    if (inIndex == ToRepeat && inElement == Memorized) return false;
    return inIndex != inElement;
}

void CheckItem(Check& check, int i, const ItemRecord& record, std::map<uint64_t, int>& owners) {
    std::string item = "item " + std::to_string(i) + ": ";
    if (!ValidState(record.State)) check.Problem(item + "unknown state " + std::to_string(record.State) + " in the index");
    if (record.Offset == NeverStored) return;
    const uint64_t offset = record.Offset;
    if (offset + ElementHeaderSize > check.elementSize) {
        check.Problem(item + "offset " + std::to_string(offset) + " is out of range (element file of " +
                      std::to_string(check.elementSize) + " bytes)");
        return;
    }
    if (auto [owner, fresh] = owners.emplace(offset, i); !fresh)
        check.Problem(item + "shares the element record at offset " + std::to_string(offset) + " with item " +
                      std::to_string(owner->second));
    auto found = check.records.find(offset);
    ElementHeader header;
    if (found != check.records.end()) {
        found->second.reached = true;
        header = found->second.header;
    } else {
        check.Problem(item + "offset " + std::to_string(offset) + " is not the start of an element record");
        uint8_t bytes[ElementHeaderSize];
        if (!ReadAt(check.element, offset, bytes, ElementHeaderSize)) return;
        header = DecodeElementHeader(bytes);
    }
    uint64_t end = offset + ElementHeaderSize + TextExtent(header.QuestionLength, header.AnswerLength);
    if (end > check.elementSize)
        check.Problem(item + "the texts of the record at offset " + std::to_string(offset) +
                      " run past the end of the element file");
    if (header.Ordinal == AbandonedOrdinal)
        check.Problem(item + "points at an abandoned record (offset " + std::to_string(offset) + ")");
    else if (header.State == Deleted && record.State != Deleted)
        check.Problem(item + "points at the record of a deleted item (offset " + std::to_string(offset) + ")");
    else if (StatesDiffer(record.State, header.State))
        check.Problem(item + "state " + StateName(record.State) + " in the index, " + StateName(header.State) +
                      " in the element file");
}

void CheckIndex(Check& check, const std::string& indexPath) {
    uint8_t bytes[IndexHeaderSize];
    uint64_t indexSize = 0;
    platform::FileSize(check.index, indexSize);
    if (indexSize < IndexHeaderSize || !ReadAt(check.index, 0, bytes, IndexHeaderSize)) {
        check.Problem("the index file " + indexPath + " is shorter than its header (" + std::to_string(indexSize) +
                      " bytes)");
        return;
    }
    IndexHeader header = DecodeIndexHeader(bytes);
    if (header.HeaderSize == IndexHeaderSize && header.RecordSize == 0) {
        check.Problem("the index file " + indexPath +
                      " is marked stale: the database was not closed properly (the next open rebuilds it)");
        return;
    }
    if (header.HeaderSize != IndexHeaderSize || header.RecordSize != ItemRecordSize ||
        header.ElementHeaderSize != ElementHeaderSize || header.ItemCount > Capacity) {
        check.Problem("the index file " + indexPath + " has an invalid header");
        return;
    }
    uint64_t needed = IndexHeaderSize + uint64_t{ItemRecordSize} * header.ItemCount;
    if (indexSize < needed) {
        check.Problem("the index file holds " + std::to_string((indexSize - IndexHeaderSize) / ItemRecordSize) +
                      " records, its header counts " + std::to_string(header.ItemCount));
        return;
    }
    std::vector<uint8_t> table(needed - IndexHeaderSize);
    if (!table.empty() && !ReadAt(check.index, IndexHeaderSize, table.data(), table.size())) {
        check.Problem("the index file cannot be read");
        return;
    }
    std::map<uint64_t, int> owners;
    for (int i = 0; i < header.ItemCount; ++i)
        CheckItem(check, i, DecodeItemRecord(table.data() + i * ItemRecordSize), owners);
    for (const auto& [offset, record] : check.records)
        if (!record.reached && record.header.Ordinal != AbandonedOrdinal && record.header.State != Deleted)
            check.Problem("the element record at offset " + std::to_string(offset) + " (ordinal " +
                          std::to_string(record.header.Ordinal) + ") is not reached by the index");
    if (check.problems == 0)
        std::printf("%u items; the index and the element file agree\n", unsigned{header.ItemCount});
}

int RunCheckOnly(const std::string& base) {
    std::string basePath = BasePathOf(base);
    Check check;
    if (!platform::OpenFile(check.element, basePath + ".rdb", platform::OpenMode::ReadShared)) {
        if (platform::LastError() == platform::ErrorFileNotFound) {
            PrintMessage("No database: " + basePath + ".rdb does not exist.");
        } else {
            ReportFileError();
            ShowMessage(MessageOwner::None, "Error while opening database!", MessageIcon::Error);
        }
        return 1;
    }
    int code = 1;
    std::string indexPath = basePath + ".rbi";
    if (!platform::OpenFile(check.index, indexPath, platform::OpenMode::ReadShared)) {
        if (platform::LastError() == platform::ErrorFileNotFound) {
            check.Problem("the index file " + indexPath + " is missing");
        } else {
            ReportFileError();
            ShowMessage(MessageOwner::None, "Error while opening database!", MessageIcon::Error);
        }
    } else if (platform::FileSize(check.element, check.elementSize)) {
        ScanElementFile(check);
        CheckIndex(check, indexPath);
        code = check.problems > 0 ? 1 : 0;
    }
    platform::CloseFile(check.index);
    platform::CloseFile(check.element);
    return code;
}

int RunRepair(const std::string& base) {
    DatabasePath = ElementFilePath(base);
    CutDatabaseExtension();
    if (!DatabasePathFits(DatabasePath)) {
        ShowMessage(MessageOwner::None, "Path is too long!", MessageIcon::Error);
        return 1;
    }
    if (!DatabaseExists(DatabasePath)) {
        PrintMessage("No database: " + DatabasePath + ".rdb does not exist.");
        return 1;
    }
    if (!OpenDatabase(DatabasePath, false)) {
        ShowMessage(MessageOwner::None, "Error while opening database!", MessageIcon::Error);
        return 1;
    }
    // FirstLearningDay lives only in the index: keep it when the old one reads.
    uint16_t firstLearningDay = LoadIndex() ? Index.FirstLearningDay : 0;
    platform::SeekFile(ElementFile, 0);
    bool rebuilt = RebuildIndex();
    Index.FirstLearningDay = firstLearningDay;
    if (!rebuilt) {
        // Saving a partial table would hide the items the rebuild did not reach.
        ShowMessage(MessageOwner::None, "Error while rebuilding database!", MessageIcon::Error);
        CloseAfterReading();
        return 1;
    }
    CloseDatabase();
    std::printf("Rebuilt the index: %u items\n", unsigned{Index.ItemCount});
    return 0;
}

}  // namespace

int RunCheck(int argc, char** argv) {
    Args args;
    if (int code = ParseArgs(argc, argv, Spec, args); code >= 0) return code;
    if (!NamesDatabase(args.positional[0])) return UsageError(Spec, "BASE names no database file");
    InstallCliScreen(false);
    return args.Has("--repair") ? RunRepair(args.positional[0]) : RunCheckOnly(args.positional[0]);
}

}  // namespace remnexa::cli
