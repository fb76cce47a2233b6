// The automatic backups of a database: snapshots of its files in a folder of
// its own under the user's data folder, how they are named, listed and
// pruned. Nothing here talks to the user; app/backup_commands.h does.
//
// A database's snapshots live in DataFolder()/backups/NAME-HASH, where NAME
// is the database's name and HASH sixteen hexadecimal digits of its full base
// path, so that two databases of one name in different folders keep apart.
// Each snapshot is a folder named by its local date and time,
// "2026-12-22_14-05-09" (with "-2", "-3" ... for more in one second), that
// holds NAME.rdb, NAME.rbi and, when the database has them, NAME.cfg and the
// review log NAME.rlog, all read-only.
#pragma once

#include <string>
#include <vector>

namespace remnexa {

struct BackupSnapshot {
    std::string name;    // the snapshot's folder name
    std::string date;    // "2026-12-22 14:05:09"
    int itemCount = -1;  // from its index file's header; -1 when that cannot be read
};

// How many snapshots pruning keeps: the newest `daily` and, of each of the
// newest `weekly` weeks (Monday to Sunday) that have a snapshot, its newest.
struct BackupKeeping {
    int daily = 7;
    int weekly = 4;
};
inline constexpr const char* BackupRegistryKey = "Software\\Apps\\Remnexa\\Backups";
// The registry store's DailyCopies and WeeklyCopies (whole numbers 0 to 1000),
// the defaults for a value that is missing or is no such number.
BackupKeeping ReadBackupKeeping();

// DataFolder()/backups/NAME-HASH for the base path.
std::string BackupFolderOf(const std::string& basePath);
// The snapshots of the database, oldest first.
std::vector<BackupSnapshot> ListBackups(const std::string& basePath);
// True when a snapshot of the database was made on the clock's day today.
bool HasBackupOfToday(const std::string& basePath);

// A snapshot of the open database (DatabasePath): its element file and
// settings file as they are on the disk and its index as the table in memory
// holds it (the element file's truth, even when the index file was stale).
// Call it before anything of the database changes. The name made is left in
// `made`. False, with LastError set, when it cannot be made.
bool BackUpOpenDatabase(std::string& made);
// Opens the database `basePath` for reading, loads or rebuilds its table,
// makes the snapshot and closes the database again.
bool BackUpClosedDatabase(const std::string& basePath, std::string& made);

// Of the snapshot names (any order), those that pruning deletes.
std::vector<std::string> SnapshotsToPrune(const std::vector<std::string>& names, const BackupKeeping& keeping);
// Deletes the snapshots of the database that pruning does not keep; the
// newest is always kept.
void PruneBackups(const std::string& basePath);

// The files of the snapshot, NAME + extension inside it, for the restore.
std::string SnapshotFilePath(const std::string& basePath, const std::string& snapshot, const char* extension);

}  // namespace remnexa
