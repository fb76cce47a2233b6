// A file written in bulk reaches the disk while the writing goes on: a thread
// of its own brings the data written so far to the disk whenever asked, so
// that the sync that ends the writing has only the last part left to wait for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace remnexa::platform {

class BackgroundSync {
public:
    BackgroundSync() = default;
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;
    ~BackgroundSync();

    // Asks for a data sync of the file `fd` and returns at once; the first
    // request starts the thread. A request made while a sync runs is served
    // by one more sync after it. Nothing happens while syncs are skipped.
    void Request(int fd);
    // Waits for the syncs asked for and stops the thread. False when one of
    // them failed (LastError set): then the data may not be on the disk,
    // whatever a later sync of the file says. The descriptor may be closed
    // afterwards.
    bool Finish();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    int fd_ = -1;
    bool requested_ = false;
    bool stopping_ = false;
    bool failing_ = false;  // a test fault: the next sync fails
    uint64_t upTo_ = 0;     // the crash simulation's mark of the changes the next sync covers
    int error_ = 0;  // errno of the first sync that failed
};

}  // namespace remnexa::platform
