// Runs the real remnexa-cli binary and captures what it prints.
//
//   CliResult result = RunCli({"list", base, "--json"});
//   EXPECT_EQ(result.code, 0) << result.err;
//
// The child gets HOME, XDG_CONFIG_HOME and XDG_DATA_HOME pointing into `home` (when given),
// so that it can never touch the user's own configuration.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace remnexa::testing {

struct CliResult {
    int code = -1;        // exit code; -1 when the program died of a signal
    int signal = 0;       // the signal that ended it, or 0
    std::string out, err;
};

inline std::vector<char*> CliArgv(std::vector<std::string>& args) {
    static std::string program = REMNEXA_CLI_PATH;
    std::vector<char*> argv{program.data()};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

inline void SetCliEnvironment(const std::string& home) {
    if (home.empty()) return;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
}

inline CliResult WaitForCli(pid_t pid) {
    CliResult result;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

inline CliResult RunCli(std::vector<std::string> args, const std::string& home = {},
                        const std::string& input = {}) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
    std::vector<char*> argv = CliArgv(args);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        SetCliEnvironment(home);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    signal(SIGPIPE, SIG_IGN);
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
    }
    close(in[1]);
    std::string captured[2];
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int pending = 2;
    while (pending > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                captured[i].append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --pending;
            }
        }
    }
    CliResult result = WaitForCli(pid);
    result.out = std::move(captured[0]);
    result.err = std::move(captured[1]);
    return result;
}

// Starts the program with its output discarded; the caller waits or kills it.
inline pid_t StartCli(std::vector<std::string> args, const std::string& home = {}) {
    std::vector<char*> argv = CliArgv(args);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        SetCliEnvironment(home);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Every file under `root` with its bytes, by path relative to `root`.
inline std::map<std::string, std::string> SnapshotFolder(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), root).string() + "/"] = "";
            continue;
        }
        std::string bytes;
        int fd = ::open(entry.path().c_str(), O_RDONLY);
        char buffer[65536];
        for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
        if (fd >= 0) close(fd);
        files[std::filesystem::relative(entry.path(), root).string()] = bytes;
    }
    return files;
}

}  // namespace remnexa::testing
