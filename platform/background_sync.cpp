#include "platform/background_sync.h"

#include <cerrno>
#include <unistd.h>

#include "platform/crash_simulation.h"
#include "platform/fault_injection.h"
#include "platform/file.h"

namespace remnexa::platform {

namespace {

// fdatasync(2), told to the crash simulation with its outcome (the changes
// made before the request, numbered up to `upTo`); errno is kept.
bool DataSync(int fd, uint64_t upTo) {
    const bool synced = fdatasync(fd) == 0;
    if (CrashSimulationActive()) {
        const int error = errno;
        SimulatedSync(fd, synced, upTo);
        errno = error;
    }
    return synced;
}

}  // namespace

BackgroundSync::~BackgroundSync() { Finish(); }

void BackgroundSync::Request(int fd) {
    if (SyncSkipped() || fd < 0) return;
    // A test fault makes the sync this request starts fail.
    const bool failing = FileFaultDue(FileFault::Sync);
    // For the crash simulation: the sync covers what was written until now.
    const uint64_t upTo = CrashSimulationActive() ? SimulatedChangeMark() : 0;
    {
        std::lock_guard lock(mutex_);
        fd_ = fd;
        requested_ = true;
        failing_ = failing_ || failing;
        upTo_ = upTo;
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
        const uint64_t upTo = upTo_;
        failing_ = false;
        lock.unlock();
        int error = EIO;
        if (failing) {
            if (CrashSimulationActive()) SimulatedSync(fd, false, upTo);
        } else {
            // The data counts as on the disk only once this has run.
            error = DataSync(fd, upTo) ? 0 : errno;
        }
        lock.lock();
        if (error_ == 0) error_ = error;
    }
}

}  // namespace remnexa::platform
