// The automatic backups: one snapshot on the first open of a day and one
// after an import, the pruning to daily and weekly copies, a full disk that
// fails the backup but not the open, and a restore that a crash leaves old or
// new, never mixed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/backup_commands.h"
#include "app/backups.h"
#include "app/exchange_commands.h"
#include "app/open_commands.h"
#include "learning/screen_modes.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "store/database.h"
#include "store/database_replacement.h"
#include "store/lifecycle.h"
#include "store/settings_file.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/crash_walk.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"
#include "tests/support/small_disk.h"

namespace remnexa::testing {
namespace {

std::vector<std::string> Names(const std::vector<BackupSnapshot>& snapshots) {
    std::vector<std::string> names;
    for (const BackupSnapshot& snapshot : snapshots) names.push_back(snapshot.name);
    return names;
}

std::vector<TestItem> Items(int count, const std::u16string& prefix = u"q") {
    std::vector<TestItem> items;
    for (int i = 0; i < count; ++i) items.push_back(Item(prefix + std::u16string(1, char16_t(u'a' + i % 26)), u"a"));
    return items;
}

struct BackupTest : ::testing::Test {
    TempFolder folder;
    RecordingScreen screen;
    std::string base = folder.Path("deck");

    void SetUp() override {
        screen.failOnUnscripted = false;
        MakeDatabase(base, Items(3));
    }
    void TearDown() override {
        CloseCurrent();
        ScreenState = Idle;
        DatabasePath.clear();
    }
    void OpenOn(int year, int month, int day, int hour = 9) {
        FixedClock clock(year, month, day, hour);
        OpenRecent(base);
        CloseCurrent();
    }
};

TEST_F(BackupTest, TheFirstOpenOfADayMakesOneSnapshotThatHoldsTheDatabase) {
    OpenOn(2026, 12, 21, 8);
    OpenOn(2026, 12, 21, 18);
    OpenOn(2026, 12, 22, 7);
    const auto snapshots = ListBackups(base);
    ASSERT_EQ(Names(snapshots), (std::vector<std::string>{"2026-12-21_08-00-00", "2026-12-22_07-00-00"}));
    EXPECT_EQ(snapshots[0].date, "2026-12-21 08:00:00");
    EXPECT_EQ(snapshots[0].itemCount, 3);
    // The database had no index file (it was rebuilt); the snapshot has the
    // rebuilt one, and its element file is the database's byte for byte.
    EXPECT_EQ(ReadBytes(SnapshotFilePath(base, snapshots[0].name, ".rdb")), ReadBytes(base + ".rdb"));
    EXPECT_EQ(ReadBytes(SnapshotFilePath(base, snapshots[0].name, ".rbi")), ReadBytes(base + ".rbi"));
    EXPECT_TRUE(screen.Dialogs().empty()) << screen.Log();
}

TEST_F(BackupTest, TwoDatabasesOfOneNameKeepTheirSnapshotsApart) {
    std::filesystem::create_directory(folder.Path("other"));
    const std::string other = folder.Path("other/deck");
    MakeDatabase(other, Items(5));
    OpenOn(2026, 12, 21);
    {
        FixedClock clock(2026, 12, 21, 10);
        OpenRecent(other);
        CloseCurrent();
    }
    EXPECT_NE(BackupFolderOf(base), BackupFolderOf(other));
    EXPECT_TRUE(std::filesystem::path(BackupFolderOf(base)).filename().string().starts_with("deck-"));
    ASSERT_EQ(ListBackups(base).size(), 1u);
    ASSERT_EQ(ListBackups(other).size(), 1u);
    EXPECT_EQ(ListBackups(base)[0].itemCount, 3);
    EXPECT_EQ(ListBackups(other)[0].itemCount, 5);
}

TEST_F(BackupTest, AnImportMakesASnapshotOfWhatItMade) {
    const std::string qa = folder.Path("more.txt");
    WriteBytes(qa, "Q: one\r\nA: 1\r\n\r\nQ: two\r\nA: 2\r\n");
    FixedClock clock(2026, 12, 21, 9);
    DatabasePath = base;
    // A replacing import: the database as it was gets the day's snapshot
    // first, the imported one its own after.
    screen.ScriptYesNo(true);
    ASSERT_TRUE(ImportChosenFile(ExchangeFormat::QaText, false, qa)) << screen.Log();
    auto snapshots = ListBackups(base);
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[0].itemCount, 3);
    EXPECT_EQ(snapshots[1].itemCount, 2);
    // An append into the open database on the same day: only the snapshot after it.
    OpenRecent(base);
    ASSERT_TRUE(ImportChosenFile(ExchangeFormat::QaText, true, qa)) << screen.Log();
    snapshots = ListBackups(base);
    ASSERT_EQ(snapshots.size(), 3u);
    EXPECT_EQ(snapshots[2].itemCount, 4);
    CloseCurrent();
    EXPECT_EQ(ReadBytes(SnapshotFilePath(base, snapshots[2].name, ".rdb")), ReadBytes(base + ".rdb"));
    EXPECT_EQ(ReadBytes(SnapshotFilePath(base, snapshots[2].name, ".rbi")), ReadBytes(base + ".rbi"));
}

// Snapshot names of one a day at noon from `first` on, for `count` days.
std::vector<std::string> Days(int year, int month, int firstDay, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04d-%02d-%02d_12-00-00", year, month, firstDay + i);
        names.push_back(name);
    }
    return names;
}

TEST(BackupPruning, KeepsTheNewestDailyCopiesAndTheNewestOfEachRecentWeek) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        BackupKeeping keeping;
        std::vector<std::string> kept;  // newest first
    };
    const std::vector<Case> cases = {
        // 1 to 30 November 2026; the 30th is a Monday. The weeks: 30th; 23rd to
        // 29th; 16th to 22nd; 9th to 15th.
        {"thirty days",
         Days(2026, 11, 1, 30),
         {7, 4},
         {"2026-11-30_12-00-00", "2026-11-29_12-00-00", "2026-11-28_12-00-00", "2026-11-27_12-00-00",
          "2026-11-26_12-00-00", "2026-11-25_12-00-00", "2026-11-24_12-00-00", "2026-11-22_12-00-00",
          "2026-11-15_12-00-00"}},
        {"fewer than the limits", Days(2026, 11, 1, 5), {7, 4}, Days(2026, 11, 1, 5)},
        {"weekly only", Days(2026, 11, 1, 30), {0, 2}, {"2026-11-30_12-00-00", "2026-11-29_12-00-00"}},
        {"none asked: the newest stays", Days(2026, 11, 1, 3), {0, 0}, {"2026-11-03_12-00-00"}},
        // Several in a day are several copies; a week runs over the new year.
        {"a busy day and a new year",
         {"2026-12-27_09-00-00", "2026-12-28_09-00-00", "2027-01-03_09-00-00", "2027-01-03_09-00-00-2",
          "2027-01-03_18-30-00", "notes"},
         {2, 2},
         {"2027-01-03_18-30-00", "2027-01-03_09-00-00-2", "2026-12-27_09-00-00"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expectedPruned;
        for (const std::string& name : c.names) {
            bool kept = name == "notes";  // not a snapshot: never pruned
            for (const std::string& keep : c.kept) kept = kept || keep == name;
            if (!kept) expectedPruned.push_back(name);
        }
        std::vector<std::string> pruned = SnapshotsToPrune(c.names, c.keeping);
        std::sort(pruned.begin(), pruned.end());
        EXPECT_EQ(pruned, expectedPruned) << c.what;
    }
}

TEST_F(BackupTest, OpeningOnEveryDayOfAMonthKeepsSevenDailyAndFourWeeklyCopies) {
    for (int day = 1; day <= 30; ++day) OpenOn(2026, 11, day);
    std::vector<std::string> expected = {"2026-11-15_09-00-00", "2026-11-22_09-00-00"};
    for (int day = 24; day <= 30; ++day) expected.push_back("2026-11-" + std::to_string(day) + "_09-00-00");
    EXPECT_EQ(Names(ListBackups(base)), expected);
}

TEST_F(BackupTest, TheRegistrySettingChangesHowManyAreKept) {
    ASSERT_TRUE(platform::RegistryWriteString(BackupRegistryKey, "DailyCopies", u"2"));
    ASSERT_TRUE(platform::RegistryWriteString(BackupRegistryKey, "WeeklyCopies", u"x"));  // no number: default 4
    EXPECT_EQ(ReadBackupKeeping().daily, 2);
    EXPECT_EQ(ReadBackupKeeping().weekly, 4);
    ASSERT_TRUE(platform::RegistryWriteString(BackupRegistryKey, "WeeklyCopies", u"0"));
    for (int day = 1; day <= 5; ++day) OpenOn(2026, 11, day);
    EXPECT_EQ(Names(ListBackups(base)), (std::vector<std::string>{"2026-11-04_09-00-00", "2026-11-05_09-00-00"}));
}

TEST_F(BackupTest, AFullDiskFailsTheBackupButOpensTheDatabaseAndTellsItOnce) {
    const std::string disk = folder.Path("disk");
    const remnexa::testing::SmallDisk smallDisk(disk, "64k");
    if (!smallDisk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here";
    // Items large enough that their element file does not fit the disk.
    std::vector<TestItem> items;
    for (int i = 0; i < 40; ++i) items.push_back(Item(std::u16string(3000, char16_t(u'a' + i % 26)), u"a"));
    MakeDatabase(base, items);
    platform::SetDataFolder(disk + "/remnexa");
    FixedClock clock(2026, 12, 21, 9);
    OpenRecent(base);
    EXPECT_TRUE(Db.DatabaseOpen);
    EXPECT_EQ(Db.Index.ItemCount, 40);
    EXPECT_EQ(screen.Dialogs(),
              (std::vector<std::string>{"message None Warning: The backup of the database could not be made.\r\n"
                                        "No space left on device"}))
        << screen.Log();
    CloseCurrent();
    EXPECT_TRUE(ListBackups(base).empty());
    // No half snapshot is left on the disk either.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(disk))
        if (entry.is_regular_file()) left.push_back(entry.path().string());
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(BackupTest, ARestoreKeepsTheCurrentFilesAsABackupAndPutsTheSnapshotBack) {
    OpenOn(2026, 12, 21);
    const std::string snapshot = ListBackups(base)[0].name;
    MakeDatabase(base, Items(7, u"new"));
    FixedClock clock(2026, 12, 22, 9);
    screen.ScriptYesNo(false,
                       "Restore the backup of 2026-12-21 09:00:00?\r\n\r\n"
                       "The database's current files are kept as one more backup.");
    EXPECT_FALSE(RestoreBackupCommand(base, snapshot));
    EXPECT_EQ(ListBackups(base).size(), 1u);
    screen.ScriptYesNo(true);
    ASSERT_TRUE(RestoreBackupCommand(base, snapshot)) << screen.Log();
    const auto snapshots = ListBackups(base);
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[1].itemCount, 7);
    EXPECT_EQ(ReadBytes(base + ".rdb"), ReadBytes(SnapshotFilePath(base, snapshot, ".rdb")));
    EXPECT_EQ(ReadBytes(base + ".rbi"), ReadBytes(SnapshotFilePath(base, snapshot, ".rbi")));
    // The snapshot is copied, never moved.
    EXPECT_TRUE(platform::FileExists(SnapshotFilePath(base, snapshot, ".rdb")));
    EXPECT_FALSE(RestoreBackupCommand(base, "2020-01-01_00-00-00"));
    EXPECT_TRUE(screen.Saw("message MainWindow Error: There is no backup 2020-01-01_00-00-00 of this database."));
}

// A journal is the program's own file, but it may be damaged or planted: one
// that names anything but a copy beside the database is not followed.
TEST_F(BackupTest, AJournalThatNamesNoCopyIsNotFollowed) {
    const std::string before = ReadBytes(base + ".rdb");
    WriteBytes(folder.Path("outside"), "not a database");
    for (const std::string& journal :
         {std::string("remnexa replace 1\nrdb ../outside\nrdb outside\ncfg /etc/passwd\nxyz -\n"),
          std::string("garbage\nrdb -\n"), std::string("remnexa replace 1\nrdb -\n"),
          std::string("remnexa replace 1\nrdb .deck.rdb.restore.1.2.part\n"), std::string(70000, '\xff')}) {
        WriteBytes(folder.Path(".deck.replace"), journal);
        OpenRecent(base);
        EXPECT_TRUE(Db.DatabaseOpen);
        EXPECT_EQ(Db.Index.ItemCount, 3);
        CloseCurrent();
        EXPECT_EQ(ReadBytes(base + ".rdb"), before);
        EXPECT_EQ(ReadBytes(folder.Path("outside")), "not a database");
        EXPECT_FALSE(platform::FileExists(folder.Path(".deck.replace")));
    }
}

// A crash at any call of the replacement leaves the old database or the
// restored one when it is opened next, never a mix of their files.
TEST_F(BackupTest, EveryCrashOfAReplacementLeavesTheOldOrTheNewDatabase) {
    const std::string copies = folder.Path("copies");
    std::filesystem::create_directory(copies);
    MakeDatabase(copies + "/deck", Items(4, u"restored"));
    {
        // A valid index and settings of its own in the copies.
        DatabasePath = copies + "/deck";
        OpenRecent(copies + "/deck");
        UTF8 = 1;
        SettingsDirty = true;
        CloseCurrent();
    }
    OpenRecent(base);
    CloseCurrent();
    const auto stored = FolderFiles(folder.root);
    std::vector<ReplacementFile> files = {
        {"rbi", copies + "/deck.rbi"}, {"cfg", copies + "/deck.cfg"}, {"rdb", copies + "/deck.rdb"}};
    const auto read = [this] {
        CrashState state = ReadDatabaseAsOpened(base, screen);
        state.push_back("cfg: " + ReadBytes(base + ".cfg"));
        return state;
    };
    WalkCrashes({"replacement",
                 folder.root,
                 [&] {
                     CloseCurrent();
                     RestoreFolderFiles(folder.root, stored);
                     screen.Clear();
                 },
                 {{"replace", [&] { ASSERT_TRUE(ReplaceDatabaseFiles(base, files)); }, true}},
                 read});
}

}  // namespace
}  // namespace remnexa::testing
