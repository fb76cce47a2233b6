#include "platform/background_sync.h"

#include <cerrno>
#include <unistd.h>

#include "platform/crash_simulation.h"
#include "platform/fault_injection.h"
#include "platform/file.h"

namespace remnexa::platform {

BackgroundSync::~BackgroundSync() { Finish(); }

void BackgroundSync::Request(int fd) {
    if (SyncSkipped() || fd < 0) return;
    // A test fault makes the sync this request starts fail.
    const bool failing = FileFaultDue(FileFault::Sync);
    {
        std::lock_guard lock(mutex_);
        fd_ = fd;
        requested_ = true;
        failing_ = failing_ || failing;
    }
    if (thread_.joinable()) {
        wake_.notify_one();
        return;
    }
    stopping_ = false;
    thread_ = std::thread(&BackgroundSync::Run, this);
}

bool BackgroundSync::Finish() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    std::lock_guard lock(mutex_);
    const int error = error_;
    error_ = 0;
    requested_ = false;
    if (error != 0) SetLastError(ErrorFromErrno(error));
    return error == 0;
}

void BackgroundSync::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return requested_ || stopping_; });
        // A request still open when asked to stop is served first: it leaves
        // that much less to the sync that ends the writing.
        if (!requested_) return;
        requested_ = false;
        const int fd = fd_;
        const bool failing = failing_;
        failing_ = false;
        lock.unlock();
        const int error = failing ? EIO : fdatasync(fd) == 0 ? 0 : errno;
        // The data counts as on the disk only now that the sync has run.
        if (CrashSimulationActive()) SimulatedSync(fd, error == 0, true);
        lock.lock();
        if (error_ == 0) error_ = error;
    }
}

}  // namespace remnexa::platform
