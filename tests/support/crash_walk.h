// Walks a simulated crash over every call of a command that changes a file or
// makes a change durable. The command is a list of steps, each of which has
// reported its change done when it returns. A first run counts the calls and
// notes where each step ended; then the command runs once per crash point k
// (the crash comes before call k, and once after the last call), the files
// are put back as the crash leaves them, for every crash mode, and `read`
// opens them through the program's own open path. What it finds must be:
//   - at least what the steps done before the crash point left (the state
//     `read` finds after those steps and a normal close), nothing lost;
//   - at most what the step in progress leaves, nothing invented: an atomic
//     step leaves the state before it or the one after it; an item-by-item
//     step may leave each item as before or as after, and new items only as
//     a prefix of the ones it adds.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace remnexa::testing {

// A state as `read` finds it: one line per item (or per file), in order.
using CrashState = std::vector<std::string>;

struct CrashStep {
    std::string name;
    std::function<void()> run;
    bool atomic = true;  // false: item by item
};

struct CrashWalk {
    std::string name;
    std::string folder;              // everything the command and `read` touch lives here
    std::function<void()> prepare;   // puts the files and the globals back before every run
    std::vector<CrashStep> steps;    // the last one usually closes the database
    std::function<CrashState()> read;
};

void WalkCrashes(const CrashWalk& walk);

struct RecordingScreen;
// Opens the database `base` as the Recent command does and describes every
// item (texts and learning data: State, Interval, LastRepetition, AFactor,
// Repetitions, Lapses; an item that does not load as unreadable), then the
// messages shown; closes it again.
CrashState ReadDatabaseAsOpened(const std::string& base, RecordingScreen& screen);

// The bytes of every file under `root`, by path.
std::vector<std::pair<std::string, std::string>> FolderFiles(const std::string& root);
// Makes `root` hold exactly these files again.
void RestoreFolderFiles(const std::string& root, const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace remnexa::testing
