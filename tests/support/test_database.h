// Opening a database's files directly, without the lifecycle, and dropping
// the in-memory state the way a killed process would.
//
//   OpenDatabaseFiles(folder.Path("deck"));  // opens deck.rdb and deck.rbi (created when missing)
//   LoadIndex() or RebuildIndex() ...        // the test decides what to read
//   DropDatabase();                          // files closed, nothing saved, globals cleared
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/records.h"

namespace remnexa::testing {

// Clears every global of the open database (Index, ItemTable, CurrentElement,
// CurrentItem, counters, paths) and sets DatabaseOpen false. Touches no file.
void ClearDatabaseState();

// Clears the state, then opens "<base>.rdb" and "<base>.rbi" for reading and
// writing (created when missing), sets DatabasePath and DatabaseName and
// DatabaseOpen. Reads nothing. Returns false (and fails the test) when a file
// cannot be opened.
bool OpenDatabaseFiles(const std::string& base);

// Like a kill: closes both files without writing anything, then clears the
// state (and forgets that the index was marked stale, ForgetIndexMark).
void DropDatabase();

// Appends an item with these texts to the open database and stores it
// (StoreElement, with the current UTF8 setting). Its Ordinal is its index.
// Returns the index.
uint16_t AddStoredItem(const std::u16string& question, const std::u16string& answer,
                       uint8_t state = Pending);

// Types the items into the open database in Edit mode as a user does, each
// pane's text committed as the window commits it: Edit mode makes the first
// item of an empty database, Add each further one. Each answer is
// `answerPrefix` followed by its question.
void TypeItemsInEditMode(const std::vector<std::u16string>& questions,
                         const std::u16string& answerPrefix);

// The bytes of one element record as the element file holds it: the header with
// the lengths of the two byte strings, the texts, and a zero pad byte when the
// lengths add up to an odd number. Set `keepLengths` to write the header's
// lengths as given (for damaged records).
std::string ElementRecordBytes(ElementHeader header, const std::string& question,
                               const std::string& answer, bool keepLengths = false);

// The bytes of an index file: the header and the given records.
std::string IndexFileBytes(const IndexHeader& header, const ItemRecord* records, int count);

}  // namespace remnexa::testing
