// remnexa-cli backup, backups and restore, and which commands make the
// automatic backup: the real binary on real files.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/registry.h"
#include "tests/cli/run_cli.h"
#include "tests/support/temp_folder.h"
#include "tests/support/small_disk.h"

namespace remnexa::testing {
namespace {

struct BackupCliTest : ::testing::Test {
    TempFolder folder;
    std::string base = folder.Path("deck");
    std::string backups = folder.Path("data/remnexa/backups");

    CliResult Run(std::vector<std::string> args) { return RunCli(std::move(args), folder.root); }
    std::string ListJson() {
        const CliResult listed = Run({"list", base, "--json"});
        EXPECT_EQ(listed.code, 0) << listed.err;
        return listed.out;
    }
    // The snapshots as `backups` lists them: one line each, name TAB date TAB items.
    std::vector<std::vector<std::string>> Snapshots() {
        const CliResult listed = Run({"backups", base});
        EXPECT_EQ(listed.code, 0) << listed.err;
        std::vector<std::vector<std::string>> rows;
        std::stringstream lines(listed.out);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> fields;
            std::stringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
            rows.push_back(fields);
        }
        return rows;
    }
    void MakeDeck(int items) {
        ASSERT_EQ(Run({"new", base}).code, 0);
        for (int i = 1; i <= items; ++i)
            ASSERT_EQ(Run({"add", base, "q" + std::to_string(i), "a" + std::to_string(i)}).code, 0);
    }
};

TEST_F(BackupCliTest, OnlyCommandsThatChangeTheDatabaseMakeTheDailyBackup) {
    ASSERT_EQ(Run({"new", base}).code, 0);
    for (const std::vector<std::string>& reading :
         {std::vector<std::string>{"list", base}, {"check", base}, {"info", base}, {"calendar", base}})
        EXPECT_EQ(Run(reading).code, 0) << reading[0];
    EXPECT_FALSE(std::filesystem::exists(backups)) << "a reading command made a backup";
    EXPECT_TRUE(Snapshots().empty());
    ASSERT_EQ(Run({"add", base, "q1", "a1"}).code, 0);
    ASSERT_EQ(Run({"add", base, "q2", "a2"}).code, 0);
    const auto rows = Snapshots();
    ASSERT_EQ(rows.size(), 1u);  // once a day, before the first change
    ASSERT_EQ(rows[0].size(), 3u);
    EXPECT_EQ(rows[0][2], "0");
    EXPECT_EQ(rows[0][1].substr(0, 10), rows[0][0].substr(0, 10));
}

TEST_F(BackupCliTest, ARestoreBringsBackTheListingByteForByte) {
    MakeDeck(5);
    const CliResult made = Run({"backup", base});
    ASSERT_EQ(made.code, 0) << made.err;
    const std::string snapshot = made.out.substr(0, made.out.size() - 1);
    const std::string atBackup = ListJson();
    ASSERT_EQ(Run({"delete", base, "2", "--yes"}).code, 0);
    ASSERT_EQ(Run({"reset", base, "--yes"}).code, 0);
    ASSERT_EQ(Run({"add", base, "q6", "a6"}).code, 0);
    const std::string changed = ListJson();
    ASSERT_NE(changed, atBackup);

    const CliResult refused = Run({"restore", base, snapshot});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "remnexa-cli: restore replaces the database's files: give --yes to restore.\n");
    EXPECT_EQ(ListJson(), changed);
    const CliResult unknown = Run({"restore", base, "2001-01-01_00-00-00", "--yes"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_EQ(ListJson(), changed);

    const CliResult restored = Run({"restore", base, snapshot, "--yes"});
    ASSERT_EQ(restored.code, 0) << restored.err;
    EXPECT_EQ(ListJson(), atBackup);
    // The files as they were before the restore are the newest snapshot; it
    // brings the changed database back in turn.
    const auto rows = Snapshots();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.back()[2], "5");  // one deleted, one added
    ASSERT_EQ(Run({"restore", base, rows.back()[0], "--yes"}).code, 0);
    EXPECT_EQ(ListJson(), changed);
    const CliResult json = Run({"backups", base, "--json"});
    EXPECT_NE(json.out.find("{\"name\":\"" + snapshot + "\",\"date\":\""), std::string::npos) << json.out;
}

TEST_F(BackupCliTest, AFullDiskFailsTheBackupOnceAndTheCommandStillRuns) {
    MakeDeck(0);
    const std::string disk = folder.Path("disk");
    const remnexa::testing::SmallDisk smallDisk(disk, "16k");
    if (!smallDisk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here";
    ASSERT_EQ(Run({"add", base, std::string(9000, 'q'), std::string(9000, 'a')}).code, 0);
    std::filesystem::remove_all(backups);
    setenv("XDG_DATA_HOME", disk.c_str(), 1);
    // The child keeps XDG_DATA_HOME on the small disk: no home is given.
    const CliResult added = RunCli({"add", base, "q2", "a2"});
    setenv("XDG_DATA_HOME", folder.dataHome.c_str(), 1);
    EXPECT_EQ(added.code, 0);
    EXPECT_EQ(added.err,
              "remnexa-cli: The backup of the database could not be made.\nremnexa-cli: No space left on device\n");
    EXPECT_EQ(added.out, "Added item 2\n");
    EXPECT_EQ(Run({"info", base}).out.find("Items: 2\n") != std::string::npos, true);
}

// A restore killed at any moment leaves the old database or the restored
// one, never a mix: the next listing is one of the two, byte for byte.
TEST_F(BackupCliTest, AKilledRestoreLeavesTheOldOrTheRestoredDatabase) {
    ASSERT_EQ(Run({"new", base}).code, 0);
    // Enough items that the copies take a while.
    {
        std::string text;
        for (int i = 1; i <= 300; ++i) text += "Q: q" + std::to_string(i) + std::string(2000, 'x') + "\r\nA: a\r\n\r\n";
        WriteBytes(folder.Path("many.txt"), text);
    }
    ASSERT_EQ(Run({"import-qa", folder.Path("many.txt"), base, "--append"}).code, 0);
    // Every restore that gets far enough keeps one more snapshot: none of them is pruned here.
    platform::SetConfigFolder(folder.Path("config/remnexa"));  // where the child's registry store is
    ASSERT_TRUE(platform::RegistryWriteString("Software\\Apps\\Remnexa\\Backups", "DailyCopies", u"1000"));
    const CliResult made = Run({"backup", base});
    ASSERT_EQ(made.code, 0);
    const std::string snapshot = made.out.substr(0, made.out.size() - 1);
    const std::string restoredListing = ListJson();
    ASSERT_EQ(Run({"reset", base, "--yes"}).code, 0);
    ASSERT_EQ(Run({"delete", base, "1", "--yes"}).code, 0);
    const std::string oldListing = ListJson();
    std::vector<std::pair<std::string, std::string>> oldFiles;
    for (const char* extension : {".rdb", ".rbi", ".cfg"})
        oldFiles.emplace_back(base + extension, ReadBytes(base + extension));

    // How long a whole restore takes.
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run({"restore", base, snapshot, "--yes"}).code, 0);
    const double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::mt19937 random(20261222);
    int sawOld = 0, sawRestored = 0;
    for (int run = 0; run < 24; ++run) {
        for (const auto& [path, bytes] : oldFiles) WriteBytes(path, bytes);
        std::vector<std::string> args = {"restore", base, snapshot, "--yes"};
        std::vector<char*> argv = CliArgv(args);
        const pid_t pid = fork();
        if (pid == 0) {
            SetCliEnvironment(folder.root);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execv(argv[0], argv.data());
            _exit(127);
        }
        usleep(static_cast<useconds_t>(std::uniform_real_distribution<double>(0, micros * 1.1)(random)));
        kill(pid, SIGKILL);
        WaitForCli(pid);
        const std::string listing = ListJson();
        if (listing == oldListing) {
            ++sawOld;
        } else if (listing == restoredListing) {
            ++sawRestored;
        } else {
            ADD_FAILURE() << "run " << run << " left neither database:\n" << listing;
        }
        // Whatever the kill left, a later restore runs to its end.
        if (run % 8 == 7) {
            const CliResult whole = Run({"restore", base, snapshot, "--yes"});
            ASSERT_EQ(whole.code, 0) << whole.err;
            EXPECT_EQ(ListJson(), restoredListing);
        }
    }
    EXPECT_GT(sawOld + sawRestored, 0);
    std::printf("killed restores: %d left the old database, %d the restored one\n", sawOld, sawRestored);
}

}  // namespace
}  // namespace remnexa::testing
