// Opening, creating, closing, deleting and resetting databases.
#pragma once

#include <string>

namespace remnexa {

bool OpenDatabase(const std::string& basePath, bool forImport);
void CloseDatabase();
void DeleteDatabaseFiles(const std::string& basePath);
void CreateDatabase();        // uses DatabasePath
void OpenWithRebuild();       // uses DatabasePath
void OpenRecent(const std::string& path);
void CloseCurrent();
void ResetDatabase();
void CutDatabaseExtension();  // works on DatabasePath, sets DatabaseName
void ReportFileError();

// True when the files of `basePath` fit the path buffers: the base path
// plus ".rdb" at most 259 UTF-16 units, its last component at most 127.
// OpenDatabase fails for a longer one; OpenWithRebuild, OpenRecent and
// CreateDatabase show "Path is too long!".
bool DatabasePathFits(const std::string& basePath);

// True when the last OpenWithRebuild had to rebuild the index.
extern bool IndexWasRebuilt;

}  // namespace remnexa
