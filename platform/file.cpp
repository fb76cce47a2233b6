// Files on POSIX descriptors. The sharing rules are kept with
// open file description locks: they belong to the open, not to the process,
// so a second open of a database in this process is refused just like one
// from another process, and they vanish when the descriptor is closed.
#include "platform/file.h"
#include "platform/crash_simulation.h"
#include "platform/fault_injection.h"
#include "platform/file_replace.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace remnexa::platform {

namespace {

// Kept per thread, as errno is: a failure in one thread does not show in another, so
// BackgroundSync carries its errno over to the thread that calls Finish.
thread_local uint32_t LastFileError = ErrorNone;
// The errno value behind LastFileError, or 0 when the error did not come from one.
thread_local int LastFileErrno = 0;

// A path holding a NUL byte would name a different, shorter path.
bool UsablePath(const std::string& path) {
    if (path.find('\0') == std::string::npos) return true;
    SetLastError(ErrorOther);
    return false;
}

// Call it before anything that may change errno, such as close or unlink. It returns false so that
// a caller can pass the failure on in one statement.
bool Fail() {
    SetSystemError(errno);
    return false;
}

// A fault of the test hook reads as an I/O error of the device.
bool InjectedFault() {
    SetLastError(ErrorOther);
    return false;
}

bool TakeSharingLock(int fd, OpenMode mode) {
    // The braces also zero l_pid, which F_OFD_SETLK demands; otherwise it fails with EINVAL, which
    // is taken below for a file system without locks.
    struct flock lock {};
    lock.l_type = mode == OpenMode::ReadShared ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // the whole file, however long it grows
    // F_OFD_SETLK does not wait: a conflicting lock is reported at once. ReadShared opens can hold
    // the file together, while the other modes need it alone.
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
    // A file system without locks still lets the user work with the file.
    if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) return true;
    SetLastError(errno == EAGAIN || errno == EACCES ? ErrorSharingViolation : ErrorFromErrno(errno));
    return false;
}

// May change errno, so callers note their own error first. The simulation hears of the deletion
// only when it happened.
void RemoveTemporary(const std::string& temporary) {
    if (unlink(temporary.c_str()) == 0 && CrashSimulationActive()) SimulatedDelete(temporary);
}

// write may take only part of the data, so the loop goes on from where it stopped. On false, errno
// holds the reason and some of the bytes may already be in the file.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size > SSIZE_MAX ? SSIZE_MAX : size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

uint32_t LastError() { return LastFileError; }

// Clears the errno as well, or LastErrorText would give the text of an earlier system error for
// this code.
void SetLastError(uint32_t code) {
    LastFileError = code;
    LastFileErrno = 0;
}

// Keeps the errno beside the coarser code: ENOSPC becomes ErrorOther, yet LastErrorText still
// gives the system's text for a full disk.
void SetSystemError(int error) {
    LastFileError = ErrorFromErrno(error);
    LastFileErrno = error;
}

SavedError SavedLastError() { return {LastFileError, LastFileErrno}; }

// Sets both values directly, since going through SetLastError would lose the errno and its exact
// text.
void RestoreLastError(const SavedError& error) {
    LastFileError = error.code;
    LastFileErrno = error.system;
}

std::string LastErrorText() {
    if (LastFileErrno != 0) return std::strerror(LastFileErrno);
    switch (LastFileError) {
    case ErrorFileNotFound:
        return std::strerror(ENOENT);
    case ErrorAccessDenied:
        return std::strerror(EACCES);
    case ErrorSharingViolation:
        return "The file is being used by another process";
    default:
        return std::strerror(EIO);
    }
}

uint32_t ErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return ErrorNone;
    case ENOENT:
        return ErrorFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrorAccessDenied;
    default:
        return ErrorOther;
    }
}

// Returns the descriptor, which the caller must close, or -1 with LastError set. It takes no
// sharing lock; OpenFile adds that.
int OpenRegularFile(const std::string& path, int flags) {
    if (!UsablePath(path)) return -1;
    if (FileFaultDue(FileFault::Open)) {
        InjectedFault();
        return -1;
    }
    const bool simulated = CrashSimulationActive() && (flags & (O_WRONLY | O_RDWR)) != 0;
    bool existed = false;
    if (simulated) {
        // Both questions must come before the open, which may create or empty the file: the
        // simulation reads the old bytes from the disk, and existed later tells whether the open
        // made the file.
        SimulatedTouch(path);
        existed = FileExists(path);
    }
    // Non-blocking only while checking, so that a pipe cannot hold the open.
    const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        Fail();
        return -1;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        // close may change errno, so the error set afterwards is named outright and not taken from
        // errno.
        close(fd);
        // ErrorOther either way; a folder keeps its own reason for the message.
        if (S_ISDIR(status.st_mode))
            SetSystemError(EISDIR);
        else
            SetLastError(ErrorOther);
        return -1;
    }
    // A caller that passed O_NONBLOCK itself keeps it.
    if ((flags & O_NONBLOCK) == 0) {
        const int current = fcntl(fd, F_GETFL);
        if (current < 0 || fcntl(fd, F_SETFL, current & ~O_NONBLOCK) != 0) {
            Fail();
            close(fd);
            return -1;
        }
    }
    if (simulated) SimulatedOpen(fd, path, !existed, (flags & O_TRUNC) != 0);
    return fd;
}

// An earlier descriptor in file is overwritten, not closed, so close it first. After a failure fd
// is -1, which CloseFile accepts.
bool OpenFile(File& file, const std::string& path, OpenMode mode) {
    file.fd = -1;
    int flags = O_RDWR;
    if (mode == OpenMode::OpenAlways) flags |= O_CREAT;
    if (mode == OpenMode::ReadShared) flags = O_RDONLY;
    const int fd = OpenRegularFile(path, flags);
    if (fd < 0) return false;
    // No mode passes O_TRUNC, so an open refused here has not touched the bytes of whoever holds
    // the lock.
    if (!TakeSharingLock(fd, mode)) {
        if (CrashSimulationActive()) SimulatedClose(fd);
        close(fd);
        return false;
    }
    file.fd = fd;
    return true;
}

void CloseFile(File& file) {
    // Told before the close: once closed, the number can be given to an open in another thread,
    // and a late report would remove that file's entry.
    if (file.fd >= 0 && CrashSimulationActive()) SimulatedClose(file.fd);
    if (file.fd >= 0) close(file.fd);
    file.fd = -1;
}

bool SeekFile(File& file, uint64_t offset) {
    // off_t is signed, so a larger offset would turn negative in the cast.
    if (offset > static_cast<uint64_t>(INT64_MAX)) {
        SetLastError(ErrorOther);
        return false;
    }
    if (FileFaultDue(FileFault::Seek)) return InjectedFault();
    if (lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0) return Fail();
    return true;
}

bool SeekEnd(File& file, uint64_t& position) {
    if (FileFaultDue(FileFault::Seek)) return InjectedFault();
    const off_t end = lseek(file.fd, 0, SEEK_END);
    if (end < 0) return Fail();
    position = static_cast<uint64_t>(end);
    return true;
}

// Not counted as a Seek, so it does not shift the n-th seek at which a test aims its fault.
bool FilePosition(File& file, uint64_t& position) {
    const off_t current = lseek(file.fd, 0, SEEK_CUR);
    if (current < 0) return Fail();
    position = static_cast<uint64_t>(current);
    return true;
}

bool FileSize(File& file, uint64_t& size) {
    struct stat status {};
    if (fstat(file.fd, &status) != 0) return Fail();
    size = static_cast<uint64_t>(status.st_size);
    return true;
}

// Skips a hole in a sparse file. When only a hole follows, lseek fails with ENXIO and the file
// size is returned: in a file of 1048576 bytes with no data after 8192, from 8192 gives 1048576. A
// from beyond the end comes back unchanged, as it does when the file system cannot answer. Finding
// data moves the file position, so seek before reading.
uint64_t NextDataOffset(File& file, uint64_t from) {
    if (from > static_cast<uint64_t>(INT64_MAX)) return from;
    const off_t data = lseek(file.fd, static_cast<off_t>(from), SEEK_DATA);
    if (data >= 0) return static_cast<uint64_t>(data);
    uint64_t size = from;
    if (errno == ENXIO && FileSize(file, size)) return std::max(size, from);
    return from;
}

// Returns fewer bytes than asked for only at the end of the file: 100 asked with 60 left gives 60.
// After -1 the buffer may be partly filled and the position moved.
int64_t ReadFile(File& file, void* buffer, uint64_t size) {
    if (FileFaultDue(FileFault::Read)) {
        InjectedFault();
        return -1;
    }
    auto* bytes = static_cast<char*>(buffer);
    uint64_t done = 0;
    while (done < size) {
        const uint64_t chunk = size - done > SSIZE_MAX ? SSIZE_MAX : size - done;
        const ssize_t got = read(file.fd, bytes + done, chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail();
            return -1;
        }
        if (got == 0) break;
        done += static_cast<uint64_t>(got);
    }
    return static_cast<int64_t>(done);
}

// Returns either size or -1, never a smaller count. After -1 part of the data may be in the file
// and the position may have moved.
int64_t WriteFile(File& file, const void* buffer, uint64_t size) {
    // For the crash simulation: where the bytes go.
    const off_t start = CrashSimulationActive() ? lseek(file.fd, 0, SEEK_CUR) : 0;
    if (bool partial; FileFaultDue(FileFault::Write, partial)) {
        // A full disk takes the first part of the block, then refuses.
        const bool half = partial && WriteAll(file.fd, static_cast<const char*>(buffer), size / 2);
        if (CrashSimulationActive()) SimulatedWrite(file.fd, uint64_t(start), buffer, half ? size / 2 : 0);
        InjectedFault();
        return -1;
    }
    const bool written = WriteAll(file.fd, static_cast<const char*>(buffer), size);
    if (CrashSimulationActive()) SimulatedWrite(file.fd, uint64_t(start), buffer, written ? size : 0);
    if (!written) {
        Fail();
        return -1;
    }
    return static_cast<int64_t>(size);
}

bool SyncDescriptor(int fd) {
    const bool synced = fdatasync(fd) == 0;
    if (CrashSimulationActive()) {
        // The callers read errno after a failed sync, so the report to the simulation must not
        // disturb it.
        const int error = errno;
        SimulatedSync(fd, synced);
        errno = error;
    }
    return synced;
}

bool SyncFile(File& file) {
    if (FileFaultDue(FileFault::Sync)) {
        if (CrashSimulationActive()) SimulatedSync(file.fd, false);
        return InjectedFault();
    }
    // Comes after the fault check, so syncs are still counted and can still fail while they are
    // skipped.
    if (SyncSkipped()) return true;
    if (!SyncDescriptor(file.fd)) return Fail();
    return true;
}

// A size beyond the end extends the file with zero bytes. The file position stays where it was,
// and the call counts as a Write for the test faults.
bool TruncateFile(File& file, uint64_t size) {
    if (size > static_cast<uint64_t>(INT64_MAX)) {
        SetLastError(ErrorOther);
        return false;
    }
    if (FileFaultDue(FileFault::Write)) {
        if (CrashSimulationActive()) SimulatedCall();
        return InjectedFault();
    }
    while (ftruncate(file.fd, static_cast<off_t>(size)) != 0)
        if (errno != EINTR) return Fail();
    if (CrashSimulationActive()) SimulatedTruncate(file.fd, size);
    return true;
}

// Compares device and inode, so a file deleted or replaced by a rename since it was opened gives
// false. So does a failed query.
bool StillAtPath(File& file, const std::string& path) {
    struct stat open {}, named {};
    if (!UsablePath(path) || fstat(file.fd, &open) != 0) return false;
    if (stat(path.c_str(), &named) != 0) return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino && open.st_nlink > 0;
}

// "a/b.db" gives "a", "b.db" gives "." and "/b.db" gives "/".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool FileExists(const std::string& path) {
    // A question, not a failure: LastError stays as it was.
    struct stat status {};
    if (path.find('\0') != std::string::npos || stat(path.c_str(), &status) != 0) return false;
    return !S_ISDIR(status.st_mode);
}

// The folder is not synced here, so after a power cut the name may be back.
bool DeleteFile(const std::string& path) {
    if (!UsablePath(path)) return false;
    if (CrashSimulationActive()) SimulatedTouch(path);
    if (unlink(path.c_str()) != 0) return Fail();
    if (CrashSimulationActive()) SimulatedDelete(path);
    return true;
}

// Writes and syncs a temporary file, then renames it over path. On any failure up to the rename
// the old file is untouched and the temporary one is removed.
bool ReplaceFileAtomically(const std::string& path, const std::string& contents) {
    if (!UsablePath(path)) return false;
    // A name of our own beside the target: a rename within one folder is
    // atomic, so readers see either the old file or the whole new one.
    static std::atomic<unsigned> counter{0};
    if (FileFaultDue(FileFault::Open)) return InjectedFault();
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
        if (CrashSimulationActive()) SimulatedTouch(temporary);
        // O_EXCL refuses a name that is already taken, and the next attempt uses the next counter
        // value: "a.txt.tmp.4711.0", then "a.txt.tmp.4711.1".
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return Fail();
    }
    if (fd < 0) return Fail();
    const bool simulated = CrashSimulationActive();
    if (simulated) SimulatedOpen(fd, temporary, true, false);
    struct stat old {};
    // The rename puts a new inode in place, so the old file's permission bits are copied to it;
    // otherwise they would fall back to the umask's default.
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);
    bool partial = false;
    bool written = false;
    uint64_t reached = 0;  // bytes that reached the file
    if (FileFaultDue(FileFault::Write, partial)) {
        if (partial && WriteAll(fd, contents.data(), contents.size() / 2)) reached = contents.size() / 2;
        errno = EIO;
    } else if (WriteAll(fd, contents.data(), contents.size())) {
        reached = contents.size();
        written = true;
    }
    const int writeError = errno;
    if (simulated) SimulatedWrite(fd, 0, contents.data(), reached);
    errno = writeError;
    // Stays true when the write failed: neither branch below runs, and errno still holds the
    // write's error for Fail.
    bool failed = true;
    if (written && FileFaultDue(FileFault::Sync)) {
        if (simulated) SimulatedSync(fd, false);
        errno = EIO;
    } else if (written) {
        // The data must be on the disk before the rename, or a crash could leave the new name with
        // missing bytes.
        failed = !SyncDescriptor(fd);
    }
    if (simulated) SimulatedClose(fd);
    if (failed) {
        Fail();
        close(fd);
        RemoveTemporary(temporary);
        return false;
    }
    // A file system may report a write error only at close, so this still counts as a failure
    // while the old file is in place.
    if (close(fd) != 0) {
        Fail();
        RemoveTemporary(temporary);
        return false;
    }
    // The simulation must read the old target before the rename replaces it.
    if (simulated) SimulatedTouch(path);
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        Fail();
        RemoveTemporary(temporary);
        return false;
    }
    if (simulated) SimulatedRename(temporary, path);
    // The rename itself reaches the disk only with the folder.
    SyncFolderOf(path);
    return true;
}

// A file longer than limit gives its first limit bytes and true. After a failure contents is
// empty.
bool ReadWholeFile(const std::string& path, std::string& contents, uint64_t limit) {
    contents.clear();
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat status {};
    if (fstat(fd, &status) == 0 && status.st_size > 0)
        contents.reserve(static_cast<size_t>(std::min<uint64_t>(limit, static_cast<uint64_t>(status.st_size))));
    // Read in chunks up to the limit; a file that grows meanwhile or lies
    // about its size cannot make us take more than `limit` bytes.
    char chunk[65536];
    while (contents.size() < limit) {
        // With a limit of 100000, a full first read of 65536 bytes leaves 34464 to ask for.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, limit - contents.size()));
        const ssize_t got = FileFaultDue(FileFault::Read) ? (errno = EIO, -1) : read(fd, chunk, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail();
            close(fd);
            contents.clear();
            return false;
        }
        if (got == 0) break;
        contents.append(chunk, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

}  // namespace remnexa::platform
