// The backup commands, with their questions and messages.
#include "app/backup_commands.h"

#include "app/backups.h"
#include "app/file_errors.h"
#include "app/open_commands.h"
#include "platform/file.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/database_replacement.h"
#include "store/lifecycle.h"

namespace remnexa {

namespace {

// Backs up databases and restores them, with the questions and error messages around the functions
// of app/backups.h that do the work. Pruning comes last in each command and runs only when the
// steps before it succeeded, so a failed backup costs no older snapshot. The commands share the
// global Db and DatabasePath: an open database is copied through its table in memory, and a closed
// one is opened just for the copy. A restore closes whatever is open before it touches the files.
void ReportBackupFailure() {
    ShowMessage(MessageOwner::None, "The backup of the database could not be made.", platform::LastErrorText(),
                MessageIcon::Warning);
}

}  // namespace

void BackUpOnFirstOpenToday() {
    if (!Db.DatabaseOpen || HasBackupOfToday(DatabasePath)) return;
    std::string made;
    if (!BackUpOpenDatabase(made)) {
        ReportBackupFailure();
        return;
    }
    PruneBackups(DatabasePath);
}

void BackUpDatabase(const std::string& basePath) {
    std::string made;
    // When basePath is the open database, its index comes from the table in memory. The closed
    // variant would open the files itself and end in CloseDatabase, leaving nothing open.
    const bool open = Db.DatabaseOpen && DatabasePath == basePath;
    if (!(open ? BackUpOpenDatabase(made) : BackUpClosedDatabase(basePath, made))) {
        ReportBackupFailure();
        return;
    }
    PruneBackups(basePath);
}

bool BackUpNowCommand(const std::string& basePath, std::string& made) {
    if (!BackUpClosedDatabase(basePath, made)) {
        ShowMessage(MessageOwner::MainWindow, "The backup of the database could not be made.",
                    platform::LastErrorText(), MessageIcon::Error);
        return false;
    }
    PruneBackups(basePath);
    return true;
}

bool RestoreBackupCommand(const std::string& basePath, const std::string& snapshot) {
    std::string date;
    // A name that is not listed leaves date empty, which counts below as no such backup; so does a
    // snapshot without its .rdb file.
    for (const BackupSnapshot& listed : ListBackups(basePath))
        if (listed.name == snapshot) date = listed.date;
    const std::string element = SnapshotFilePath(basePath, snapshot, ".rdb");
    if (date.empty() || !platform::FileExists(element)) {
        ShowMessage(MessageOwner::MainWindow, "There is no backup " + snapshot + " of this database.",
                    MessageIcon::Error);
        return false;
    }
    if (!AskYesNo(MessageOwner::MainWindow, "Restore the backup of " + date +
                                                "?\r\n\r\nThe database's current files are kept as one more backup."))
        return false;
    // BackUpClosedDatabase opens and closes a database through the global Db, so the current one
    // has to be closed first.
    CloseCurrent();
    std::string kept;
    if (!BackUpClosedDatabase(basePath, kept)) {
        // Taken before ReportFileError shows its own message, so that the text below still gives
        // the error of the backup.
        const std::string reason = platform::LastErrorText();
        ReportFileError();
        ShowMessage(MessageOwner::MainWindow, "The current files could not be backed up; the backup was not restored.",
                    reason, MessageIcon::Error);
        return false;
    }
    std::vector<ReplacementFile> files;
    for (const char* extension : {"rbi", "cfg"}) {
        const std::string copy = SnapshotFilePath(basePath, snapshot, (std::string(".") + extension).c_str());
        // A snapshot made without one of these files, such as that of a database with no .cfg,
        // passes an empty path in place of a copy.
        files.push_back({extension, platform::FileExists(copy) ? copy : std::string()});
    }
    files.push_back({"rdb", element});
    if (!ReplaceDatabaseFiles(basePath, files)) {
        const std::string reason = platform::LastErrorText();
        ReportFileError();
        ShowMessage(MessageOwner::MainWindow, "Error while restoring the backup!", reason, MessageIcon::Error);
        return false;
    }
    // Waits until the files are replaced: the snapshot being restored may itself be one that
    // pruning deletes, for example when the one just made pushes it out of the daily copies.
    PruneBackups(basePath);
    return true;
}

}  // namespace remnexa
