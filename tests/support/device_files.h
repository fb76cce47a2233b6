// Element and index files as the pocket device writes them: random items and
// random edits under the device's store rules, which leave slack behind.
//
//   DeviceFile file = MakeDeviceFile({.seed = 7, .unicode = true});
//   WriteBytes(base + ".rdb", file.elements);
//   WriteBytes(base + ".rbi", file.index);
//   ... rebuild, then CountRecovered(file, itemsRead)
//
// The device's rules: a new item is appended; an element whose text extent
// shrinks or stays is rewritten in place, and the rest of its old extent keeps
// its old bytes (slack, described by no header); one that grows gets its old
// copy marked abandoned (Ordinal 0xFFFF) and is appended anew; a delete stores
// the item with State Deleted and compacts the table. The old extent is taken
// from the lengths last stored, so an element that shrank and then grows moves
// even when its first extent would have held it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/records.h"

namespace remnexa::testing {

struct DeviceFileOptions {
    uint32_t seed = 1;
    bool unicode = true;  // the UTF8 setting of the database
    int items = 12;
    int edits = 25;
};

// A live item as the device's table holds it.
struct DeviceItem {
    std::u16string question, answer;
    ElementHeader header;  // lengths and learning data as last stored
    uint32_t offset = 0;
};

struct DeviceFile {
    std::string elements;  // the ".rdb" bytes
    std::string index;     // a valid ".rbi" for them
    std::vector<DeviceItem> items;  // the live items in table order
};

DeviceFile MakeDeviceFile(const DeviceFileOptions& options);

// The device file's index with its header marked stale, as this program
// leaves it while the database is open.
std::string StaleIndex(const DeviceFile& file);

// An item read back from a database: its texts and the State of its element.
struct ReadItem {
    std::u16string question, answer;
    uint8_t state = Pending;
};

struct Recovery {
    int lost = 0;      // live items of the file that were not read back (texts and State)
    int invented = 0;  // items read back that the file does not hold
};
Recovery CountRecovered(const DeviceFile& file, const std::vector<ReadItem>& read);

}  // namespace remnexa::testing
