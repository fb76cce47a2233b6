// Opening, creating, closing, deleting and resetting databases.
#include "store/lifecycle.h"

#include <cstring>
#include <string>
#include <utility>

#include "learning/counters.h"
#include "learning/item_operations.h"
#include "learning/screen_modes.h"
#include "learning/statistics.h"
#include "platform/file_replace.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/recent_files.h"
#include "store/screen_seam.h"
#include "store/settings_file.h"

namespace remnexa {

bool IndexWasRebuilt = false;

namespace {

// Zero-filled stretches this long (a sparse or zeroed file) are worth telling.
constexpr uint64_t ReportedZeroBytes = 1 << 20;

// Position of the first character of the last path component.
size_t LastComponentStart(const std::string& path) {
    size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? 0 : separator + 1;
}

void SetDatabaseName() {
    DatabaseName = DatabasePath.substr(LastComponentStart(DatabasePath));
}

// Deletes the element and index files, unless another process holds either
// of them open: both locks are taken first, so that a database in use
// elsewhere is never removed, not even in part.
void DeleteUnlessInUse(const std::string& elementPath, const std::string& indexPath) {
    platform::File element, index;
    bool inUse = false;
    for (auto [file, path] : {std::pair{&element, &elementPath}, std::pair{&index, &indexPath}})
        if (!platform::OpenFile(*file, *path, platform::OpenMode::OpenExisting) &&
            platform::LastError() == platform::ErrorSharingViolation)
            inUse = true;
    if (!inUse) {
        platform::DeleteFile(elementPath);
        platform::DeleteFile(indexPath);
    }
    platform::CloseFile(element);
    platform::CloseFile(index);
}

// Opens DatabasePath and loads or rebuilds its index; the common part of the
// "Open..." command and the recent files. `cutExtension` is false for paths
// that are base paths already.
void OpenAndLoad(bool cutExtension) {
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
    if (!OpenDatabase(DatabasePath, false)) {
        ShowMessage(MessageOwner::None, "Error while opening database!", MessageIcon::Error);
        return;
    }
    IndexWasRebuilt = false;
    if (!LoadIndex()) {
        IndexWasRebuilt = true;
        if (!RebuildIndex())
            ShowMessage(MessageOwner::None, "Error while rebuilding database!", MessageIcon::Error);
        else if (LastRebuild.zeroBytes >= ReportedZeroBytes)
            ShowMessage(MessageOwner::None,
                        "The element file holds " + std::to_string(LastRebuild.zeroBytes >> 20) +
                            " MB of zero bytes that belong to no item; they were skipped.",
                        MessageIcon::Information);
    }
    TouchRecentFile(DatabasePath);
    CallApplyRatio(true);
    CallApplyHtmlMode();
    CallShowEncodingChecks();
    CallUpdateMenus();
    CallApplyFonts();
}

}  // namespace

bool DatabasePathFits(const std::string& basePath) {
    // ".rdb", ".rbi" and ".cfg" have the same length.
    if (platform::Utf16Length(basePath) + 4 > PathBufferSize - 1) return false;
    std::string name = basePath.substr(LastComponentStart(basePath));
    return platform::Utf16Length(name) <= NameBufferSize - 1;
}

bool OpenDatabase(const std::string& basePath, bool forImport) {
    CloseDatabase();
    if (!DatabasePathFits(basePath)) {
        platform::SetLastError(platform::ErrorOther);
        return false;
    }
    std::string indexPath = basePath + ".rbi";
    const bool indexExisted = platform::FileExists(indexPath);
    const bool elementExisted = platform::FileExists(basePath + ".rdb");
    if (forImport) {
        platform::DeleteFile(indexPath);
    } else if (!platform::OpenFile(Db.IndexFile, indexPath, platform::OpenMode::OpenAlways)) {
        ReportFileError();
        return false;
    }
    if (!platform::OpenFile(Db.ElementFile, basePath + ".rdb", platform::OpenMode::OpenAlways)) {
        // A refused open writes nothing: the table in memory belongs to the
        // database open before, and an index file made just now goes again.
        const uint32_t error = platform::LastError();
        if (Db.IndexFile.IsOpen()) platform::CloseFile(Db.IndexFile);
        if (!forImport && !indexExisted) platform::DeleteFile(indexPath);
        platform::SetLastError(error);
        ReportFileError();
        return false;
    }
    // Files made just now exist for good only once their folder is synced;
    // without it a crash could take the new database away with its first items.
    if ((!indexExisted && !forImport) || !elementExisted) {
        if (!platform::SyncFolderOf(basePath + ".rdb")) {
            ReportFileError();
            platform::CloseFile(Db.IndexFile);
            platform::CloseFile(Db.ElementFile);
            return false;
        }
    }
    Db.OpenedIndexPath = forImport ? std::string() : indexPath;
    Db.OpenedElementPath = basePath + ".rdb";
    // A mark written into the files of the database before does not cover these.
    ForgetIndexMark();
    ReadSettingsFile(basePath);
    Db.DatabaseOpen = true;
    return true;
}

void CloseDatabase() {
    // Files removed or replaced meanwhile get nothing: the table would be
    // saved over another database's index, or into a file no one can open.
    if ((Db.IndexFile.IsOpen() || Db.ElementFile.IsOpen()) && !DatabaseFilesInPlace()) {
        FinishStoreSync();
        ShowMessage(MessageOwner::None, std::string(FilesGoneText) + "\nThe last changes could not be saved.",
                    MessageIcon::Error);
        if (Db.IndexFile.IsOpen()) platform::CloseFile(Db.IndexFile);
        if (Db.ElementFile.IsOpen()) platform::CloseFile(Db.ElementFile);
        Db.OpenedElementPath.clear();
        Db.OpenedIndexPath.clear();
        Db.CurrentElement.ElementDirty = false;
        Db.DatabaseOpen = false;
        return;
    }
    if (Db.IndexFile.IsOpen() && Db.ElementFile.IsOpen()) FlushElement();
    if (!FinishStoreSync()) ShowStoreError();
    if (Db.IndexFile.IsOpen()) {
        SaveIndex();
        platform::CloseFile(Db.IndexFile);
    }
    if (Db.ElementFile.IsOpen()) platform::CloseFile(Db.ElementFile);
    Db.OpenedElementPath.clear();
    Db.OpenedIndexPath.clear();
    WriteSettingsFile();
    Db.DatabaseOpen = false;
}

void DeleteDatabaseFiles(const std::string& basePath) {
    CloseDatabase();
    DeleteUnlessInUse(basePath + ".rdb", basePath + ".rbi");
}

void CutDatabaseExtension() {
    // Only a dot in the last component is an extension: a folder name with a
    // dot, or a base path that has already lost its extension, stays whole.
    size_t start = LastComponentStart(DatabasePath);
    size_t dot = DatabasePath.find_last_of('.');
    if (dot != std::string::npos && dot > start) DatabasePath.erase(dot);
    SetDatabaseName();
}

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
    if (!OpenDatabase(DatabasePath, false)) {
        ShowMessage(MessageOwner::MainWindow, "Error while opening database!", MessageIcon::Error);
        return;
    }
    Db.Index = IndexHeader{};
    Db.DismissedCount = Db.MemorizedCount = Db.DrillCount = Db.ToRepeatCount = 0;
    std::memset(static_cast<void*>(Db.ItemTable), 0, sizeof Db.ItemTable);
    TouchRecentFile(DatabasePath);
    CallApplyRatio(false);
    CallApplyHtmlMode();
    CallShowEncodingChecks();
    CallUpdateMenus();
    CallApplyFonts();
    EnterIdle();
    RefreshStatistics();
}

void OpenWithRebuild() { OpenAndLoad(true); }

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
    CallFocusMainWindow();
    CloseDatabase();
    EnterIdle();
    RefreshStatistics();
}

void ResetDatabase() {
    if (!Db.DatabaseOpen || !AskYesNo(MessageOwner::MainWindow, "Reset database?")) return;
    bool storeFailed = false;
    for (int i = 0; i < Db.Index.ItemCount; ++i) {
        ItemRecord& record = Db.ItemTable[i];
        // The record a delete left as the only entry stays deleted.
        if (record.State == Deleted) continue;
        // An element that cannot be loaded is not stored (the CurrentElement
        // would still hold the texts of the item before it), and neither of
        // its records changes: a new state in the index beside the old
        // learning data in the element would tear the item.
        if (!LoadElement(static_cast<int16_t>(i))) {
            storeFailed = true;
            continue;
        }
        const ItemRecord before = record;
        record.State = Pending;
        record.Interval = 0;
        record.LastRepetition = 0;
        ElementHeader& header = Db.CurrentElement.Header;
        header.State = Pending;
        header.Repetitions = 0;
        header.Lapses = 0;
        header.LastRepetition = 0;
        header.AFactor = NewItemAFactor;
        if (!StoreElement(static_cast<int16_t>(i))) {
            record = before;
            storeFailed = true;
        }
    }
    if (storeFailed) ShowStoreError();
    // The counters follow what was reset; items that could not be stay counted.
    RecountItems();
    if (!storeFailed) Db.Index.FirstLearningDay = 0;
    LoadElement(static_cast<int16_t>(Db.CurrentItem));
    RefreshStatistics();
}

void ReportFileError() {
    switch (platform::LastError()) {
    case platform::ErrorSharingViolation:
        ShowMessage(MessageOwner::None,
                    "Cannot access the file because\nit is being used by another process!",
                    MessageIcon::Information);
        break;
    case platform::ErrorAccessDenied:
        ShowMessage(MessageOwner::None, "Access denied! Probably file has\nread-only attribute set.",
                    MessageIcon::Information);
        break;
    default:
        break;
    }
}

}  // namespace remnexa
