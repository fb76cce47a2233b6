/*
 * Learns how many file calls of each kind a command makes, then repeats the command with one
 * chosen call failing each time. A call is picked by kind and number, so `prepare` must restore
 * the same starting state for the numbers to mean the same calls in each run.
 */
#include "tests/support/file_faults.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace remnexa::testing {

using platform::FileFault;

const char* FileFaultName(FileFault kind) {
    static const char* const names[] = {"open", "read", "write", "seek", "sync"};
    return names[static_cast<size_t>(kind)];
}

void WalkFileFaults(const FileFaultWalk& walk) {
    walk.prepare();
    platform::CountFileCalls();
    walk.run();
    uint64_t counts[size_t(FileFault::KindCount)];
    for (size_t kind = 0; kind < size_t(FileFault::KindCount); ++kind)
        counts[kind] = platform::FileCallCount(FileFault(kind));
    platform::ClearFileFault();
    if (walk.counted) walk.counted();

    for (size_t kind = 0; kind < size_t(FileFault::KindCount); ++kind) {
        for (bool partial : {false, true}) {
            // Only writes get the second, partial pass: three counted writes give six faulted
            // runs, three of them half written.
            if (partial && FileFault(kind) != FileFault::Write) continue;
            for (uint64_t n = 1; n <= counts[kind]; ++n) {
                const std::string context = walk.name + ", " + FileFaultName(FileFault(kind)) + " " +
                                            std::to_string(n) + (partial ? " (half written)" : "");
                SCOPED_TRACE(context);
                walk.prepare();
                // Set after `prepare`, so the numbering covers the command's own calls and not the
                // preparation.
                platform::SetFileFault(FileFault(kind), n, partial);
                walk.run();
                EXPECT_TRUE(platform::FileFaultFired());
                platform::ClearFileFault();
                walk.check(context);
            }
        }
    }
}

}  // namespace remnexa::testing
