// remnexa-cli check: what is inconsistent between the index and the element
// file, and the rebuild of the index with --repair.
//
// The check opens both files ReadShared and writes nothing: it loads the index
// and every element as the program does, and prints what the loaders refuse
// (store/damage.h) and where the index and the element records disagree; then
// it rebuilds the table in memory from the element file and names every live
// record that the stored index does not reach.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_args.h"
#include "cli/cli_open.h"
#include "cli/cli_output.h"
#include "cli/cli_screen.h"
#include "cli/commands.h"
#include "cli/database_command.h"
#include "platform/file.h"
#include "platform/screen_seam.h"
#include "store/damage.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"

namespace remnexa::cli {

namespace {

const CommandSyntax Syntax = {
    "check [--repair] BASE",
    "Reports, one line each, what is inconsistent between the index file and the\n"
    "element file; exits with 1 when anything is wrong. A database without an index\n"
    "file (a new or imported one) is not wrong: its index is rebuilt when it is\n"
    "opened. Changes no file.\n"
    "With --repair, rebuilds the index from the element file and saves it.",
    {{"--repair", nullptr, "rebuild the index from the element file"}},
    1,
    1,
};

// A record the index points at, in one word, so that a full table's claims
// take 240 KB: its offset in the high half; in the low half, while the items
// are checked, the item that points at it, and then the record's length from
// its offset (0 while unknown; at most UINT32_MAX).
using Claim = uint64_t;

uint32_t ClaimOffset(Claim claim) { return uint32_t(claim >> 32); }
uint64_t ClaimEnd(Claim claim) { return (claim >> 32) + (claim & UINT32_MAX); }
// The claim of the record at `offset` that ends at `end` (0: unknown).
Claim EndedClaim(uint32_t offset, uint64_t end) {
    const uint64_t length = end > offset ? std::min<uint64_t>(end - offset, UINT32_MAX) : 0;
    return uint64_t{offset} << 32 | length;
}

struct Check {
    uint64_t elementSize = 0;
    std::vector<Claim> claimed;  // in file order, one per record
    int problems = 0;
    // The items are checked in file order and their problems told in item
    // order: they wait here, with their item, until all are checked.
    std::vector<std::pair<uint16_t, std::string>> itemProblems;

    void Problem(const std::string& text) {
        std::printf("%s\n", text.c_str());
        ++problems;
    }
    void ItemProblem(uint16_t item, std::string text) {
        itemProblems.emplace_back(item, std::move(text));
        ++problems;
    }
    // What the loaders found wrong since they were last asked.
    void DamageFound() {
        for (const std::string& reason : DamageReasons()) Problem(reason);
        ClearDamageReasons();
    }
    void ItemDamageFound(uint16_t item) {
        for (const std::string& reason : DamageReasons()) ItemProblem(item, reason);
        ClearDamageReasons();
    }
    void TellItemProblems() {
        std::stable_sort(itemProblems.begin(), itemProblems.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [item, text] : itemProblems) std::printf("%s\n", text.c_str());
        itemProblems.clear();
    }
};

// The index and the element file disagree on the state, apart from the
// recount's ToRepeat, which is kept in the index only.
bool StatesDiffer(uint8_t inIndex, uint8_t inElement) {
    if (inIndex == ToRepeat && inElement == Memorized) return false;
    return inIndex != inElement;
}

// Loads the element of item i as every command does and holds it against the
// index; returns where its record ends (0 when it did not load). The loader
// names what it refuses; what it accepts but the index gets wrong is named here.
uint64_t CheckItem(Check& check, uint16_t i) {
    const ItemRecord& record = Db.ItemTable[i];
    Db.CurrentItem = i;
    const bool loaded = LoadElement(int16_t(i));
    const ElementHeader& header = Db.CurrentElement.Header;
    check.ItemDamageFound(i);
    if (!loaded) return 0;
    // The texts are made only for a finding: most items have none.
    const auto item = [i] { return "item " + std::to_string(i) + ": "; };
    const auto at = [&record] { return " (offset " + std::to_string(record.Offset) + ")"; };
    if (header.Ordinal == AbandonedOrdinal)
        check.ItemProblem(i, item() + "points at an abandoned record" + at());
    else if (header.State == Deleted && record.State != Deleted)
        check.ItemProblem(i, item() + "points at the record of a deleted item" + at());
    else if (IsKnownState(record.State) && StatesDiffer(record.State, header.State))
        check.ItemProblem(i, item() + "state " + StateName(record.State) + " in the index, " +
                                 StateName(header.State) + " in the element file");
    return record.Offset + ElementHeaderSize + TextExtent(header.QuestionLength, header.AnswerLength);
}

// Checks every stored item, reading the element file forwards with the
// read-ahead of the exports, and notes the records they claim, one per record.
void CheckItems(Check& check, uint16_t itemCount) {
    check.claimed.clear();
    size_t stored = 0;
    for (uint16_t i = 0; i < itemCount; ++i) stored += Db.ItemTable[i].Offset != NeverStored;
    check.claimed.reserve(stored);
    for (uint16_t i = 0; i < itemCount; ++i)
        if (Db.ItemTable[i].Offset != NeverStored) check.claimed.push_back(uint64_t{Db.ItemTable[i].Offset} << 32 | i);
    // In file order; items that share a record stay in item order.
    if (!std::is_sorted(check.claimed.begin(), check.claimed.end()))
        std::sort(check.claimed.begin(), check.claimed.end());
    // Each claim becomes that of its record, in place; items that share a
    // record claim it once, with what the last of them in item order found.
    size_t kept = 0;
    BeginFileOrderLoads();
    for (const Claim claim : check.claimed) {
        const uint32_t offset = ClaimOffset(claim);
        const Claim ended = EndedClaim(offset, CheckItem(check, uint16_t(claim)));
        if (kept > 0 && ClaimOffset(check.claimed[kept - 1]) == offset)
            check.claimed[kept - 1] = ended;
        else
            check.claimed[kept++] = ended;
    }
    EndFileOrderLoads();
    check.claimed.resize(kept);
    check.TellItemProblems();
}

// True when the record found at `offset` lies inside a record the index
// points at: text bytes that a scan thrown off by damage took for a header.
// The rebuilt table mostly follows the file: the claim after the one found
// last is tried before a search.
bool InsideClaimedRecord(const Check& check, uint64_t offset, size_t& hint) {
    const std::vector<Claim>& claimed = check.claimed;
    const auto holds = [&](size_t k) {
        return ClaimOffset(claimed[k]) <= offset && (k + 1 == claimed.size() || offset < ClaimOffset(claimed[k + 1]));
    };
    if (hint + 1 < claimed.size() && holds(hint + 1)) {
        ++hint;
    } else if (hint >= claimed.size() || !holds(hint)) {
        auto after = std::upper_bound(claimed.begin(), claimed.end(), offset,
                                      [](uint64_t at, Claim claim) { return at < ClaimOffset(claim); });
        if (after == claimed.begin()) return false;
        hint = size_t(std::prev(after) - claimed.begin());
    }
    return ClaimOffset(claimed[hint]) == offset || offset < ClaimEnd(claimed[hint]);
}

// The zero-filled stretches the last rebuild stepped over.
void CheckZeroBytes(Check& check) {
    const uint64_t zeroBytes = LastRebuild.zeroBytes;
    if (zeroBytes == 0) return;
    check.Problem("the element file holds " + Counted(static_cast<long long>(zeroBytes), "zero byte") + " that belong" +
                  (zeroBytes == 1 ? "s" : "") + " to no record");
}

// The live records a rebuild finds that the stored index does not reach.
void CheckReach(Check& check) {
    // Records whose end is unknown claim the room up to the next record.
    for (auto claimed = check.claimed.begin(); claimed != check.claimed.end(); ++claimed)
        if ((*claimed & UINT32_MAX) == 0)
            *claimed = EndedClaim(ClaimOffset(*claimed), std::next(claimed) == check.claimed.end()
                                                             ? check.elementSize
                                                             : ClaimOffset(*std::next(claimed)));
    if (!RebuildIndex()) {
        check.Problem("the element file cannot be read to the end");
        return;
    }
    CheckZeroBytes(check);
    size_t hint = 0;
    for (int i = 0; i < Db.Index.ItemCount; ++i) {
        uint64_t offset = Db.ItemTable[i].Offset;
        if (offset == NeverStored || InsideClaimedRecord(check, offset, hint)) continue;
        uint8_t bytes[ElementHeaderSize];
        std::string ordinal;
        if (platform::SeekFile(Db.ElementFile, offset) &&
            platform::ReadFile(Db.ElementFile, bytes, ElementHeaderSize) == ElementHeaderSize)
            ordinal = " (ordinal " + std::to_string(DecodeElementHeader(bytes).Ordinal) + ")";
        check.Problem("the element record at offset " + std::to_string(offset) + ordinal +
                      " is not reached by the index");
    }
}

// A database without an index file, as a new or imported one is until it is
// first opened: what the rebuild at the next open will find. Nothing is wrong
// unless the element file itself is.
void CheckWithoutIndex(Check& check) {
    if (!platform::SeekFile(Db.ElementFile, 0) || !RebuildIndex()) {
        check.Problem("the element file cannot be read to the end");
        return;
    }
    CheckZeroBytes(check);
    if (check.problems == 0)
        std::printf("%s; no index file yet: %s.rbi will be rebuilt when the database is opened\n",
                    Counted(Db.Index.ItemCount, "item").c_str(), DatabasePath.c_str());
}

int RunCheckOnly(const std::string& base) {
    if (!OpenFilesForReading(base)) return 1;
    Check check;
    if (!platform::FileSize(Db.ElementFile, check.elementSize)) {
        check.Problem("the element file cannot be read");
    } else if (!Db.IndexFile.IsOpen()) {
        CheckWithoutIndex(check);
    } else {
        const IndexLoad load = LoadIndexTable();
        const uint16_t itemCount = Db.Index.ItemCount;
        check.DamageFound();
        if (load != IndexLoad::HeaderRefused) {
            CheckItems(check, itemCount);
            CheckReach(check);
            if (check.problems == 0)
                std::printf("%s; the index and the element file agree\n", Counted(itemCount, "item").c_str());
        }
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
    if (!OpenDatabase(DatabasePath, DatabaseOpenMode::ReadWrite)) {
        ReportOpenFailure();
        return 1;
    }
    // FirstLearningDay and NextOrdinal live only in the index: the rebuild
    // keeps what a header that still reads holds, valid or stale.
    LoadIndex();
    if (!RebuildIndex()) {
        // Saving a partial table would hide the items the rebuild did not reach.
        ShowMessage(MessageOwner::None, "Error while rebuilding database!", MessageIcon::Error);
        CloseDatabase();
        return 1;
    }
    CloseDatabase();
    std::printf("Rebuilt the index: %s\n", Counted(Db.Index.ItemCount, "item").c_str());
    return 0;
}

}  // namespace

int RunCheck(int argc, char** argv) {
    // The check opens the files itself, without loading them, and its exit
    // code counts what it found, not the messages shown.
    return RunDatabaseCommand(argc, argv,
                              {.syntax = Syntax, .access = DatabaseAccess::Own, .body = [](const Args& args) {
                                   const std::string& base = args.positional[0];
                                   return args.Has("--repair") ? RunRepair(base) : RunCheckOnly(base);
                               }});
}

}  // namespace remnexa::cli
