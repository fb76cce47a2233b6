// Opening a database's files directly, without the lifecycle, and dropping
// the in-memory state the way a killed process would.
//
//   OpenDatabaseFiles(folder.Path("deck"));  // opens deck.rdb and deck.rbi (created when missing)
//   LoadIndex() or RebuildIndex() ...        // the test decides what to read
//   DropDatabase();                          // files closed, nothing saved, globals cleared
#pragma once

#include <string>

namespace remnexa::testing {

// Clears every global of the open database (Index, ItemTable, CurrentElement,
// CurrentItem, counters, paths) and sets DatabaseOpen false. Touches no file.
void ClearDatabaseState();

// Clears the state, then opens "<base>.rdb" and "<base>.rbi" for reading and
// writing (created when missing), sets DatabasePath and DatabaseName and
// DatabaseOpen. Reads nothing. Returns false (and fails the test) when a file
// cannot be opened.
bool OpenDatabaseFiles(const std::string& base);

// Like a kill: closes both files without writing anything, then clears the state.
void DropDatabase();

}  // namespace remnexa::testing
