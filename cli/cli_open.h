// Opening the database named on the command line.
//
// BASE is a database path with or without ".rdb". Both opens show the
// program's own messages through the screen seam and return false when no
// database is open afterwards.
#pragma once

#include <string>

#include "store/index_file.h"

namespace remnexa::cli {

// Opens BASE without changing any file (DatabaseOpenMode::ReadOnly): an index
// that is missing or invalid is rebuilt in memory only, and the items are
// counted. Fails when the element file does not exist.
bool OpenForReading(const std::string& base);
// The first half of OpenForReading: opens the files (a missing index file is
// left closed) and reads the settings, loading nothing.
bool OpenFilesForReading(const std::string& base);
// Closes what OpenForReading opened, writing nothing.
void CloseAfterReading();

// Opens BASE for writing as the "Open..." command does (a missing database
// is created empty, the index is rebuilt and later saved when invalid).
// With `mustExist` a missing element file is refused instead. `check` is
// what the load of the index checks (EndInside: OpenToAppend).
bool OpenForWriting(const std::string& base, bool mustExist, RecordCheck check = RecordCheck::StandApart);
// OpenForWriting of an existing database for a change. When the open showed an
// error (a rebuild that failed part way), the database is closed again; its
// index is not saved (SaveIndex refuses the table of a failed rebuild, which
// would hide the items the rebuild missed).
bool OpenForChange(const std::string& base, RecordCheck check = RecordCheck::StandApart);
// Closes the database, storing the current element, the index and changed settings.
void CloseAfterWriting();

// Tells why the open of DatabasePath failed, as the "Open..." command does,
// with the system's reason after it.
void ReportOpenFailure();

// The base path BASE names (the path without ".rdb").
std::string BasePathOf(const std::string& base);

}  // namespace remnexa::cli
