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
//  2. Set the three fixed header fields; FirstLearningDay stays as it is.
//  3. Scan the element file once from offset 0, through a buffered reader. At
//     each position read an 18-byte header (fewer than 18 bytes left end the
//     scan):
//     a. a plausible header (IsPlausibleElementHeader) whose record ends within
//        the file is a record: note where it starts, its Ordinal, Interval,
//        LastRepetition and State, and step over its texts;
//     b. a plausible header whose texts run past the end of the file is a record
//        torn by a kill during an append: keep it (loading it fails), pad the
//        file with zeros up to its declared end so that later appends land
//        behind it, and end the scan;
//     c. anything else is no record (slack left behind by an in-place shrink of
//        another program, garbage, a zero-filled gap): look for the next record
//        at the following even offsets (records start at even offsets). Out of
//        step a header must also hold an AFactor of 1000 or more (or be
//        abandoned), and it is taken when it chains to a next one, or when no
//        chaining header lies inside its extent (see ScanElementFile).
//     Records beyond the reach of a 32-bit Offset are not scanned.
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
//  8. CompactItemTable (drops deleted items, sets NextOrdinal), RecountItems.
#include "store/index_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "learning/counters.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/screen_seam.h"

namespace remnexa {

namespace {

bool IndexMarked = false;                // the stale header is on disk
uint8_t MarkedHeader[IndexHeaderSize];   // and these are its bytes
// The last rebuild failed part-way: the table may miss records, and saving it
// as valid would hide them from every later open.
bool TableIncomplete = false;

uint8_t TableBytes[Capacity * ItemRecordSize];

bool WriteAt(platform::File& file, uint64_t offset, const void* buffer, uint64_t size) {
    return platform::SeekFile(file, offset) &&
           platform::WriteFile(file, buffer, size) == int64_t(size);
}

uint16_t ClampedItemCount() { return std::min<uint16_t>(Index.ItemCount, Capacity); }

// True when the index file starts with `header` and the first `count` records
// of TableBytes: a save would write the same bytes again.
bool IndexFileHolds(const uint8_t* header, uint16_t count) {
    static uint8_t stored[IndexHeaderSize + Capacity * ItemRecordSize];
    const uint64_t size = IndexHeaderSize + uint64_t(count) * ItemRecordSize;
    return platform::SeekFile(IndexFile, 0) && platform::ReadFile(IndexFile, stored, size) == int64_t(size) &&
           std::memcmp(stored, header, IndexHeaderSize) == 0 &&
           std::memcmp(stored + IndexHeaderSize, TableBytes, size - IndexHeaderSize) == 0;
}

void SetFixedHeaderFields() {
    Index.HeaderSize = IndexHeaderSize;
    Index.RecordSize = ItemRecordSize;
    Index.ElementHeaderSize = ElementHeaderSize;
}

bool IsKnownState(uint8_t state) {
    switch (state) {
        case Pending: case Drill: case Memorized: case ToRepeat: case Dismissed: case Deleted:
            return true;
        default:
            return false;
    }
}

// Sequential reading of headers with few system calls; texts are stepped over
// inside the buffer or by a seek.
struct ScanReader {
    static constexpr size_t Size = 1 << 18;
    uint8_t data[Size];
    uint64_t start = 0;   // file offset of data[0]
    size_t length = 0;
    bool failed = false;

    // The header at `offset`; false at the end of the file (or on an error).
    bool HeaderAt(uint64_t offset, ElementHeader& header) {
        if (offset < start || offset + ElementHeaderSize > start + length) {
            start = offset;
            length = 0;
            int64_t got = -1;
            if (platform::SeekFile(ElementFile, offset)) got = platform::ReadFile(ElementFile, data, Size);
            if (got < 0) {
                failed = true;
                return false;
            }
            length = size_t(got);
            if (length < size_t(ElementHeaderSize)) return false;
        }
        header = DecodeElementHeader(data + (offset - start));
        return true;
    }
};

struct FoundRecord {
    uint32_t offset;
    uint16_t ordinal, interval, lastRepetition;
    uint8_t state;
};

constexpr uint16_t MinimumResyncAFactor = 1000;

uint64_t RecordEnd(uint64_t offset, const ElementHeader& header) {
    return offset + ElementHeaderSize + TextExtent(header.QuestionLength, header.AnswerLength);
}

// Step 3 of the rebuild. False on a read error.
//
// A plausible header is taken at once when it is followed by another plausible
// header or exactly by the end of the file. One that is not (the last record
// before slack, a torn record, or slack that looks like a header) is taken
// only when no chaining candidate lies inside its extent (otherwise that
// candidate is the record) and it holds an AFactor of 1000 or more or is
// abandoned. This keeps slack, and windows made of the last
// bytes of slack and the first bytes of a real header, from swallowing records.
bool ScanElementFile(std::vector<FoundRecord>& found) {
    uint64_t fileSize = 0;
    if (!platform::FileSize(ElementFile, fileSize)) return false;
    static ScanReader reader;
    reader.start = 0;
    reader.length = 0;
    reader.failed = false;
    const uint64_t limit = std::min<uint64_t>(fileSize, NeverStored);

    auto plausibleAt = [&](uint64_t offset, ElementHeader& header) {
        return offset + ElementHeaderSize <= limit && reader.HeaderAt(offset, header) &&
               IsPlausibleElementHeader(header);
    };
    // Out of step, a header must also carry a learned AFactor (every program
    // that writes items gives them at least 1000) or be abandoned: a window
    // shifted a few bytes before a real header, over zeros or text, rarely does.
    auto candidateAt = [&](uint64_t offset, ElementHeader& header) {
        return plausibleAt(offset, header) &&
               (header.AFactor >= MinimumResyncAFactor || header.Ordinal == AbandonedOrdinal);
    };
    // `next` receives the header that follows, when there is one.
    auto followed = [&](uint64_t offset, const ElementHeader& header, ElementHeader& next) {
        uint64_t end = RecordEnd(offset, header);
        return end == fileSize || plausibleAt(end, next);
    };
    auto chains = [&](uint64_t offset) {
        ElementHeader header, next;
        return candidateAt(offset, header) && followed(offset, header, next);
    };

    uint64_t position = 0;
    ElementHeader header, next;
    bool known = false;  // `header` already holds the header at `position`, plausible
    while (position + ElementHeaderSize <= limit) {
        if (!known && !reader.HeaderAt(position, header)) break;
        if (!known && !IsPlausibleElementHeader(header)) {
            position += 2;
            while (position + ElementHeaderSize <= limit && !candidateAt(position, header)) position += 2;
            if (position + ElementHeaderSize > limit) break;
        }
        known = followed(position, header, next);
        if (!known) {
            uint64_t start = position;
            uint64_t end = RecordEnd(position, header);
            for (uint64_t inner = position + 2; inner < end && inner + ElementHeaderSize <= limit; inner += 2) {
                if (chains(inner)) {
                    position = inner;
                    break;
                }
            }
            if (position == start && header.AFactor < MinimumResyncAFactor && header.Ordinal != AbandonedOrdinal) {
                // Neither chained nor like a learned item: slack, not a record.
                position += 2;
                continue;
            }
            if (!reader.HeaderAt(position, header)) break;
        }
        found.push_back({uint32_t(position), header.Ordinal, header.Interval, header.LastRepetition,
                         header.State});
        uint64_t end = RecordEnd(position, header);
        if (end > fileSize) {
            static const uint8_t zeros[ElementBufferSize] = {};
            WriteAt(ElementFile, fileSize, zeros, end - fileSize);
            platform::SyncFile(ElementFile);
            break;
        }
        position = end;
        header = next;
    }
    return !reader.failed;
}

void FillSlot(uint32_t slot, const FoundRecord& record) {
    ItemRecord& item = ItemTable[slot];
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
        if (slot < uint32_t(Capacity) && ItemTable[slot].RebuildMark == RebuildMarkFilled) slot = ++maxOrdinal;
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
        while (gap < uint32_t(Capacity) && ItemTable[gap].RebuildMark == RebuildMarkFilled) ++gap;
        if (gap == uint32_t(Capacity)) break;
        FillSlot(gap, *record);
    }

    Index.ItemCount = uint16_t(highest + 1);
    for (uint16_t slot = 0; slot < Index.ItemCount; ++slot) {
        if (ItemTable[slot].RebuildMark == RebuildMarkFilled) continue;
        ItemTable[slot].Offset = NeverStored;
        ItemTable[slot].State = Deleted;
    }
}

}  // namespace

bool LoadIndex() {
    if (!DatabaseOpen || !IndexFile.IsOpen()) return false;
    IndexMarked = false;
    TableIncomplete = false;
    if (!platform::SeekFile(IndexFile, 0)) return false;
    uint8_t bytes[IndexHeaderSize] = {};
    int64_t got = platform::ReadFile(IndexFile, bytes, IndexHeaderSize);
    if (got < 2) return false;
    IndexHeader header = DecodeIndexHeader(bytes);
    Index.HeaderSize = header.HeaderSize;
    if (header.HeaderSize != IndexHeaderSize || got < IndexHeaderSize) return false;
    // The whole header is taken even when the rest is refused: a stale index
    // still hands FirstLearningDay and NextOrdinal to the rebuild.
    Index = header;
    if (header.RecordSize != ItemRecordSize || header.ElementHeaderSize != ElementHeaderSize ||
        header.ItemCount > Capacity)
        return false;

    std::fill(std::begin(ItemTable), std::end(ItemTable), ItemRecord{});
    uint64_t size = uint64_t(header.ItemCount) * ItemRecordSize;
    if (platform::ReadFile(IndexFile, TableBytes, size) != int64_t(size)) return false;
    // A record that names an unknown state or a place beyond the element file
    // means damage: refuse the index, the element file rebuilds it.
    uint64_t elementSize = 0;
    bool sized = platform::FileSize(ElementFile, elementSize);
    for (uint16_t i = 0; i < header.ItemCount; ++i) {
        ItemTable[i] = DecodeItemRecord(TableBytes + size_t(i) * ItemRecordSize);
        const ItemRecord& item = ItemTable[i];
        if (!IsKnownState(item.State)) return false;
        if (sized && item.Offset != NeverStored && item.Offset >= elementSize) return false;
    }
    RecountItems();
    return true;
}

bool SaveIndex() {
    SetFixedHeaderFields();
    if (!IndexFile.IsOpen() || TableIncomplete) return false;
    uint16_t count = ClampedItemCount();
    for (uint16_t i = 0; i < count; ++i) EncodeItemRecord(ItemTable[i], TableBytes + size_t(i) * ItemRecordSize);
    uint8_t bytes[IndexHeaderSize];
    IndexHeader header = Index;
    header.ItemCount = count;
    EncodeIndexHeader(header, bytes);
    // A session that changed nothing (an export, a look at the items) leaves
    // the index file alone: no write and no sync when it holds these bytes.
    if (!IndexMarked && IndexFileHolds(bytes, count)) return true;
    // Table first, under a stale header written now; the valid header goes last.
    IndexMarked = false;
    if (!MarkIndexStale()) return false;
    // A table that may not be on the disk must not get a valid header.
    if (!WriteAt(IndexFile, IndexHeaderSize, TableBytes, uint64_t(count) * ItemRecordSize) ||
        !platform::SyncFile(IndexFile))
        return false;
    if (!WriteAt(IndexFile, 0, bytes, IndexHeaderSize) || !platform::SyncFile(IndexFile)) return false;
    IndexMarked = false;
    return true;
}

bool MarkIndexStale() {
    // Without an index file (an import into a new database) there is nothing to mark.
    if (!IndexFile.IsOpen()) return true;
    IndexHeader stale = Index;
    stale.HeaderSize = IndexHeaderSize;
    stale.RecordSize = 0;
    stale.ElementHeaderSize = ElementHeaderSize;
    stale.ItemCount = ClampedItemCount();
    uint8_t bytes[IndexHeaderSize];
    EncodeIndexHeader(stale, bytes);
    if (IndexMarked && std::memcmp(bytes, MarkedHeader, IndexHeaderSize) == 0) return true;
    if (!WriteAt(IndexFile, 0, bytes, IndexHeaderSize)) return false;
    // The mark must be on disk before the first change of the element file is.
    if (!IndexMarked && !platform::SyncFile(IndexFile)) return false;
    IndexMarked = true;
    std::memcpy(MarkedHeader, bytes, IndexHeaderSize);
    return true;
}

void ForgetIndexMark() {
    IndexMarked = false;
    TableIncomplete = false;
}

bool RebuildIndex() {
    bool showedBusyBox = !BusyBoxShown();
    if (showedBusyBox) ShowBusyBox();
    IndexMarked = false;
    SetFixedHeaderFields();
    std::vector<FoundRecord> found;
    found.reserve(Capacity);
    bool scanned = ElementFile.IsOpen() && ScanElementFile(found);

    std::fill(std::begin(ItemTable), std::end(ItemTable), ItemRecord{});
    Index.ItemCount = 0;
    DrillCount = DismissedCount = MemorizedCount = ToRepeatCount = 0;
    if (scanned) {
        PlaceRecords(found);
        CompactItemTable();
    }
    if (showedBusyBox) HideBusyBox();
    TableIncomplete = !scanned;
    if (!scanned) return false;
    RecountItems();
    return true;
}

void CompactItemTable() {
    uint16_t count = ClampedItemCount();
    uint16_t kept = 0;
    for (uint16_t i = 0; i < count; ++i) {
        if (ItemTable[i].State == Deleted) continue;
        if (kept != i) ItemTable[kept] = ItemTable[i];
        ++kept;
    }
    Index.NextOrdinal = count;
    Index.ItemCount = kept;
}

}  // namespace remnexa
