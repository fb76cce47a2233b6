// Where the user's files live. This is the only code that reads the
// environment: the rest of the program asks here.
#include "platform/folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace remnexa::platform {

namespace {

std::string DocumentsOverride;
std::string ConfigOverride;
std::string DataOverride;

bool IsFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string Join(const std::string& folder, const char* name) {
    return (folder == "/" ? "" : folder) + "/" + name;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return WithoutTrailingSeparators(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return WithoutTrailingSeparators(found->pw_dir);
    return "/";
}

// The first line that `xdg-user-dir DOCUMENTS` prints, or "" when it cannot
// be run. The tool is started directly with its arguments, never through a
// shell, and reads nothing of ours.
std::string AskUserDirTool() {
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char tool[] = "xdg-user-dir";
    char which[] = "DOCUMENTS";
    char* argv[] = {tool, which, nullptr};
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, tool, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    std::string text;
    if (spawned == 0) {
        char chunk[4096];
        while (text.size() < 65536) {
            const ssize_t got = read(output[0], chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            text.append(chunk, static_cast<size_t>(got));
        }
    }
    // Closing first lets a child that still writes end instead of blocking.
    close(output[0]);
    int status = 0;
    if (spawned != 0) return "";
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    const size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace

bool CreateFolders(const std::string& path, unsigned mode) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
        if (mkdir(prefix.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return IsFolder(path);
}

std::string DocumentsFolder() {
    if (!DocumentsOverride.empty()) return DocumentsOverride;
    const std::string home = HomeFolder();
    // The tool answers the home folder itself when no documents folder is
    // configured; the program then keeps its files in ~/Documents instead.
    std::string folder = WithoutTrailingSeparators(AskUserDirTool());
    if (folder.empty() || folder[0] != '/' || folder == home) folder = Join(home, "Documents");
    CreateFolders(folder, 0777);
    return folder;
}

std::string ConfigFolder() {
    if (!ConfigOverride.empty()) return ConfigOverride;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base
    // directory rules ask.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return Join(WithoutTrailingSeparators(config), "remnexa");
    return Join(HomeFolder(), ".config/remnexa");
}

std::string DataFolder() {
    if (!DataOverride.empty()) return DataOverride;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
        return Join(WithoutTrailingSeparators(data), "remnexa");
    return Join(HomeFolder(), ".local/share/remnexa");
}

void SetDocumentsFolder(const std::string& path) { DocumentsOverride = WithoutTrailingSeparators(path); }

void SetConfigFolder(const std::string& path) { ConfigOverride = WithoutTrailingSeparators(path); }

void SetDataFolder(const std::string& path) { DataOverride = WithoutTrailingSeparators(path); }

}  // namespace remnexa::platform
