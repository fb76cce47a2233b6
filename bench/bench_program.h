// Running another program for a benchmark: its time and its peak memory,
// its output thrown away.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_timing.h"

extern char** environ;

namespace remnexa::bench {

// remnexa-cli, built beside the benchmark program.
inline std::string CliBesideThisProgram() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "remnexa-cli").string();
}

// Seconds -1 when the program could not start or ended with another code than 0.
struct ProgramRun {
    double seconds = -1;
};

// Runs `arguments` (the program looked up on PATH) with stdout and stderr on /dev/null.
inline ProgramRun RunProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ProgramRun run;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = Seconds(start);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) run.seconds = seconds;
    return run;
}

// The peak memory (resident set, KiB) of one run of `arguments`, or -1. Not
// the ru_maxrss of a program this process starts: an exec hands on the peak
// of the memory it replaces, which after a spawn is this process's own. GNU
// time starts the program from its own small process and tells its peak.
inline long PeakMemoryKib(const std::vector<std::string>& arguments, const std::string& folder) {
    const std::string told = folder + "/peak_kib";
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", told};
    timed.insert(timed.end(), arguments.begin(), arguments.end());
    if (RunProgram(timed).seconds < 0) return -1;
    std::ifstream in(told);
    long kib = -1;
    in >> kib;
    return kib;
}

}  // namespace remnexa::bench
