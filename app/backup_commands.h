// The backup commands: the automatic backup of the first open of a day and
// after an import, the explicit backup, and the restore of a snapshot, with
// their questions and messages.
#pragma once

#include <string>

namespace remnexa {

// After the database DatabasePath was opened and its table loaded: makes a
// snapshot unless one was made today, then prunes. A failure is told once,
// as a warning; the open goes on.
void BackUpOnFirstOpenToday();
// A snapshot of the database `basePath` now (from its files as they are
// when it is open as DatabasePath, else opened for reading), then the
// pruning: before and after an import. A failure is told once, as a warning.
void BackUpDatabase(const std::string& basePath);
// A snapshot of the closed database `basePath` now, then the pruning; the
// name made in `made`. False after an error message.
bool BackUpNowCommand(const std::string& basePath, std::string& made);
// Restores the snapshot `snapshot` of the database `basePath` after a Yes to
// "Restore the backup of DATE?": the current files become one more
// snapshot first, then the snapshot's files replace them whole. After the
// Yes the open database is closed, and none is open afterwards. False when the
// question was answered No or an error message was shown.
bool RestoreBackupCommand(const std::string& basePath, const std::string& snapshot);

}  // namespace remnexa
