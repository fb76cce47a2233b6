// remnexa-cli check: what is inconsistent between the index and the element
// file, and the rebuild of the index with --repair.
//
// The check opens both files ReadShared and writes nothing: it reads the index
// as stored and holds every ItemRecord against the element record it points
// at; then it rebuilds the table in memory from the element file and names
// every live record that the stored index does not reach.
#include <cstdio>
#include <iterator>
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

const CommandSyntax Syntax = {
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

struct Check {
    uint64_t elementSize = 0;
    uint16_t itemCount = 0;  // of the stored index
    std::map<uint64_t, uint64_t> claimed;  // records the index points at: offset to end
    int problems = 0;

    void Problem(const std::string& text) {
        std::printf("%s\n", text.c_str());
        ++problems;
    }
};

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
    const std::string at = " (offset " + std::to_string(offset) + ")";
    if (offset + ElementHeaderSize > check.elementSize) {
        check.Problem(item + "offset " + std::to_string(offset) + " is out of range (element file of " +
                      std::to_string(check.elementSize) + " bytes)");
        return;
    }
    if (auto [owner, fresh] = owners.emplace(offset, i); !fresh) {
        check.Problem(item + "shares its element record with item " + std::to_string(owner->second) + at);
        return;
    }
    uint8_t bytes[ElementHeaderSize];
    if (!ReadAt(ElementFile, offset, bytes, ElementHeaderSize)) {
        check.Problem(item + "its element record cannot be read" + at);
        return;
    }
    ElementHeader header = DecodeElementHeader(bytes);
    if (!IsPlausibleElementHeader(header)) {
        check.Problem(item + "no element record starts at its offset" + at);
        check.claimed[offset] = 0;  // its end is unknown: up to the next record claimed
        return;
    }
    uint64_t end = offset + ElementHeaderSize + TextExtent(header.QuestionLength, header.AnswerLength);
    check.claimed[offset] = end;
    if (end > check.elementSize) check.Problem(item + "its texts run past the end of the element file" + at);
    if (header.Ordinal == AbandonedOrdinal)
        check.Problem(item + "points at an abandoned record" + at);
    else if (header.State == Deleted && record.State != Deleted)
        check.Problem(item + "points at the record of a deleted item" + at);
    else if (StatesDiffer(record.State, header.State))
        check.Problem(item + "state " + StateName(record.State) + " in the index, " + StateName(header.State) +
                      " in the element file");
}

// True when the record found at `offset` lies inside a record the index
// points at: text bytes that a scan thrown off by damage took for a header.
bool InsideClaimedRecord(const Check& check, uint64_t offset) {
    auto after = check.claimed.upper_bound(offset);
    if (after == check.claimed.begin()) return false;
    auto claimed = std::prev(after);
    return claimed->first == offset || offset < claimed->second;
}

// False when the index is unusable as a whole (reported already).
bool CheckIndex(Check& check, const std::string& indexPath) {
    uint8_t bytes[IndexHeaderSize];
    uint64_t indexSize = 0;
    platform::FileSize(IndexFile, indexSize);
    if (indexSize < IndexHeaderSize || !ReadAt(IndexFile, 0, bytes, IndexHeaderSize)) {
        check.Problem("the index file " + indexPath + " is shorter than its header (" + std::to_string(indexSize) +
                      " bytes)");
        return false;
    }
    IndexHeader header = DecodeIndexHeader(bytes);
    if (header.HeaderSize == IndexHeaderSize && header.RecordSize == 0) {
        check.Problem("the index file " + indexPath +
                      " is marked stale: the database was not closed properly (the next open rebuilds it)");
        return false;
    }
    if (header.HeaderSize != IndexHeaderSize || header.RecordSize != ItemRecordSize ||
        header.ElementHeaderSize != ElementHeaderSize || header.ItemCount > Capacity) {
        check.Problem("the index file " + indexPath + " has an invalid header");
        return false;
    }
    uint64_t needed = IndexHeaderSize + uint64_t{ItemRecordSize} * header.ItemCount;
    if (indexSize < needed) {
        check.Problem("the index file holds " + std::to_string((indexSize - IndexHeaderSize) / ItemRecordSize) +
                      " records, its header counts " + std::to_string(header.ItemCount));
        return false;
    }
    std::vector<uint8_t> table(needed - IndexHeaderSize);
    if (!table.empty() && !ReadAt(IndexFile, IndexHeaderSize, table.data(), table.size())) {
        check.Problem("the index file cannot be read");
        return false;
    }
    check.itemCount = header.ItemCount;
    std::map<uint64_t, int> owners;
    for (int i = 0; i < header.ItemCount; ++i)
        CheckItem(check, i, DecodeItemRecord(table.data() + i * ItemRecordSize), owners);
    for (auto claimed = check.claimed.begin(); claimed != check.claimed.end(); ++claimed)
        if (claimed->second == 0)
            claimed->second = std::next(claimed) == check.claimed.end() ? check.elementSize : std::next(claimed)->first;
    return true;
}

// The live records a rebuild finds that the stored index does not reach.
void CheckReach(Check& check) {
    platform::SeekFile(ElementFile, 0);
    if (!RebuildIndex()) {
        check.Problem("the element file cannot be read to the end");
        return;
    }
    for (int i = 0; i < Index.ItemCount; ++i) {
        uint64_t offset = ItemTable[i].Offset;
        if (offset == NeverStored || InsideClaimedRecord(check, offset)) continue;
        uint8_t bytes[ElementHeaderSize];
        std::string ordinal;
        if (ReadAt(ElementFile, offset, bytes, ElementHeaderSize))
            ordinal = " (ordinal " + std::to_string(DecodeElementHeader(bytes).Ordinal) + ")";
        check.Problem("the element record at offset " + std::to_string(offset) + ordinal +
                      " is not reached by the index");
    }
}

int RunCheckOnly(const std::string& base) {
    if (!OpenFilesForReading(base)) return 1;
    Check check;
    std::string indexPath = DatabasePath + ".rbi";
    if (!platform::FileSize(ElementFile, check.elementSize)) {
        check.Problem("the element file cannot be read");
    } else if (!IndexFile.IsOpen()) {
        check.Problem("the index file " + indexPath + " is missing");
    } else if (CheckIndex(check, indexPath)) {
        CheckReach(check);
        if (check.problems == 0)
            std::printf("%u items; the index and the element file agree\n", unsigned{check.itemCount});
    }
    CloseAfterReading();
    return check.problems > 0 ? 1 : 0;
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
    if (int code = ParseArgs(argc, argv, Syntax, args); code >= 0) return code;
    if (!NamesDatabase(args.positional[0])) return UsageError(Syntax, "BASE names no database file");
    InstallCliScreen(false);
    return args.Has("--repair") ? RunRepair(args.positional[0]) : RunCheckOnly(args.positional[0]);
}

}  // namespace remnexa::cli
