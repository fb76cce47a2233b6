// Replacing the files of a database by other copies of them, whole or not at
// all, as a restore from a backup does.
//
// The copies are written under names of their own beside the database and
// synced. Then a journal, "." + name + ".replace" beside the database, names
// them; once it is on the disk the replacement is decided, and the copies are
// renamed over the database's files one by one. A crash before the journal
// leaves the old files; a crash after it leaves a journal that the next open
// (OpenDatabase) or delete of the database follows to its end first, so that
// a database is never opened with some files old and some new.
#pragma once

#include <string>
#include <vector>

namespace remnexa {

struct ReplacementFile {
    std::string extension;  // "rdb", "rbi" or "cfg"
    std::string source;     // the copy that takes its place; empty: the file is deleted
};

// Replaces the files of `basePath` as listed. The element and index files are
// locked first, so that a database open elsewhere is refused
// (ErrorSharingViolation). False, with LastError set and the old files kept,
// when a copy cannot be made or the journal cannot be written; false after
// the journal only when a rename fails, and then the next open finishes it.
bool ReplaceDatabaseFiles(const std::string& basePath, const std::vector<ReplacementFile>& files);
// Finishes a replacement that a crash interrupted after its journal was
// written. True when there was none or it is done; false, with LastError set,
// when its renames cannot be made (the database must not be opened then).
bool FinishInterruptedReplacement(const std::string& basePath);

}  // namespace remnexa
