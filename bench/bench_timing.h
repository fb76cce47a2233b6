// Timing helpers shared by the benchmark programs.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

namespace remnexa::bench {

using Clock = std::chrono::steady_clock;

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
