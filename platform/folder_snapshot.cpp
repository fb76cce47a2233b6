// A folder of copies made whole or not at all.
#include "platform/folder_snapshot.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/file.h"
#include "platform/folders.h"

namespace remnexa::platform {

namespace {

// Temporary folders are named ".part-PID-NAME".
constexpr const char* TemporaryPrefix = ".part-";

bool Fail(int error) {
    SetSystemError(error);
    return false;
}

// Loops because write may take only part of the data; an interrupted call is repeated from the
// same place. Size 0 succeeds without a call.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Copies the regular file `source` into `fd`.
bool CopyInto(const std::string& source, int fd) {
    // O_NONBLOCK keeps the open from waiting for a writer when the source is a pipe; the type
    // check below then refuses it.
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    struct stat status {};
    if (fstat(in, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(in);
        errno = EINVAL;  // only regular files are copied
        return false;
    }
    std::vector<char> chunk(1 << 20);
    for (;;) {
        const ssize_t got = read(in, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || (got > 0 && !WriteAll(fd, chunk.data(), static_cast<size_t>(got)))) {
            // close may change errno, and WriteFolderSnapshot reports the value left here.
            const int error = errno;
            close(in);
            errno = error;
            return false;
        }
        if (got == 0) break;
    }
    close(in);
    return true;
}

// On failure a partly written file may stay, which WriteFolderSnapshot removes with the whole
// temporary folder. O_EXCL makes a second part of the same name fail with EEXIST. Mode 0444 limits
// later opens, while this descriptor can still write.
bool WritePart(const std::string& folder, const SnapshotPart& part) {
    const std::string path = folder + "/" + part.name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (fd < 0) return false;
    const bool ok =
        part.source.empty() ? WriteAll(fd, part.bytes.data(), part.bytes.size()) : CopyInto(part.source, fd);
    // Two errors are kept apart: that of the copy, and that of the sync, which runs only after a
    // good copy. The first one that failed is put back into errno after close.
    const int error = errno;
    const bool synced = ok && fsync(fd) == 0;
    const int syncError = errno;
    close(fd);
    errno = ok ? syncError : error;
    return synced;
}

bool SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    const int error = errno;
    close(fd);
    errno = error;
    return ok;
}

}  // namespace

// A folder that is already missing counts as deleted. The names are collected and the handle
// closed before anything is removed, so deleting does not disturb the listing and nested calls do
// not pile up open descriptors.
bool RemoveFolderTree(const std::string& path) {
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) return errno == ENOENT;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(folder);
    for (const std::string& name : names) {
        const std::string inner = path + "/" + name;
        struct stat status {};
        // lstat does not follow links, so a link to a folder is unlinked itself and the folder it
        // points to keeps its contents.
        if (lstat(inner.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            RemoveFolderTree(inner);
        else
            unlink(inner.c_str());
    }
    // Failures further down are not checked where they happen: whatever stays makes this rmdir
    // fail because the folder is not empty.
    return rmdir(path.c_str()) == 0 || errno == ENOENT;
}

bool WriteFolderSnapshot(const std::string& folder, const std::string& name, const std::vector<SnapshotPart>& parts) {
    if (!CreateFolders(folder)) return Fail(errno != 0 ? errno : ENOTDIR);
    const std::string target = folder + "/" + name;
    // Checked up front because rename would silently replace an empty folder of that name.
    if (access(target.c_str(), F_OK) == 0) return Fail(EEXIST);
    // Process 812 and the name monday give .part-812-monday. Lying in the same parent as the
    // target, it can be renamed without crossing file systems.
    const std::string temporary = folder + "/" + TemporaryPrefix + std::to_string(getpid()) + "-" + name;
    // An earlier process with the same number may have left this folder, and mkdir would then
    // fail.
    RemoveFolderTree(temporary);
    if (mkdir(temporary.c_str(), 0700) != 0) return Fail(errno);
    for (const SnapshotPart& part : parts) {
        if (!WritePart(temporary, part)) {
            const int error = errno;
            RemoveFolderTree(temporary);
            return Fail(error);
        }
    }
    // The names of the files must be on the disk before the folder that
    // holds them shows under its final name.
    if (!SyncFolder(temporary) || rename(temporary.c_str(), target.c_str()) != 0) {
        // Saved first, because the removal makes calls of its own that change errno. A failed sync
        // lands here too, without the rename being tried.
        const int error = errno;
        RemoveFolderTree(temporary);
        return Fail(error);
    }
    if (!SyncFolder(folder)) return Fail(errno);
    return true;
}

void RemoveStaleSnapshotFolders(const std::string& folder) {
    DIR* entries = opendir(folder.c_str());
    if (entries == nullptr) return;
    std::vector<std::string> stale;
    const std::string prefix = TemporaryPrefix;
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // Parsing stops at the hyphen after the number, so 812-monday gives 812.
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) stale.push_back(name);
    }
    closedir(entries);
    for (const std::string& name : stale) RemoveFolderTree(folder + "/" + name);
}

}  // namespace remnexa::platform
