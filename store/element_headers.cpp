// All the items' ElementHeaders in one forward pass over the element file:
// the items sorted by their records' offsets, read in 64 KiB blocks.
#include "store/element_headers.h"

#include <algorithm>
#include <numeric>

#include "store/database.h"
#include "store/element_file.h"

namespace remnexa {

// Gives one entry per table item, in table order although the file is read in offset order; an
// entry stays empty when its header cannot be read or is implausible. It reads the file directly
// and does not call FlushElement, so unsaved edits in the CurrentElement do not show.
std::vector<std::optional<ElementHeader>> ReadItemHeaders() {
    const int count = ClampedItemCount();
    std::vector<std::optional<ElementHeader>> headers(static_cast<size_t>(count));
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [](int a, int b) { return Db.ItemTable[a].Offset < Db.ItemTable[b].Offset; });

    std::vector<uint8_t> block(size_t{1} << 16);
    uint64_t blockStart = 0, blockSize = 0;
    for (const int i : order) {
        const ItemRecord& record = Db.ItemTable[i];
        if (record.Offset == NeverStored) {
            // The same header LoadElement gives an item never stored, built from the table without
            // touching the file.
            ElementHeader header;
            header.Interval = record.Interval;
            header.LastRepetition = record.LastRepetition;
            header.AFactor = NewItemAFactor;
            header.Ordinal = static_cast<uint16_t>(i);
            header.State = record.State;
            headers[static_cast<size_t>(i)] = header;
            continue;
        }
        const uint64_t offset = record.Offset;
        // A header must lie whole in the block: with 18-byte headers and a block from 0 to 65536,
        // one at 65530 would end at 65548, so a new block starts at 65530.
        if (offset < blockStart || offset + ElementHeaderSize > blockStart + blockSize) {
            // Emptied first, so that after a failed seek or read the next item reads anew instead
            // of decoding stale bytes.
            blockSize = 0;
            if (!platform::SeekFile(Db.ElementFile, offset)) continue;
            const int64_t got = platform::ReadFile(Db.ElementFile, block.data(), block.size());
            if (got < 0) continue;
            blockStart = offset;
            blockSize = static_cast<uint64_t>(got);
            if (blockSize < ElementHeaderSize) continue;
        }
        const ElementHeader header = DecodeElementHeader(block.data() + (offset - blockStart));
        // An unknown State is let through here, unlike in LoadElement, which turns it into
        // Pending.
        if (HasPlausibleLengths(header)) headers[static_cast<size_t>(i)] = header;
    }
    return headers;
}

}  // namespace remnexa
