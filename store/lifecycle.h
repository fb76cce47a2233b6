// Opening, closing and deleting the files of a database, and the checks of
// its paths. Nothing here talks to the user: a failure returns false with
// the reason in platform::LastError(), for the command to report.
#pragma once

#include <string>

namespace remnexa {

enum class DatabaseOpenMode {
    // The element and index files, created when missing; the index is saved
    // and the settings written at the close.
    ReadWrite,
    // Both files opened for reading only (a missing index file is left
    // closed); the element file must exist. Nothing is created, and the close
    // writes nothing.
    ReadOnly,
    // The element file only, for an import that fills it: the index file is
    // deleted and not opened.
    ForImport,
};

// Closes the database open before, then opens the files of `basePath` and
// reads its settings; loads no index. False when a file cannot be opened,
// or the path does not fit (DatabasePathFits).
bool OpenDatabase(const std::string& basePath, DatabaseOpenMode mode);
// Stores the CurrentElement, saves the index and writes changed settings
// (nothing for a read-only open), then closes the files.
void CloseDatabase();
void DeleteDatabaseFiles(const std::string& basePath);
void CutDatabaseExtension();  // works on DatabasePath, sets DatabaseName
void SetDatabaseName();       // DatabaseName from DatabasePath, a base path already

// True when the files of `basePath` fit the path buffers: the base path
// plus ".rdb" at most 259 UTF-16 units, its last component at most 127.
// OpenDatabase fails for a longer one; the commands show "Path is too long!".
bool DatabasePathFits(const std::string& basePath);

}  // namespace remnexa
