// The scan of the element file for its records, from which the rebuild of the
// index (RebuildIndex) fills the ItemTable.
#pragma once

#include <cstdint>
#include <vector>

#include "store/records.h"

namespace remnexa {

struct FoundRecord {
    uint32_t offset;
    uint16_t ordinal, interval, lastRepetition;
    uint8_t state;  // Pending when the record's own State byte is damaged
    bool stateDamaged;
};

struct ElementScan {
    std::vector<FoundRecord> records;  // in file order
    // Where a record cut off by the end of the file starts (NeverStored: none):
    // an append that a kill interrupted. It makes no item.
    uint64_t tornStart = NeverStored;
    uint64_t zeroBytes = 0;      // bytes of zero-filled stretches stepped over
    int anchorsRefused = 0;      // offsets of the table that start no record, or repeat
};

// Scans the open element file from offset 0. `table` holds the offsets that a
// readable index table names, `older` those that the index file holds behind
// the table: each one that starts a plausible record is a record, whatever the
// bytes before it. When every offset of `table` holds and none repeats, the
// stretches between anchors hold no item the table lacks (deleted and
// abandoned records, slack), and only the part behind the last one is
// searched; otherwise the whole file is. False on a read error.
bool ScanElementFile(std::vector<uint32_t> table, std::vector<uint32_t> older, ElementScan& scan);

// For LoadIndex: notes (Damaged) every item of the table whose Offset is that
// of another item or lies inside another item's record, which a store would
// write over, and every record cut off by the end of the file, inside whose
// extent an append would land; false when there is any.
bool TableRecordsStandApart(const ItemRecord* table, uint16_t count);
// The part of TableRecordsStandApart that an append relies on: notes every
// record cut off by the end of the file; false when there is any. Only
// records that start less than the longest record from the end can be, so
// only their headers are read.
bool TableRecordsEndInside(const ItemRecord* table, uint16_t count);

}  // namespace remnexa
