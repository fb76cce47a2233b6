// Replacing the files of a database whole or not at all.
#include "store/database_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/file.h"
#include "platform/file_replace.h"
#include "store/lifecycle.h"

namespace remnexa {

namespace {

// Replaces a database's files through a journal, so that an interruption leaves either the old set
// or a replacement that can be finished. ReplaceDatabaseFiles first writes synced copies beside
// the targets, then the journal that lists them; until then the old files are untouched.
// FinishInterruptedReplacement follows the journal by renaming and deleting, and removes it last.
// It serves both as the final step and as the recovery of an earlier run, so every journal step
// must bear being repeated.
constexpr const char* JournalFirstLine = "remnexa replace 1";

// Keeps the trailing slash, so folder and name joined give the base path again: "/data/fr" splits
// into "/data/" and "fr". Without a slash the folder is empty, which means the current one.
std::string FolderPart(const std::string& basePath) {
    const size_t slash = basePath.rfind('/');
    return slash == std::string::npos ? std::string() : basePath.substr(0, slash + 1);
}

std::string NamePart(const std::string& basePath) {
    const size_t slash = basePath.rfind('/');
    return slash == std::string::npos ? basePath : basePath.substr(slash + 1);
}

std::string JournalPath(const std::string& basePath) {
    return FolderPart(basePath) + "." + NamePart(basePath) + ".replace";
}

// Checked both when a journal is written and when it is followed, so the two sides accept the same
// files.
bool KnownExtension(const std::string& extension) {
    return extension == "rdb" || extension == "rbi" || extension == "cfg";
}

// The copies of a replacement are named "." + name + "." + extension +
// ".restore." ... ".part" in the database's folder; a journal that names
// anything else is not followed.
bool IsCopyName(const std::string& basePath, const std::string& extension, const std::string& name) {
    // For the base path "/data/fr" a matching name is ".fr.rdb.restore.4711.part". Refusing a
    // slash keeps each rename inside the database's folder.
    const std::string prefix = "." + NamePart(basePath) + "." + extension + ".restore.";
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.find('/') == std::string::npos && name.ends_with(".part");
}

// Deletes the copies that replacements killed before their journal have
// left: those of processes no longer running. Called with the files locked.
void DeleteLeftoverCopies(const std::string& basePath) {
    namespace fs = std::filesystem;
    const std::string folder = FolderPart(basePath);
    std::error_code error;
    // Any error ends the walk quietly: leftovers only take up space, and the replacement can go on
    // without removing them.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        for (const char* extension : {"rdb", "rbi", "cfg"}) {
            const std::string prefix = "." + NamePart(basePath) + "." + extension + ".restore.";
            if (!IsCopyName(basePath, extension, name)) continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            // Signal 0 sends nothing and only tests for the process. ESRCH alone proves that it is
            // gone; a process of another user fails with a different error, and its copy is kept.
            // The test for pid > 0 matters because 0 and negative values address process groups.
            if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) platform::DeleteFile(folder + name);
        }
    }
}

// On success copy holds the path of a complete, synced file. On failure the partial copy is
// deleted, and the first error is put back because closing and deleting may overwrite it.
bool CopyFile(const std::string& source, const std::string& target, std::string& copy) {
    if (!platform::CreateFileBeside(target + ".restore", copy)) return false;
    std::string bytes;
    platform::File out;
    bool ok = platform::ReadWholeFile(source, bytes, uint64_t(1) << 40) &&
              platform::OpenFile(out, copy, platform::OpenMode::OpenExisting);
    ok = ok && platform::WriteFile(out, bytes.data(), bytes.size()) == int64_t(bytes.size()) && platform::SyncFile(out);
    const platform::SavedError error = platform::SavedLastError();
    platform::CloseFile(out);
    if (!ok) platform::DeleteFile(copy);
    platform::RestoreLastError(error);
    return ok;
}

// Follows the journal's lines: each "EXT COPY" renames the copy over the
// file (a copy that is gone was renamed already), each "EXT -" deletes it.
bool FollowJournal(const std::string& basePath, const std::string& journal) {
    std::istringstream lines(journal);
    std::string line;
    // A journal with another first line, or an empty one, is not followed but still counts as
    // done, so the caller goes on to delete it.
    if (!std::getline(lines, line) || line != JournalFirstLine) return true;
    const std::string folder = FolderPart(basePath);
    bool changed = false;
    while (std::getline(lines, line)) {
        const size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string extension = line.substr(0, space), copy = line.substr(space + 1);
        if (!KnownExtension(extension)) continue;
        const std::string target = basePath + "." + extension;
        if (copy == "-") {
            // The element file always has a copy: a journal that would
            // delete it is not one a restore wrote.
            if (extension == "rdb") continue;
            // An earlier, interrupted run may have deleted the file already; a missing target is
            // therefore no failure.
            if (platform::FileExists(target)) {
                if (!platform::DeleteFile(target)) return false;
                changed = true;
            }
        } else if (IsCopyName(basePath, extension, copy) && platform::FileExists(folder + copy)) {
            if (!platform::RenameFile(folder + copy, target)) return false;
            changed = true;
        }
    }
    // The renames and deletions must be on the disk before the caller removes the journal, or a
    // power loss could leave a half-done set with nothing to finish it from.
    return !changed || platform::SyncFolderOf(basePath + ".rdb");
}

}  // namespace

// Without a journal there is nothing to do and the result is true. If a step fails, the journal
// stays, and the next call takes up the rest.
bool FinishInterruptedReplacement(const std::string& basePath) {
    const std::string journalPath = JournalPath(basePath);
    if (access(journalPath.c_str(), F_OK) != 0) return true;
    std::string journal;
    if (!platform::ReadWholeFile(journalPath, journal, 1 << 16)) return false;
    if (!FollowJournal(basePath, journal)) return false;
    return platform::DeleteFile(journalPath) && platform::SyncFolderOf(journalPath);
}

// An entry with an empty source asks for the file to be deleted. Any earlier replacement is
// finished first, since its journal would be overwritten by the new one.
bool ReplaceDatabaseFiles(const std::string& basePath, const std::vector<ReplacementFile>& files) {
    if (!FinishInterruptedReplacement(basePath)) return false;
    platform::File element, index;
    // The element file must exist, while a missing index is accepted because the replacement may
    // bring one. Both stay open until the end, across the renames.
    bool ok = platform::OpenFile(element, basePath + ".rdb", platform::OpenMode::OpenExisting) &&
              (platform::OpenFile(index, basePath + ".rbi", platform::OpenMode::OpenExisting) ||
               platform::LastError() == platform::ErrorFileNotFound);
    if (ok) DeleteLeftoverCopies(basePath);
    std::string journal = std::string(JournalFirstLine) + "\n";
    std::vector<std::string> copies;
    for (const ReplacementFile& file : files) {
        if (!ok) break;
        if (!KnownExtension(file.extension)) {
            platform::SetLastError(platform::ErrorOther);
            ok = false;
            break;
        }
        std::string copy = "-";
        if (!file.source.empty()) {
            ok = CopyFile(file.source, basePath + "." + file.extension, copy);
            if (!ok) break;
            copies.push_back(copy);
            // The full path is kept in copies for cleaning up, but the journal gets the bare name,
            // because IsCopyName refuses a slash. A line then reads "rdb
            // .fr.rdb.restore.4711.part", or "cfg -" for a deletion.
            copy = NamePart(copy);
        }
        journal += file.extension + " " + copy + "\n";
    }
    // The copies must be on the disk under their names before the journal
    // that decides the replacement is.
    ok = ok && platform::SyncFolderOf(basePath + ".rdb") &&
         platform::ReplaceFileAtomically(JournalPath(basePath), journal);
    // No database file has been renamed or deleted by this call yet, so dropping the copies is all
    // the undoing needed.
    if (!ok) {
        const platform::SavedError error = platform::SavedLastError();
        for (const std::string& copy : copies) platform::DeleteFile(copy);
        platform::CloseFile(element);
        platform::CloseFile(index);
        platform::RestoreLastError(error);
        return false;
    }
    // From here on the journal decides. A failure while following it returns false but leaves it
    // in place, so the copies must not be deleted here.
    ok = FinishInterruptedReplacement(basePath);
    const platform::SavedError error = platform::SavedLastError();
    platform::CloseFile(element);
    platform::CloseFile(index);
    platform::RestoreLastError(error);
    return ok;
}

}  // namespace remnexa
