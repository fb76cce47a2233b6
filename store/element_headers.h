// The ElementHeaders of every item at once (AFactor, Repetitions, Lapses,
// ElementId), read from the element file without the CurrentElement, so that
// the statistics can walk them while an item is shown and edited.
#pragma once

#include <optional>
#include <vector>

#include "store/records.h"

namespace remnexa {

// headers[i] is the ElementHeader of ItemTable[i], for the ClampedItemCount()
// items of the open database: as stored in the element file; for an item
// never stored, the header of a new item with the ItemRecord's learning data;
// empty for an item whose header cannot be read (outside the file, lengths
// no encoder writes, a failed read). The file is read forwards in blocks;
// its position afterwards is undefined (every access seeks).
std::vector<std::optional<ElementHeader>> ReadItemHeaders();

}  // namespace remnexa
