// Files with explicit positioning and a sharing lock.
//
// A database file is opened for reading and writing with read sharing only:
// while it is open, another process (or another open in this process) that
// asks to open it for writing is refused with SharingViolation. Every access
// positions the file explicitly. Errors are returned, never shown; the last
// error is kept per thread for ReportFileError.
#pragma once

#include <cstdint>
#include <string>

namespace remnexa::platform {

// Error codes, numbered as the callers test them.
enum ErrorCode : uint32_t {
    ErrorNone = 0,
    ErrorFileNotFound = 2,
    ErrorAccessDenied = 5,
    ErrorSharingViolation = 32,
    ErrorOther = 31,
};

// The error of the last failed file call of this thread.
uint32_t LastError();
void SetLastError(uint32_t code);
// Sets the last error from a POSIX errno value, keeping that value for
// LastErrorText.
void SetSystemError(int error);
// The system's text for the last error ("No space left on device"), for the
// detail of a failure message.
std::string LastErrorText();
// The last error with its system value, kept across a clean-up whose own
// calls may fail or succeed: RestoreLastError(SavedLastError()) changes nothing.
struct SavedError {
    uint32_t code = 0;
    int system = 0;
};
SavedError SavedLastError();
void RestoreLastError(const SavedError& error);

enum class OpenMode {
    OpenAlways,    // read and write, create when missing, exclusive sharing lock
    OpenExisting,  // read and write, fail when missing, exclusive sharing lock
    ReadShared,    // read only, fail when missing, shared lock (refused while a writer holds it)
};

struct File {
    int fd = -1;
    bool IsOpen() const { return fd >= 0; }
};

// Opens the file and takes its sharing lock (an open file description lock,
// so a second open in this process is refused as well as one in another
// process). Only regular files are opened: a folder, a pipe or a device is
// refused with ErrorOther, so that reading never blocks on one. On a file
// system that cannot lock at all, the file is opened without the lock.
// False on failure, with LastError set: ErrorFileNotFound, ErrorAccessDenied
// (permissions, read-only file system), ErrorSharingViolation (the lock is
// held elsewhere) or ErrorOther.
bool OpenFile(File& file, const std::string& path, OpenMode mode);
void CloseFile(File& file);

// Seek from the start of the file; false on error.
bool SeekFile(File& file, uint64_t offset);
// Seek to the end; the new position is stored in `position`.
bool SeekEnd(File& file, uint64_t& position);
bool FilePosition(File& file, uint64_t& position);
bool FileSize(File& file, uint64_t& size);
// The first offset at or after `from` that may hold data other than a hole of
// a sparse file (`from` itself where holes cannot be told); the file's size
// when only a hole follows.
uint64_t NextDataOffset(File& file, uint64_t from);

// Read up to `size` bytes at the current position; returns the count read
// (short at the end of the file), or -1 on an error.
int64_t ReadFile(File& file, void* buffer, uint64_t size);
// Write `size` bytes at the current position; returns the count written,
// or -1 on an error.
int64_t WriteFile(File& file, const void* buffer, uint64_t size);
// Bring the file's data and size to the disk (SyncDescriptor).
bool SyncFile(File& file);
// Cut the file to `size` bytes (a failed append gives its bytes back); the
// position is left alone. False on error.
bool TruncateFile(File& file, uint64_t size);

// True when `path` still names the file open in `file` (not removed, not
// replaced by another file moved over it).
bool StillAtPath(File& file, const std::string& path);
// The folder part of a path: "." when it has none, "/" for the root.
std::string FolderOf(const std::string& path);
// True when something other than a folder exists at the path.
bool FileExists(const std::string& path);
bool DeleteFile(const std::string& path);
// Replace `path` by writing `contents` to a temporary file beside it, syncing
// it and renaming it over `path`; the folder is synced afterwards.
bool ReplaceFileAtomically(const std::string& path, const std::string& contents);
// Read a whole (small) file; false when it cannot be opened. At most
// `limit` bytes are read.
bool ReadWholeFile(const std::string& path, std::string& contents, uint64_t limit = 64u << 20);

// Shared by the platform services that open files themselves.
// The error code for a POSIX errno value.
uint32_t ErrorFromErrno(int error);
// open(2) of a regular file only (see OpenFile); returns the descriptor, or
// -1 with LastError set. `flags` are open(2) flags; O_CLOEXEC is added.
int OpenRegularFile(const std::string& path, int flags);
// fdatasync(2) of the descriptor (a regular file's data and the size it
// needs to be read back; a change of its times alone is not waited for),
// told to the crash simulation with its outcome; errno is kept. No fault hook.
bool SyncDescriptor(int fd);

}  // namespace remnexa::platform
