// An import into a new database that replaces an old one whole or not at all.
//
// The new element file is written under a name of its own beside the old one;
// the old element and index files are locked from the start, so that nothing
// is deleted while another process holds them and nobody opens them meanwhile.
// Only once the new file is complete and synced is it renamed into place (the
// old index file set aside first and deleted after), then the folder is
// synced. Until then the old files stay as they were; a failure removes the
// new file and leaves them. The new files of imports killed before their end
// are deleted by the next import into the same database.
#pragma once

#include <string>

namespace remnexa {

// Locks the database `basePath` (when its files exist), reads its settings
// (the new items take its encoding), creates the new element file and opens
// it as ElementFile with the state of an empty database. False, with the
// failure recorded (NoteFailure) and nothing changed, when a file is held by
// another process or cannot be created.
bool BeginReplacingImport(const std::string& basePath);
// Puts the synced new element file in place of the old database (which then
// has no index file: the next open rebuilds it) and closes the database.
// False, with the failure recorded and the old files kept, when a rename fails.
bool FinishReplacingImport();
// Closes and removes the new element file; the old database stays as it was.
void AbandonReplacingImport();

}  // namespace remnexa
