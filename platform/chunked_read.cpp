// Chunked reads of a file without a sharing lock.
#include "platform/chunked_read.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/fault_injection.h"
#include "platform/file.h"

namespace remnexa::platform {

// Every return after the open passes through the close at the end, because a failing read leaves
// the loop instead of returning.
bool ReadFileInChunks(const std::string& path, const std::function<bool(std::string_view)>& take) {
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return false;
    char chunk[65536];
    bool ok = true;
    for (;;) {
        // An injected fault sets errno and yields -1, so it takes the same path as a real failed
        // read.
        const ssize_t got = FileFaultDue(FileFault::Read) ? (errno = EIO, -1) : read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            SetSystemError(errno);
            ok = false;
            break;
        }
        if (got == 0 || !take(std::string_view(chunk, static_cast<size_t>(got)))) break;
    }
    close(fd);
    return ok;
}

}  // namespace remnexa::platform
