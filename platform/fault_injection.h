// Test-only faults of the file layer: the n-th open, read, write, seek or
// sync of files fails as a failing device would (LastError ErrorOther), and a
// failing write may first write part of its block, as a full disk does.
//
// The file layer (file.cpp, text_stream.cpp) asks FileFaultDue once per call,
// BackgroundSync once per request (the sync it starts then fails).
// While nothing is armed and nothing is counted this is one test of a flag.
// Not for use across threads.
#pragma once

#include <cstdint>

namespace remnexa::platform {

enum class FileFault : uint8_t { Open, Read, Write, Seek, Sync, KindCount };

// Counts the calls of each kind from now on (all counters start at zero) and
// makes the n-th call of `kind` fail (n = 1: the next one); n = 0 arms no
// fault. With `partial`, a failing write (or text write) writes the first half
// of its data before it fails. The fault fires once.
void SetFileFault(FileFault kind, uint64_t n, bool partial = false);
// Counts the calls of each kind from now on, without a fault.
void CountFileCalls();
// Ends counting and disarms any fault.
void ClearFileFault();
// Calls of `kind` since SetFileFault or CountFileCalls.
uint64_t FileCallCount(FileFault kind);
// True once the armed fault has fired.
bool FileFaultFired();
// For measurements: while set, every sync of the file layer returns at once
// without reaching the disk. Independent of counting and faults.
void SkipSyncs(bool skip);

namespace detail {
extern bool FileHookActive;
extern bool SyncsSkipped;
bool FileCallFails(FileFault kind, bool& partial);
}  // namespace detail

// For the file layer: true when a sync is to be left out (SkipSyncs).
inline bool SyncSkipped() { return detail::SyncsSkipped; }

// For the file layer: counts the call and tells whether it must fail, and
// whether a failing write writes part of its data first.
inline bool FileFaultDue(FileFault kind, bool& partial) {
    partial = false;
    if (!detail::FileHookActive) [[likely]] return false;
    return detail::FileCallFails(kind, partial);
}
inline bool FileFaultDue(FileFault kind) {
    bool partial = false;
    return FileFaultDue(kind, partial);
}

}  // namespace remnexa::platform
