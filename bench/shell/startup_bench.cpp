// Start-up time of the Remnexa window against a minimal Qt Widgets program:
// each probe is started as a process again and again, alternating, and the
// time from the start until it quits with its window shown and idle is taken.
//
//   remnexa-startup-bench [runs]     (default 20; the offscreen platform
//                                     unless QT_QPA_PLATFORM is set)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

double RunOnce(const std::string& program) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    // The platform's start-up notes would drown the figures.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        std::perror(program.c_str());
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", program.c_str());
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The probes stand beside this program.
    std::string folder = argv[0];
    folder = folder.substr(0, folder.find_last_of('/') + 1);
    const std::string window = folder + "remnexa-startup-probe";
    const std::string minimal = folder + "remnexa-minimal-probe";
    RunOnce(window);  // warm the file cache for both
    RunOnce(minimal);
    std::vector<double> windowTimes, minimalTimes;
    for (int i = 0; i < runs; ++i) {
        windowTimes.push_back(RunOnce(window));
        minimalTimes.push_back(RunOnce(minimal));
    }
    const double w = Median(windowTimes), m = Median(minimalTimes);
    std::printf("runs: %d (median, ms)\nremnexa window: %.1f\nminimal Qt window: %.1f\nratio: %.2f (goal <= 1.50)\n",
                runs, w, m, w / m);
    std::printf("RESULT shell.startup %.3f minimal_qt_window %.3f x1.5\n", w, m);
    return 0;
}
