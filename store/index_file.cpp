// The index file, and the rebuild of the ItemTable from the element file.
//
// While a database is open the index file on disk is marked stale (its header
// carries RecordSize 0) from the first change on; SaveIndex at close writes the
// table and only then the valid header. A process killed at any moment thus
// leaves an index that LoadIndex refuses, and the next open rebuilds from the
// element file, which every store keeps current.
//
// RebuildIndex, step by step:
//  1. Show the busy box unless it is up already; hide it again at every exit.
//  2. Set the three fixed header fields; FirstLearningDay stays as it is, and
//     NextOrdinal does not go below what the header read held.
//  3. Take the offsets of the index file's table as anchors when its header
//     can be read (valid, or marked stale by this program), and scan the
//     element file for its records (ScanElementFile, element_scan.cpp). A
//     record cut off by the end of the file is an append that a kill
//     interrupted: the file is cut back to its start.
//  4. Clear the ItemTable, ItemCount and the four counters.
//  5. Place the records that are not abandoned (Ordinal 0xFFFF), in file order:
//     the slot is the Ordinal; when that slot is filled already, the record is a
//     duplicate and takes MaxOrdinal + 1 (MaxOrdinal being the highest Ordinal
//     in the file, raised by every duplicate). The first in file order keeps a
//     contested slot.
//  6. Records whose slot is 30000 or more are placed after all others, in file
//     order, in the slots after the highest one used, then in the free slots
//     below it; once the table is full they are left out. Such records of
//     deleted items are left out at once.
//  7. ItemCount = highest slot used + 1. Slots below it that no record filled
//     are marked Deleted, so that the compaction drops them: left as zeros they
//     would read as an item at Offset 0, the first record of the file.
//  8. CompactItemTable (drops deleted items, sets NextOrdinal). The counters
//     are the caller's to recount, as after LoadIndex.
#include "store/index_file.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen_seam.h"
#include "store/damage.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/element_scan.h"

namespace remnexa {

RebuildReport LastRebuild;

namespace {

// The check of the loaded table's records that RecordCheck::Deferred left.
enum class TableCheck { Passed, Pending, Failed };
TableCheck LoadedTableCheck = TableCheck::Passed;

bool IndexMarked = false;                // the stale header is on disk
uint8_t MarkedHeader[IndexHeaderSize];   // and these are its bytes
// The last rebuild failed part-way: the table may miss records, and saving it
// as valid would hide them from every later open.
bool TableIncomplete = false;

// The table's bytes as the index file is known to hold them after its header:
// the first KnownRecords records, read by a load of a valid index or written
// by a save that succeeded. -1 when unknown (after a rebuild, a failed write
// or sync, another database's files): the save then writes the whole table.
// A save encodes the table in memory into it: the records that changed are
// written from here, and marked in ChangedRecords.
uint8_t KnownTable[Capacity * ItemRecordSize];
int32_t KnownRecords = -1;
std::bitset<Capacity> ChangedRecords;

// Changed records closer together than this are written in one piece: a
// write of a few unchanged bytes again costs less than another call.
constexpr uint32_t GapRecords = 4096 / ItemRecordSize;

// The reads of the table go through TableBytes, this many records at a
// time, so that an open that only reads touches no more memory for a full
// table than for a small one.
constexpr int64_t TableChunkRecords = 2048;
uint8_t TableBytes[TableChunkRecords * ItemRecordSize];

// Reads records from the index file's position on, at most `count`, a chunk
// at a time, handing each chunk's whole records to `take` with the number of
// the first and their count; returns how many were read whole, or -1 when the
// device failed.
template <typename Take>
int64_t ReadTableRecords(int64_t count, Take take) {
    int64_t records = 0;
    while (records < count) {
        const int64_t want = std::min(count - records, TableChunkRecords) * ItemRecordSize;
        const int64_t got = platform::ReadFile(Db.IndexFile, TableBytes, uint64_t(want));
        if (got < 0) return -1;
        take(records, TableBytes, got / ItemRecordSize);
        records += got / ItemRecordSize;
        if (got < want) break;
    }
    return records;
}

bool WriteAt(platform::File& file, uint64_t offset, const void* buffer, uint64_t size) {
    return platform::SeekFile(file, offset) &&
           platform::WriteFile(file, buffer, size) == int64_t(size);
}

// Encodes the first `count` records of the ItemTable into KnownTable and
// marks in ChangedRecords each one that differs from what the index file is
// known to hold (every one when that is unknown). From here on KnownTable
// holds what the save writes: it is known again only once that succeeded.
void EncodeTable(uint16_t count) {
    bool changed = false;
    ChangedRecords.reset();
    const int32_t known = std::min<int32_t>(count, KnownRecords);
    for (uint16_t i = 0; i < count; ++i) {
        // Records in memory that hold their encoding's bytes are compared a
        // stretch at a time: most of a table is as the file holds it.
        if constexpr (ItemRecordsLookStored) {
            constexpr int Stretch = 64;
            while (i % Stretch == 0 && i + Stretch <= known &&
                   std::memcmp(KnownTable + size_t(i) * ItemRecordSize, &Db.ItemTable[i], Stretch * ItemRecordSize) == 0)
                i = uint16_t(i + Stretch);
            if (i >= count) break;
        }
        uint8_t* stored = KnownTable + size_t(i) * ItemRecordSize;
        uint8_t record[ItemRecordSize];
        EncodeItemRecord(Db.ItemTable[i], record);
        if (i < KnownRecords && std::memcmp(record, stored, ItemRecordSize) == 0) continue;
        ChangedRecords[i] = true;
        std::memcpy(stored, record, ItemRecordSize);
        changed = true;
    }
    if (changed || KnownRecords != count) KnownRecords = -1;
}

// Writes the records EncodeTable marked into the index file's table, from
// KnownTable.
bool WriteTable(uint16_t count) {
    uint32_t start = 0;
    while (true) {
        while (start < count && !ChangedRecords[start]) ++start;
        if (start >= count) return true;
        // The range ends after its last changed record that no run of
        // GapRecords unchanged ones follows.
        uint32_t end = start + 1;
        for (uint32_t same = 0, i = end; i < count && same < GapRecords; ++i) {
            if (!ChangedRecords[i]) {
                ++same;
            } else {
                end = i + 1;
                same = 0;
            }
        }
        if (!WriteAt(Db.IndexFile, IndexHeaderSize + uint64_t(start) * ItemRecordSize,
                     KnownTable + size_t(start) * ItemRecordSize, uint64_t(end - start) * ItemRecordSize))
            return false;
        start = end;
    }
}

// True when the index file starts with `header` and the first `count` records
// of KnownTable: a save would write the same bytes again. A table known to
// be on the file (EncodeTable found no change) is not read again.
bool IndexFileHolds(const uint8_t* header, uint16_t count) {
    static uint8_t stored[IndexHeaderSize + Capacity * ItemRecordSize];
    const uint64_t size = KnownRecords == count ? IndexHeaderSize : IndexHeaderSize + uint64_t(count) * ItemRecordSize;
    return platform::SeekFile(Db.IndexFile, 0) && platform::ReadFile(Db.IndexFile, stored, size) == int64_t(size) &&
           std::memcmp(stored, header, IndexHeaderSize) == 0 &&
           std::memcmp(stored + IndexHeaderSize, KnownTable, size - IndexHeaderSize) == 0;
}

void SetFixedHeaderFields() {
    Db.Index.HeaderSize = IndexHeaderSize;
    Db.Index.RecordSize = ItemRecordSize;
    Db.Index.ElementHeaderSize = ElementHeaderSize;
}

// The offsets of the index file's table, when its header can still be read
// (valid, or marked stale by this program): those of the first ItemCount
// records, and then those of the records behind them, which earlier and
// longer tables left (the file is never shortened) or a save cut short by a
// kill has not reached yet. Every offset that a table of this element file
// ever held is the start of a record.
void ReadAnchors(std::vector<uint32_t>& table, std::vector<uint32_t>& older) {
    uint8_t bytes[IndexHeaderSize];
    uint64_t size = 0;
    if (!Db.IndexFile.IsOpen() || !platform::FileSize(Db.IndexFile, size) || !platform::SeekFile(Db.IndexFile, 0) ||
        platform::ReadFile(Db.IndexFile, bytes, IndexHeaderSize) != IndexHeaderSize)
        return;
    const IndexHeader header = DecodeIndexHeader(bytes);
    if (header.HeaderSize != IndexHeaderSize || header.ElementHeaderSize != ElementHeaderSize ||
        (header.RecordSize != ItemRecordSize && header.RecordSize != 0) || header.ItemCount > Capacity)
        return;
    const int64_t read = ReadTableRecords(Capacity, [&](int64_t first, const uint8_t* bytes, int64_t records) {
        for (int64_t i = first; i < first + records; ++i, bytes += ItemRecordSize) {
            const uint32_t offset = DecodeItemRecord(bytes).Offset;
            if (offset != NeverStored) (i < header.ItemCount ? table : older).push_back(offset);
        }
    });
    // A table the device failed to read gives no anchors.
    if (read < 0) {
        table.clear();
        older.clear();
    }
}

void FillSlot(uint32_t slot, const FoundRecord& record) {
    ItemRecord& item = Db.ItemTable[slot];
    item.Offset = record.offset;
    item.Interval = record.interval;
    item.LastRepetition = record.lastRepetition;
    item.Reserved = 0;
    item.State = record.state;
    item.RebuildMark = RebuildMarkFilled;
}

// Steps 5 to 7 of the rebuild.
void PlaceRecords(const std::vector<FoundRecord>& found) {
    uint32_t maxOrdinal = 0;
    for (const FoundRecord& record : found)
        if (record.ordinal != AbandonedOrdinal) maxOrdinal = std::max<uint32_t>(maxOrdinal, record.ordinal);

    std::vector<const FoundRecord*> overflow;
    int64_t highest = -1;
    for (const FoundRecord& record : found) {
        if (record.ordinal == AbandonedOrdinal) continue;
        uint32_t slot = record.ordinal;
        if (slot < uint32_t(Capacity) && Db.ItemTable[slot].RebuildMark == RebuildMarkFilled) slot = ++maxOrdinal;
        if (slot >= uint32_t(Capacity)) {
            if (record.state != Deleted) overflow.push_back(&record);
            continue;
        }
        FillSlot(slot, record);
        highest = std::max<int64_t>(highest, slot);
    }

    uint32_t next = uint32_t(highest + 1);
    uint32_t gap = 0;
    for (const FoundRecord* record : overflow) {
        if (next < uint32_t(Capacity)) {
            FillSlot(next++, *record);
            highest = next - 1;
            continue;
        }
        while (gap < uint32_t(Capacity) && Db.ItemTable[gap].RebuildMark == RebuildMarkFilled) ++gap;
        if (gap == uint32_t(Capacity)) break;
        FillSlot(gap, *record);
    }

    Db.Index.ItemCount = uint16_t(highest + 1);
    for (uint16_t slot = 0; slot < Db.Index.ItemCount; ++slot) {
        if (Db.ItemTable[slot].RebuildMark == RebuildMarkFilled) continue;
        Db.ItemTable[slot].Offset = NeverStored;
        Db.ItemTable[slot].State = Deleted;
    }
}

}  // namespace

IndexLoad LoadIndexTable(RecordCheck check) {
    ClearDamageReasons();
    LoadedTableCheck = TableCheck::Passed;
    IndexMarked = false;
    TableIncomplete = false;
    KnownRecords = -1;
    // Nothing of the database open before may pass for this one's.
    Db.Index = IndexHeader{};
    if (!Db.DatabaseOpen || !Db.IndexFile.IsOpen()) return IndexLoad::HeaderRefused;
    uint64_t indexSize = 0;
    uint8_t bytes[IndexHeaderSize] = {};
    if (!platform::FileSize(Db.IndexFile, indexSize) || !platform::SeekFile(Db.IndexFile, 0) ||
        platform::ReadFile(Db.IndexFile, bytes, IndexHeaderSize) != int64_t(std::min<uint64_t>(indexSize, IndexHeaderSize))) {
        Damaged("the index file cannot be read");
        return IndexLoad::HeaderRefused;
    }
    if (indexSize < IndexHeaderSize) {
        Damaged("the index file is shorter than its header (" + std::to_string(indexSize) + " bytes)");
        return IndexLoad::HeaderRefused;
    }
    IndexHeader header = DecodeIndexHeader(bytes);
    if (header.HeaderSize != IndexHeaderSize) {
        Damaged("the index file has an invalid header (HeaderSize " + std::to_string(header.HeaderSize) + ")");
        return IndexLoad::HeaderRefused;
    }
    // The whole header is taken even when the rest is refused: a stale index
    // still hands FirstLearningDay and NextOrdinal to the rebuild.
    Db.Index = header;
    if (header.RecordSize == 0 && header.ElementHeaderSize == ElementHeaderSize) {
        Damaged("the index file is marked stale: the database was not closed properly (the next open rebuilds it)");
        return IndexLoad::HeaderRefused;
    }
    if (header.RecordSize != ItemRecordSize || header.ElementHeaderSize != ElementHeaderSize ||
        header.ItemCount > Capacity) {
        Damaged("the index file has an invalid header (RecordSize " + std::to_string(header.RecordSize) +
                ", ElementHeaderSize " + std::to_string(header.ElementHeaderSize) + ", ItemCount " +
                std::to_string(header.ItemCount) + ")");
        return IndexLoad::HeaderRefused;
    }

    uint64_t size = uint64_t(header.ItemCount) * ItemRecordSize;
    if (indexSize < IndexHeaderSize + size) {
        std::fill(std::begin(Db.ItemTable), std::end(Db.ItemTable), ItemRecord{});
        Damaged("the index file holds " + std::to_string((indexSize - IndexHeaderSize) / ItemRecordSize) +
                " records, its header counts " + std::to_string(header.ItemCount));
        return IndexLoad::HeaderRefused;
    }
    // The records behind the table read as new ones; the table's are read next.
    std::fill(std::begin(Db.ItemTable) + header.ItemCount, std::end(Db.ItemTable), ItemRecord{});
    // A database open for reading is never saved: it keeps no copy.
    const bool keep = !Db.DatabaseReadOnly;
    const int64_t read = ReadTableRecords(header.ItemCount, [keep](int64_t first, const uint8_t* bytes, int64_t records) {
        if constexpr (ItemRecordsLookStored) {
            std::memcpy(&Db.ItemTable[first], bytes, size_t(records) * ItemRecordSize);
        } else {
            for (int64_t i = 0; i < records; ++i) Db.ItemTable[first + i] = DecodeItemRecord(bytes + i * ItemRecordSize);
        }
        if (keep) std::memcpy(KnownTable + size_t(first) * ItemRecordSize, bytes, size_t(records) * ItemRecordSize);
    });
    if (read != header.ItemCount) {
        std::fill(std::begin(Db.ItemTable), std::end(Db.ItemTable), ItemRecord{});
        Damaged("the index file cannot be read");
        return IndexLoad::HeaderRefused;
    }
    // A record that names an unknown state, a place beyond the element file
    // or one inside another item's record means damage: the index is refused,
    // and the element file rebuilds it.
    uint64_t elementSize = 0;
    bool sized = platform::FileSize(Db.ElementFile, elementSize);
    bool whole = true;
    for (uint16_t i = 0; i < header.ItemCount; ++i) {
        const ItemRecord& item = Db.ItemTable[i];
        auto damaged = [&](const std::string& what) { return Damaged("item " + std::to_string(i) + ": " + what); };
        if (!IsKnownState(item.State)) whole = damaged("unknown state " + std::to_string(item.State) + " in the index");
        if (sized && item.Offset != NeverStored && uint64_t(item.Offset) + ElementHeaderSize > elementSize)
            whole = damaged("offset " + std::to_string(item.Offset) + " is out of range (element file of " +
                            std::to_string(elementSize) + " bytes)");
    }
    switch (check) {
    case RecordCheck::StandApart: whole = TableRecordsStandApart(Db.ItemTable, header.ItemCount) && whole; break;
    case RecordCheck::EndInside: whole = TableRecordsEndInside(Db.ItemTable, header.ItemCount) && whole; break;
    case RecordCheck::Deferred: LoadedTableCheck = whole ? TableCheck::Pending : TableCheck::Passed; break;
    }
    if (!whole) return IndexLoad::TableRefused;
    if (keep) KnownRecords = header.ItemCount;
    return IndexLoad::Loaded;
}

bool LoadIndex(RecordCheck check) { return LoadIndexTable(check) == IndexLoad::Loaded; }

bool LoadedRecordsStandApart() {
    if (LoadedTableCheck == TableCheck::Pending)
        LoadedTableCheck = TableRecordsStandApart(Db.ItemTable, ClampedItemCount()) ? TableCheck::Passed : TableCheck::Failed;
    return LoadedTableCheck == TableCheck::Passed;
}

bool LoadedRecordsRefused() { return LoadedTableCheck == TableCheck::Failed; }

bool SaveIndex() {
    SetFixedHeaderFields();
    if (!Db.IndexFile.IsOpen() || TableIncomplete) return false;
    uint16_t count = ClampedItemCount();
    EncodeTable(count);
    uint8_t bytes[IndexHeaderSize];
    IndexHeader header = Db.Index;
    header.ItemCount = count;
    EncodeIndexHeader(header, bytes);
    // A session that changed nothing (an export, a look at the items) leaves
    // the index file alone: no write and no sync when it holds these bytes.
    if (!IndexMarked && IndexFileHolds(bytes, count)) {
        KnownRecords = count;
        return true;
    }
    // Table first, under a stale header; the valid header goes last. A stale
    // header already on the disk serves: when its counts differ it is written
    // again, and the table's sync carries that write too.
    if (!MarkIndexStale()) return false;
    // A table that may not be on the disk must not get a valid header; after
    // a failed write or sync what the file holds is unknown.
    if (!WriteTable(count) || !platform::SyncFile(Db.IndexFile) || !WriteAt(Db.IndexFile, 0, bytes, IndexHeaderSize) ||
        !platform::SyncFile(Db.IndexFile)) {
        KnownRecords = -1;
        return false;
    }
    IndexMarked = false;
    KnownRecords = count;
    return true;
}

bool IndexFileBytes(std::string& bytes) {
    SetFixedHeaderFields();
    if (TableIncomplete) return false;
    const uint16_t count = ClampedItemCount();
    bytes.assign(IndexHeaderSize + size_t(count) * ItemRecordSize, '\0');
    auto* out = reinterpret_cast<uint8_t*>(bytes.data());
    IndexHeader header = Db.Index;
    header.ItemCount = count;
    EncodeIndexHeader(header, out);
    for (uint16_t i = 0; i < count; ++i)
        EncodeItemRecord(Db.ItemTable[i], out + IndexHeaderSize + size_t(i) * ItemRecordSize);
    return true;
}

bool MarkIndexStale() {
    // Without an index file (an import into a new database) there is nothing to mark.
    if (!Db.IndexFile.IsOpen()) return true;
    IndexHeader stale = Db.Index;
    stale.HeaderSize = IndexHeaderSize;
    stale.RecordSize = 0;
    stale.ElementHeaderSize = ElementHeaderSize;
    stale.ItemCount = ClampedItemCount();
    uint8_t bytes[IndexHeaderSize];
    EncodeIndexHeader(stale, bytes);
    if (IndexMarked && std::memcmp(bytes, MarkedHeader, IndexHeaderSize) == 0) return true;
    if (!WriteAt(Db.IndexFile, 0, bytes, IndexHeaderSize)) return false;
    // The mark must be on disk before the first change of the element file is.
    if (!IndexMarked && !platform::SyncFile(Db.IndexFile)) return false;
    IndexMarked = true;
    std::memcpy(MarkedHeader, bytes, IndexHeaderSize);
    return true;
}

void ForgetIndexMark() {
    LoadedTableCheck = TableCheck::Passed;
    IndexMarked = false;
    TableIncomplete = false;
    KnownRecords = -1;
}

bool RebuildIndex() {
    bool showedBusyBox = !BusyBoxShown();
    if (showedBusyBox) ShowBusyBox();
    LoadedTableCheck = TableCheck::Passed;
    IndexMarked = false;
    KnownRecords = -1;
    SetFixedHeaderFields();
    const uint16_t nextOrdinal = Db.Index.NextOrdinal;
    static ElementScan scan;
    std::vector<uint32_t> table, older;
    ReadAnchors(table, older);
    bool scanned = ScanElementFile(std::move(table), std::move(older), scan);
    LastRebuild = {scan.zeroBytes, scan.anchorsRefused, 0};
    for (const FoundRecord& record : scan.records) LastRebuild.damagedStates += record.stateDamaged;
    // An append cut off by a kill goes, so that the next append does not
    // land inside its declared extent (a file opened only for reading keeps it).
    if (scanned && scan.tornStart != NeverStored) platform::TruncateFile(Db.ElementFile, scan.tornStart);

    std::fill(std::begin(Db.ItemTable), std::end(Db.ItemTable), ItemRecord{});
    Db.Index.ItemCount = 0;
    Db.DrillCount = Db.DismissedCount = Db.MemorizedCount = Db.ToRepeatCount = 0;
    if (scanned) {
        PlaceRecords(scan.records);
        CompactItemTable();
        Db.Index.NextOrdinal = std::max(Db.Index.NextOrdinal, nextOrdinal);
    }
    if (showedBusyBox) HideBusyBox();
    TableIncomplete = !scanned;
    return scanned;
}

void CompactItemTable() {
    uint16_t count = ClampedItemCount();
    uint16_t kept = 0;
    for (uint16_t i = 0; i < count; ++i) {
        if (Db.ItemTable[i].State == Deleted) continue;
        if (kept != i) Db.ItemTable[kept] = Db.ItemTable[i];
        ++kept;
    }
    Db.Index.NextOrdinal = count;
    Db.Index.ItemCount = kept;
}

}  // namespace remnexa
