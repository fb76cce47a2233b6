#include "exchange/replacing_import.h"

#include "exchange/exchange_report.h"
#include "learning/review_log.h"
#include "platform/file.h"
#include "platform/file_replace.h"
#include "store/database.h"
#include "store/database_replacement.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "store/settings_file.h"

namespace remnexa {

namespace {

std::string Base;
std::string NewElementPath;
// The old files, locked while the import runs.
platform::File OldElement, OldIndex;

// Locks `path` when it exists; false when another process holds it (or it
// cannot be opened for another reason than not being there).
bool Hold(platform::File& file, const std::string& path) {
    if (platform::OpenFile(file, path, platform::OpenMode::OpenExisting)) return true;
    if (platform::LastError() == platform::ErrorFileNotFound) return true;
    NoteFailure(path);
    return false;
}

void Release() {
    platform::CloseFile(OldElement);
    platform::CloseFile(OldIndex);
}

}  // namespace

bool BeginReplacingImport(const std::string& basePath) {
    CloseDatabase();
    Base = basePath;
    NewElementPath.clear();
    if (!DatabasePathFits(basePath)) {
        platform::SetLastError(platform::ErrorOther);
        NoteFailure(basePath + ".rdb");
        return false;
    }
    // The new files must not be overwritten later by a restore cut off before.
    if (!FinishInterruptedReplacement(basePath)) {
        NoteFailure(basePath + ".rdb");
        return false;
    }
    if (!Hold(OldElement, basePath + ".rdb") || !Hold(OldIndex, basePath + ".rbi")) {
        Release();
        return false;
    }
    platform::DeleteLeftoversBeside(basePath + ".rdb");
    std::string created;
    if (!platform::CreateFileBeside(basePath + ".rdb", created)) {
        NoteFailure(basePath + ".rdb");
        Release();
        return false;
    }
    NewElementPath = created;
    if (!platform::OpenFile(Db.ElementFile, NewElementPath, platform::OpenMode::OpenExisting)) {
        NoteFailure(basePath + ".rdb");
        AbandonReplacingImport();
        return false;
    }
    ForgetIndexMark();
    ReadSettingsFile(basePath);
    Db.Index = IndexHeader{};
    for (ItemRecord& record : Db.ItemTable) record = ItemRecord{};
    Db.CurrentElement.Header = ElementHeader{};
    Db.DatabaseOpen = true;
    return true;
}

bool FinishReplacingImport() {
    const std::string elementPath = Base + ".rdb";
    const std::string indexPath = Base + ".rbi";
    const std::string setAside = NewElementPath + ".rbi";
    // The old index must not describe the new element file: it is set aside
    // first. A cut right after leaves the old element file without an index,
    // which the next open rebuilds.
    const bool hadIndex = OldIndex.IsOpen();
    if (hadIndex && !platform::RenameFile(indexPath, setAside)) {
        NoteFailure(indexPath);
        AbandonReplacingImport();
        return false;
    }
    if (!platform::RenameFile(NewElementPath, elementPath)) {
        NoteFailure(elementPath);
        if (hadIndex) platform::RenameFile(setAside, indexPath);
        AbandonReplacingImport();
        return false;
    }
    NewElementPath.clear();
    if (hadIndex) platform::DeleteFile(setAside);
    // The reviews of the database replaced do not belong to the new one.
    DeleteReviewLog(Base);
    bool ok = platform::SyncFolderOf(elementPath);
    if (!ok) NoteFailure(elementPath);
    CloseDatabase();
    Release();
    return ok;
}

void AbandonReplacingImport() {
    // The settings were only read: a failed import writes no settings file either.
    SettingsDirty = false;
    CloseDatabase();
    if (!NewElementPath.empty()) platform::DeleteFile(NewElementPath);
    NewElementPath.clear();
    Release();
}

}  // namespace remnexa
