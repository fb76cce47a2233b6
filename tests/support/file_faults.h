// Walks a command through every failing file call it makes: a first run
// counts the opens, reads, writes, seeks and syncs, then the command runs
// again once per call with that call failing (a write also after writing half
// of its block, as on a full disk).
#pragma once

#include <functional>
#include <string>

#include "platform/fault_injection.h"

namespace remnexa::testing {

// The name of a fault kind, for test traces.
const char* FileFaultName(platform::FileFault kind);

struct FileFaultWalk {
    std::string name;
    std::function<void()> prepare;  // puts the files and the screen back before every run
    std::function<void()> run;      // the command, its database closed again
    std::function<void()> counted;  // after the run without a fault (may be empty)
    std::function<void(const std::string& context)> check;  // after each run with a fault
};

// Runs the walk. Each faulted run is traced with its context ("name, write 3
// (half written)"), is expected to meet its fault, and has the fault cleared
// before `check`.
void WalkFileFaults(const FileFaultWalk& walk);

}  // namespace remnexa::testing
