// The element file (".rdb"): loading and storing one element at a time
// through the CurrentElement. docs/file_formats.md gives the record layout.
#pragma once

#include <cstdint>
#include <string>

#include "store/records.h"

namespace remnexa {

// Loads the element of ItemTable[index] into the CurrentElement (after
// FlushElement). An item never stored loads as an empty item.
bool LoadElement(int16_t index);
// Writes the CurrentElement as the element of ItemTable[index]: in place when
// it fits, else appended (the old copy is marked abandoned).
bool StoreElement(int16_t index);
// Stores the CurrentElement as LoadedItem when ElementDirty; then clears
// ElementDirty and sets LoadedItem to CurrentItem.
void FlushElement();
// True when base path + ".rdb" exists (opened read-only for a moment).
bool DatabaseExists(const std::string& basePath);

// True when `header` can begin a record: both lengths within what the encoders
// produce (MaxEncodedTextLength), a known State, and not all zero (a zero-filled
// gap is no record). The rebuild and the store use it to tell records from slack.
bool IsPlausibleElementHeader(const ElementHeader& header);

}  // namespace remnexa
