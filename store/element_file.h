// The element file (".rdb"): loading and storing one element at a time
// through the CurrentElement. docs/file_formats.md gives the record layout.
#pragma once

#include <cstdint>
#include <string>

#include "store/records.h"

namespace remnexa {

// Loads the element of ItemTable[index] into the CurrentElement (after
// FlushElement). An item never stored (Offset NeverStored) loads as an empty
// item: empty texts, the header of a new item with the ItemRecord's State,
// Interval and LastRepetition; the result is true. A record that cannot be read
// whole (cut off, a text length above MaxEncodedTextLength, more characters
// than a text buffer holds) fails: the texts read as empty, the header keeps
// what could be read (else that of a new item), and the next StoreElement of
// the item appends a new record instead of writing over the damaged one.
bool LoadElement(int16_t index);
// Writes the CurrentElement as the element of ItemTable[index] and syncs the
// element file; marks the index stale first (MarkIndexStale). In place when the
// texts keep their extent, or shrink by at least a header's size (the freed
// room becomes an abandoned filler record). Otherwise appended at the end of
// the file, and only then is the old copy marked abandoned. The ItemRecord's
// Offset changes only once the new record is written whole. False, with
// nothing written, when the mark cannot be written, or when the item's record
// was refused by a failed seek or read at its last load (the CurrentElement
// then does not hold its texts); false too when a write or the sync fails.
bool StoreElement(int16_t index);
// For the window: while set, a store in place returns once its bytes are
// written, and its sync runs on a thread of its own, so that a grade never
// waits for a slow disk; the next store, and the close, wait for that sync
// first (FinishStoreSync). Stores that append, and everything else, still
// sync before they return.
void DeferStoreSyncs(bool defer);
// Waits for the sync of the last deferred store. False when it failed: the
// item's record then holds again what it held before that store, and the
// caller tells the user (ShowStoreError). True when nothing was pending.
bool FinishStoreSync();
// Stores the CurrentElement as LoadedItem when ElementDirty (ShowStoreError
// when that fails); then clears ElementDirty and sets LoadedItem to CurrentItem.
// When the store of an added item fails and that item is no longer the
// current one, the add is taken back (TakeBackFailedAdd). False when the
// store failed.
bool FlushElement();
// Takes back the add of ItemTable[index] after its first store failed, the
// CurrentElement still holding it: an item never stored, Pending and the last
// of the table leaves it, and its ordinal is given again when it was the last
// one given, so that the index saved at the close does not list an item the
// element file never held. Any other item stays.
void TakeBackFailedAdd(uint16_t index);
// "Error while storing the item!" (MainWindow, error icon): what the commands
// show when StoreElement fails.
void ShowStoreError();
// For a run of loads that walks the element file forwards (an export):
// between BeginFileOrderLoads and EndFileOrderLoads, LoadElement reads the
// file ahead in blocks and serves the records from them, with the same
// results. StoreElement empties the block; nothing else may write the element
// file (or open another) in between.
void BeginFileOrderLoads();
void EndFileOrderLoads();
// In between: the `size` bytes at `offset` (at most a block, which holds any
// whole record) as the loads see them, from the read-ahead block; nullptr
// when the file ends before them or the device fails. Valid until the next
// load or call.
const uint8_t* FileOrderBytes(uint64_t offset, uint64_t size);
// True when base path + ".rdb" exists (opened read-only for a moment).
bool DatabaseExists(const std::string& basePath);

// True when `header` can begin a record: both lengths within what the encoders
// produce (MaxEncodedTextLength), a known State, and not all zero (a zero-filled
// gap is no record). The rebuild and the store use it to tell records from slack.
bool IsPlausibleElementHeader(const ElementHeader& header);
// The same without the State: a record whose State byte alone is damaged
// still holds readable texts. Inline: the scans ask it for every record.
inline bool HasPlausibleLengths(const ElementHeader& header) {
    if (header.QuestionLength > MaxEncodedTextLength || header.AnswerLength > MaxEncodedTextLength) return false;
    return (header.QuestionLength | header.AnswerLength | header.Interval | header.LastRepetition | header.AFactor |
            header.Ordinal | header.ElementIdLow | header.State | header.Repetitions | header.Lapses |
            header.ElementIdHigh) != 0;
}

// False when the files open are no longer those at DatabasePath (removed, or
// another file moved over them): nothing may be written into them then.
bool DatabaseFilesInPlace();
// What the user is told then.
inline constexpr const char* FilesGoneText =
    "The database files were removed or replaced by another program while the database was open.";
inline constexpr const char* IndexDamagedText =
    "The index names records that overlap: it is rebuilt from the element file.";

}  // namespace remnexa
