// Timing helpers shared by the benchmark programs, and the item counts and
// scratch folder a run uses.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace remnexa::bench {

using Clock = std::chrono::steady_clock;

// The item counts a benchmark runs at: the numbers on its command line, else
// 1000, 10000 and 30000.
inline std::vector<int> ItemCounts(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1000, 10000, 30000};
    return counts;
}

// A new folder for a benchmark's files under $TMPDIR, else /tmp; empty when
// it could not be made.
inline std::string MakeBenchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/remnexa-bench-XXXXXX";
    return mkdtemp(folder.data()) ? folder : std::string();
}

// Seconds since `start`.
inline double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of five runs of `run`, in milliseconds.
inline double BestMilliseconds(const std::function<void()>& run) {
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const Clock::time_point start = Clock::now();
        run();
        best = std::min(best, Seconds(start) * 1000);
    }
    return best;
}

}  // namespace remnexa::bench
