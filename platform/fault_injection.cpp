// Counters and the one armed fault of the file layer's test hook.
#include "platform/fault_injection.h"

#include <cstddef>

namespace remnexa::platform {

namespace detail {
bool FileHookActive = false;
bool SyncsSkipped = false;
}  // namespace detail

namespace {

uint64_t Counts[size_t(FileFault::KindCount)] = {};
FileFault FaultKind = FileFault::Read;
uint64_t FaultAt = 0;  // 0: no fault armed
bool FaultPartial = false;
bool Fired = false;

void StartCounting() {
    for (uint64_t& count : Counts) count = 0;
    Fired = false;
    detail::FileHookActive = true;
}

}  // namespace

void SetFileFault(FileFault kind, uint64_t n, bool partial) {
    StartCounting();
    FaultKind = kind;
    FaultAt = n;
    FaultPartial = partial;
}

void CountFileCalls() { SetFileFault(FileFault::Read, 0, false); }

// Counts and Fired stay as they are, so a test can still ask FileCallCount and FileFaultFired
// after disarming.
void ClearFileFault() {
    detail::FileHookActive = false;
    FaultAt = 0;
}

uint64_t FileCallCount(FileFault kind) { return kind < FileFault::KindCount ? Counts[size_t(kind)] : 0; }

bool FileFaultFired() { return Fired; }

void SkipSyncs(bool skip) { detail::SyncsSkipped = skip; }

bool detail::FileCallFails(FileFault kind, bool& partial) {
    if (kind >= FileFault::KindCount) return false;
    // Counted before the fault is looked at, so calls are also counted when none is armed.
    const uint64_t count = ++Counts[size_t(kind)];
    // The count only grows until the next StartCounting, so equality can hold just once: with
    // FaultAt = 3 the third call of the kind fails and the fourth goes through.
    if (FaultAt == 0 || kind != FaultKind || count != FaultAt) return false;
    Fired = true;
    partial = FaultPartial;
    return true;
}

}  // namespace remnexa::platform
