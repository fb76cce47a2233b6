#include "exchange/replacing_import.h"

#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "exchange/exchange_report.h"
#include "learning/review_log.h"
#include "platform/file.h"
#include "platform/file_replace.h"
#include "store/database.h"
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

// Deletes the new element files that imports into `basePath` killed before
// their end have left ("." + name + ".rdb.PID.N.part"): those whose process
// is gone. Called with the old files locked.
void DeleteLeftovers(const std::string& basePath) {
    namespace fs = std::filesystem;
    const fs::path element = basePath + ".rdb";
    const std::string prefix = "." + element.filename().string() + ".";
    std::error_code error;
    const fs::path folder = element.has_parent_path() ? element.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + 5 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 5, 5, ".part") != 0)
            continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) platform::DeleteFile(it->path().string());
    }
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
    if (!Hold(OldElement, basePath + ".rdb") || !Hold(OldIndex, basePath + ".rbi")) {
        Release();
        return false;
    }
    DeleteLeftovers(basePath);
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
