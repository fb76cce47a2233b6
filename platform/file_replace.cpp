/*
 * Supplies the steps for swapping a file for a new one. CreateFileBeside hands back the path of an
 * empty file that is already closed; the caller fills it and gives that path to RenameFile, after
 * which SyncFolderOf makes the rename durable. DeleteLeftoversBeside parses the name pattern that
 * CreateFileBeside builds, so the two must change together. The steps that return bool ask the
 * fault hook before they touch the disk, and tell the crash simulation what they did while one is
 * active.
 */
#include "platform/file_replace.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/crash_simulation.h"
#include "platform/fault_injection.h"
#include "platform/file.h"

namespace remnexa::platform {

namespace {

bool Fail(int error) {
    SetSystemError(error);
    return false;
}

}  // namespace

std::string ResolveLinks(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path current = path;
    // The bound ends a circle of links. A link to a missing file yields that missing path, since a
    // path that does not exist is no link.
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) break;
        fs::path target = fs::read_symlink(current, error);
        if (error) break;
        // A relative target counts from the link's own folder: /a/l pointing to ../b/x becomes
        // /a/../b/x.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current.string();
}

bool CreateFileBeside(const std::string& target, std::string& temporary) {
    if (target.find('\0') != std::string::npos) return Fail(EINVAL);
    if (FileFaultDue(FileFault::Open)) return Fail(EIO);
    static std::atomic<unsigned> counter{0};
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Target /d/x.db in process 812 with the counter at 3 gives /d/.x.db.812.3.part. The
        // counter moves on with each attempt, so a name already taken is not tried again.
        temporary = folder + "." + name + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".part";
        if (CrashSimulationActive()) SimulatedTouch(temporary);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return Fail(errno);
        }
        if (CrashSimulationActive()) {
            SimulatedOpen(fd, temporary, true, false);
            SimulatedClose(fd);
        }
        // The mode given to open is reduced by the umask, so the target's permission bits are set
        // explicitly.
        struct stat old {};
        if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);
        close(fd);
        return true;
    }
    return Fail(EEXIST);
}

void DeleteLeftoversBeside(const std::string& target) {
    namespace fs = std::filesystem;
    const fs::path path = target;
    const std::string prefix = "." + path.filename().string() + ".";
    std::error_code error;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + 5 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 5, 5, ".part") != 0)
            continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        // Signal 0 only tests whether the process exists. EPERM means it runs under another user,
        // so its file stays; a name without a number parses as 0 and is skipped.
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) DeleteFile(it->path().string());
    }
}

bool RenameFile(const std::string& from, const std::string& to) {
    if (from.find('\0') != std::string::npos || to.find('\0') != std::string::npos) return Fail(EINVAL);
    if (FileFaultDue(FileFault::Write)) return Fail(EIO);
    if (CrashSimulationActive()) {
        SimulatedTouch(from);
        SimulatedTouch(to);
    }
    if (std::rename(from.c_str(), to.c_str()) != 0) return Fail(errno);
    if (CrashSimulationActive()) SimulatedRename(from, to);
    return true;
}

bool SyncFolderOf(const std::string& path) {
    // Tested before the skip, so an injected failure shows even when syncs are skipped.
    if (FileFaultDue(FileFault::Sync)) return Fail(EIO);
    if (SyncSkipped()) return true;
    const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return Fail(errno);
    // Some file systems cannot sync a folder; the rename is as durable as they make it.
    const bool synced = fsync(folder) == 0;
    const int error = errno;
    if (synced && CrashSimulationActive()) SimulatedFolderSync(FolderOf(path));
    const bool ok = synced || error == EINVAL || error == EROFS;
    close(folder);
    return ok || Fail(error);
}

}  // namespace remnexa::platform
