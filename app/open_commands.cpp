// The File menu's database commands: New, Open, the recent files and Close.
#include "app/open_commands.h"

#include <cstring>
#include <string>

#include "app/backup_commands.h"
#include "app/file_errors.h"
#include "learning/counters.h"
#include "learning/item_operations.h"
#include "learning/review_log.h"
#include "learning/screen_modes.h"
#include "learning/statistics.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "store/recent_files.h"

namespace remnexa {

bool IndexWasRebuilt = false;

namespace {

// Zero-filled stretches this long (a sparse or zeroed file) are worth telling.
constexpr uint64_t ReportedZeroBytes = 1 << 20;

// Rebuilds the index that a load refused.
void RebuildRefusedIndex() {
    IndexWasRebuilt = true;
    if (!RebuildIndex())
        ShowMessage(MessageOwner::None, "Error while rebuilding database!", MessageIcon::Error);
    else if (LastRebuild.zeroBytes >= ReportedZeroBytes)
        ShowMessage(MessageOwner::None,
                    "The element file holds " + std::to_string(LastRebuild.zeroBytes >> 20) +
                        " MB of zero bytes that belong to no item; they were skipped.",
                    MessageIcon::Information);
}

// The check of the opened table's records, which reads the whole element
// file, runs once the open database is on the screen: a table whose records
// overlap is rebuilt, and the screen starts again from the first item. Every
// store runs the check first if it has not run yet.
void CheckOpenedRecords() {
    if (!Db.DatabaseOpen || LoadedRecordsStandApart()) return;
    RebuildRefusedIndex();
    RecountItems();
    FirstItem();
    EnterIdle();
    RefreshStatistics();
}

// Opens DatabasePath and loads or rebuilds its index; the common part of the
// "Open..." command and the recent files. `cutExtension` is false for paths
// that are base paths already; `check` is how much of the element file the
// load of the index reads.
void OpenAndLoad(bool cutExtension, RecordCheck check = RecordCheck::Deferred) {
    CloseCurrent();
    Db.CurrentElement.ElementDirty = false;
    if (cutExtension)
        CutDatabaseExtension();
    else
        SetDatabaseName();
    if (!DatabasePathFits(DatabasePath)) {
        ShowMessage(MessageOwner::None, "Path is too long!", MessageIcon::Error);
        return;
    }
    if (!OpenDatabase(DatabasePath, DatabaseOpenMode::ReadWrite)) {
        ReportFileError();
        ShowMessage(MessageOwner::None, "Error while opening database!", MessageIcon::Error);
        return;
    }
    IndexWasRebuilt = false;
    if (!LoadIndex(check)) RebuildRefusedIndex();
    RecountItems();
    BackUpOnFirstOpenToday();
    TouchRecentFile(DatabasePath);
    NotifyChanged(SettingsChanged | FontsChanged | MenusChanged);
    RunAfterPaint(CheckOpenedRecords);
}

}  // namespace

void CreateDatabase() {
    CloseCurrent();
    CutDatabaseExtension();
    if (!DatabasePathFits(DatabasePath)) {
        ShowMessage(MessageOwner::MainWindow, "Path is too long!", MessageIcon::Error);
        return;
    }
    if (DatabaseExists(DatabasePath) &&
        !AskYesNo(MessageOwner::MainWindow, "Overwrite old data files?\r\n" + DatabasePath + ".rdb"))
        return;
    DeleteDatabaseFiles(DatabasePath);
    // The new database starts without the old one's reviews (unless the old
    // one is in use elsewhere and so was kept).
    if (!DatabaseExists(DatabasePath)) DeleteReviewLog(DatabasePath);
    if (!OpenDatabase(DatabasePath, DatabaseOpenMode::ReadWrite)) {
        ReportFileError();
        ShowMessage(MessageOwner::MainWindow, "Error while opening database!", MessageIcon::Error);
        return;
    }
    Db.Index = IndexHeader{};
    Db.DismissedCount = Db.MemorizedCount = Db.DrillCount = Db.ToRepeatCount = 0;
    std::memset(static_cast<void*>(Db.ItemTable), 0, sizeof Db.ItemTable);
    TouchRecentFile(DatabasePath);
    NotifyChanged(SettingsChanged | FontsChanged | MenusChanged);
    EnterIdle();
    RefreshStatistics();
}

void OpenWithRebuild() { OpenAndLoad(true); }

void OpenToAppend() { OpenAndLoad(true, RecordCheck::EndInside); }

void OpenRecent(const std::string& path) {
    if (path.empty()) return;
    DatabasePath = path;
    OpenAndLoad(false);
    FirstItem();
    EnterIdle();
    RefreshStatistics();
}

void CloseCurrent() {
    if (!Db.DatabaseOpen) return;
    CloseDatabase();
    EnterIdle();
    RefreshStatistics();
}

}  // namespace remnexa
