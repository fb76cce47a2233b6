// A text import over a database on a small disk that fills up part-way: the
// old database stays byte for byte and nothing of the new one is left. The
// disk is a real tmpfs of 256 KiB, mounted in a child process's own mount
// namespace (a user namespace when not run as root); the test is skipped
// where neither can be made.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/exchange_commands.h"
#include "exchange/import_export.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/lifecycle.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

constexpr int Skipped = 77;

bool WriteProc(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// A mount namespace of this process's own, with a tmpfs of `size` at `folder`.
bool MountSmallDisk(const std::string& folder, const char* size) {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWNS) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        WriteProc("/proc/self/setgroups", "deny");
        if (!WriteProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return mount("tmpfs", folder.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
}

std::map<std::string, std::string> Files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

// In the child: 0 when the import failed and left the old database whole.
int ImportOntoAFullDisk(const std::string& disk, const std::string& textFile) {
    if (!MountSmallDisk(disk, "256k")) return Skipped;
    const std::string base = disk + "/deck";
    std::vector<TestItem> items;
    for (int i = 0; i < 500; ++i) items.push_back(Item(u"old " + platform::Utf8ToUtf16(std::to_string(i)), u"answer"));
    MakeDatabase(base, items);
    const auto before = Files(disk);
    if (before.empty()) return 2;
    RecordingScreen screen;
    screen.failOnUnscripted = false;
    screen.ScriptYesNo(true);
    DatabasePath = base;
    if (ImportChosenFile(ExchangeFormat::DelimitedText, false, textFile)) return 3;
    if (ExchangeReport.FailureDetail.find("No space left on device") == std::string::npos) return 4;
    if (Files(disk) != before) return 5;
    if (ReadDatabase(base).size() != items.size()) return 6;
    return 0;
}

TEST(DelimitedTextFullDisk, AFailingImportKeepsTheOldDatabase) {
    TempFolder folder;
    const std::string disk = folder.Path("disk");
    std::filesystem::create_directory(disk);
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "new " + std::to_string(i) + "\t" + std::string(100, 'n') + "\r\n";
    WriteBytes(folder.Path("new.tsv"), text);

    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) _exit(ImportOntoAFullDisk(disk, folder.Path("new.tsv")));
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == Skipped) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no old database, 3: the import succeeded, 4: not a full disk, "
                                         "5: the old files changed, 6: the old items do not load";
}

}  // namespace
}  // namespace remnexa::testing
