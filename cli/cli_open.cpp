// Opening the database named on the command line.
#include "cli/cli_open.h"

#include "app/file_errors.h"
#include "app/open_commands.h"
#include "cli/cli_args.h"
#include "cli/cli_screen.h"
#include "learning/counters.h"
#include "platform/file.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"

namespace remnexa::cli {

void ReportOpenFailure() {
    ReportFileError();
    ShowMessage(MessageOwner::None, "Error while opening database!", MessageIcon::Error);
    PrintFailureReason(DatabasePath);
}

std::string BasePathOf(const std::string& base) {
    std::string path = ElementFilePath(base);
    return path.substr(0, path.size() - 4);
}

bool OpenFilesForReading(const std::string& base) {
    // The same cut as the "Open..." command, applied to BASE + ".rdb", so
    // that a base path with a dot of its own stays whole.
    DatabasePath = ElementFilePath(base);
    CutDatabaseExtension();
    if (!DatabasePathFits(DatabasePath)) {
        ShowMessage(MessageOwner::None, "Path is too long!", MessageIcon::Error);
        return false;
    }
    if (OpenDatabase(DatabasePath, DatabaseOpenMode::ReadOnly)) return true;
    if (platform::LastError() == platform::ErrorFileNotFound) {
        PrintMessage("No database: " + DatabasePath + ".rdb does not exist.");
        return false;
    }
    ReportOpenFailure();
    return false;
}

bool OpenForReading(const std::string& base) {
    if (!OpenFilesForReading(base)) return false;
    IndexWasRebuilt = false;
    if (!LoadIndex()) {
        IndexWasRebuilt = true;
        platform::SeekFile(Db.ElementFile, 0);
        if (!RebuildIndex())
            ShowMessage(MessageOwner::None, "Error while rebuilding database!", MessageIcon::Error);
    }
    RecountItems();
    return true;
}

void CloseAfterReading() { CloseDatabase(); }

bool OpenForWriting(const std::string& base, bool mustExist, RecordCheck check) {
    std::string basePath = BasePathOf(base);
    if (mustExist && !DatabaseExists(basePath)) {
        PrintMessage("No database: " + basePath + ".rdb does not exist.");
        return false;
    }
    DatabasePath = ElementFilePath(base);
    platform::SetLastError(platform::ErrorNone);
    if (check == RecordCheck::EndInside)
        OpenToAppend();
    else
        OpenWithRebuild();
    // The open has told what failed; the system's reason follows, unless the
    // open was refused before any file was touched (a path too long).
    if (!Db.DatabaseOpen) PrintFailureReason(DatabasePath);
    return Db.DatabaseOpen;
}

bool OpenForChange(const std::string& base, RecordCheck check) {
    if (!OpenForWriting(base, true, check)) return false;
    if (ErrorShown()) {
        CloseDatabase();
        return false;
    }
    return true;
}

void CloseAfterWriting() { CloseDatabase(); }

}  // namespace remnexa::cli
