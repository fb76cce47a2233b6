// Opening, closing and deleting the files of a database.
#include "store/lifecycle.h"

#include <string>
#include <utility>

#include "platform/file_replace.h"
#include "platform/screen_seam.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/database_replacement.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/settings_file.h"

namespace remnexa {

namespace {

// Position of the first character of the last path component.
size_t LastComponentStart(const std::string& path) {
    size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? 0 : separator + 1;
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

// Opens the element file, and the index file when it exists, for reading
// only; nothing is created or written.
bool OpenForReading(const std::string& basePath) {
    if (!platform::OpenFile(Db.ElementFile, basePath + ".rdb", platform::OpenMode::ReadShared)) return false;
    // A missing index file is rebuilt in memory like an invalid one.
    if (!platform::OpenFile(Db.IndexFile, basePath + ".rbi", platform::OpenMode::ReadShared) &&
        platform::LastError() != platform::ErrorFileNotFound) {
        const platform::SavedError error = platform::SavedLastError();
        platform::CloseFile(Db.ElementFile);
        platform::RestoreLastError(error);
        return false;
    }
    return true;
}

bool OpenForWriting(const std::string& basePath, bool forImport) {
    std::string indexPath = basePath + ".rbi";
    const bool indexExisted = platform::FileExists(indexPath);
    const bool elementExisted = platform::FileExists(basePath + ".rdb");
    if (forImport) {
        platform::DeleteFile(indexPath);
    } else if (!platform::OpenFile(Db.IndexFile, indexPath, platform::OpenMode::OpenAlways)) {
        return false;
    }
    if (!platform::OpenFile(Db.ElementFile, basePath + ".rdb", platform::OpenMode::OpenAlways)) {
        // A refused open writes nothing: the table in memory belongs to the
        // database open before, and an index file made just now goes again.
        const platform::SavedError error = platform::SavedLastError();
        if (Db.IndexFile.IsOpen()) platform::CloseFile(Db.IndexFile);
        if (!forImport && !indexExisted) platform::DeleteFile(indexPath);
        platform::RestoreLastError(error);
        return false;
    }
    // Files made just now exist for good only once their folder is synced;
    // without it a crash could take the new database away with its first items.
    if ((!indexExisted && !forImport) || !elementExisted) {
        if (!platform::SyncFolderOf(basePath + ".rdb")) {
            const platform::SavedError error = platform::SavedLastError();
            platform::CloseFile(Db.IndexFile);
            platform::CloseFile(Db.ElementFile);
            platform::RestoreLastError(error);
            return false;
        }
    }
    Db.OpenedIndexPath = forImport ? std::string() : indexPath;
    Db.OpenedElementPath = basePath + ".rdb";
    return true;
}

}  // namespace

bool DatabasePathFits(const std::string& basePath) {
    // ".rdb", ".rbi" and ".cfg" have the same length.
    if (platform::Utf16Length(basePath) + 4 > PathBufferSize - 1) return false;
    std::string name = basePath.substr(LastComponentStart(basePath));
    return platform::Utf16Length(name) <= NameBufferSize - 1;
}

bool OpenDatabase(const std::string& basePath, DatabaseOpenMode mode) {
    CloseDatabase();
    if (!DatabasePathFits(basePath)) {
        platform::SetLastError(platform::ErrorOther);
        return false;
    }
    // A restore cut off by a crash is finished first: its files are opened
    // all new, never mixed with the old ones.
    if (!FinishInterruptedReplacement(basePath)) return false;
    const bool opened = mode == DatabaseOpenMode::ReadOnly
                            ? OpenForReading(basePath)
                            : OpenForWriting(basePath, mode == DatabaseOpenMode::ForImport);
    if (!opened) return false;
    // A mark written into the files of the database before does not cover these.
    ForgetIndexMark();
    ReadSettingsFile(basePath);
    Db.DatabaseReadOnly = mode == DatabaseOpenMode::ReadOnly;
    Db.DatabaseOpen = true;
    ++DatabaseSession;
    return true;
}

void CloseDatabase() {
    if (Db.DatabaseOpen) ++DatabaseSession;
    if (Db.DatabaseReadOnly) {
        ForgetIndexMark();
        if (Db.IndexFile.IsOpen()) platform::CloseFile(Db.IndexFile);
        if (Db.ElementFile.IsOpen()) platform::CloseFile(Db.ElementFile);
        Db.DatabaseReadOnly = false;
        Db.DatabaseOpen = false;
        return;
    }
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
    if (Db.IndexFile.IsOpen() && Db.ElementFile.IsOpen()) {
        // An add whose first store fails now is taken back: the index saved
        // below must not list an item whose record was never written.
        const uint16_t shown = Db.CurrentElement.LoadedItem;
        if (!FlushElement()) TakeBackFailedAdd(shown);
    }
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
    FinishInterruptedReplacement(basePath);
    DeleteUnlessInUse(basePath + ".rdb", basePath + ".rbi");
}

void SetDatabaseName() { DatabaseName = DatabasePath.substr(LastComponentStart(DatabasePath)); }

void CutDatabaseExtension() {
    // Only a dot in the last component is an extension: a folder name with a
    // dot, or a base path that has already lost its extension, stays whole.
    size_t start = LastComponentStart(DatabasePath);
    size_t dot = DatabasePath.find_last_of('.');
    if (dot != std::string::npos && dot > start) DatabasePath.erase(dot);
    SetDatabaseName();
}

}  // namespace remnexa
