// The sample database of the first start: imported into the documents
// folder under a free name, then opened; never over a database of its name.
#include "app/sample_database.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/folders.h"
#include "store/database.h"
#include "store/lifecycle.h"
#include "store/recent_files.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"
#include "tests/support/small_disk.h"

namespace remnexa {
namespace {

using testing::Item;
using testing::MakeDatabase;
using testing::ReadBytes;
using testing::ReadDatabase;
using testing::RecordingScreen;
using testing::TempFolder;
using testing::WriteBytes;

// The bytes C3 AD are the UTF-8 form of í, which the first test expects back as one character.
constexpr const char* Sample = "Q: France\nA: Paris\n\nQ: Iceland\nA: Reykjav\xC3\xADk\n\n";

// Every file under `folder` with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    // What is not a regular file, such as a folder or a dangling link, is entered with empty
    // bytes, so its coming or going shows in a comparison too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? ReadBytes(entry.path().string()) : "";
    return files;
}

struct SampleDatabase : ::testing::Test {
    TempFolder folder;
    RecordingScreen screen;
    // The folder in force when the test starts. Tests that point the setting elsewhere use this to
    // put it back.
    std::string documents = platform::DocumentsFolder();

    void SetUp() override {
        WriteBytes(folder.Path("sample.txt"), Sample);
        // The list is global and may hold entries from earlier tests, while the tests here check
        // its first place.
        for (std::string& entry : RecentFiles) entry.clear();
    }
    void TearDown() override { CloseDatabase(); }
};

TEST_F(SampleDatabase, IsImportedIntoTheDocumentsFolderAndOpened) {
    ASSERT_TRUE(OpenSampleDatabase("Capitals", folder.Path("sample.txt")));
    // Success is silent: the sample opens without a single dialog.
    EXPECT_EQ(screen.Dialogs(), std::vector<std::string>{}) << screen.Log();
    EXPECT_TRUE(Db.DatabaseOpen);
    EXPECT_EQ(DatabasePath, documents + "/Capitals");
    EXPECT_EQ(RecentFiles[0], documents + "/Capitals");
    EXPECT_EQ(Db.Index.ItemCount, 2);
    EXPECT_EQ(Db.CurrentItem, 0);
    // Closed first, so that ReadDatabase takes the items from the files and not from the open
    // database.
    CloseDatabase();
    const std::vector<testing::TestItem> items = ReadDatabase(documents + "/Capitals");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].question, u"Iceland");
    EXPECT_EQ(items[1].answer, u"Reykjavík");
}

// The files of a database of the name, and even a settings file left alone,
// stay as they were: the sample takes the next free name.
TEST_F(SampleDatabase, NeverReplacesADatabaseOfItsName) {
    // Three names are taken in three ways: "Capitals" by a whole database, "Capitals 2" by a
    // settings file alone, and "Capitals 3" by a link whose target does not exist. A check that
    // follows links would call the third one free. The first free name is thus "Capitals 4".
    MakeDatabase(documents + "/Capitals", {Item(u"mine", u"learned for years")});
    WriteBytes(documents + "/Capitals 2.cfg", "UTF8=0\r\n");
    std::filesystem::create_symlink(documents + "/nowhere", documents + "/Capitals 3.rbi");
    const auto before = Snapshot(documents);
    ASSERT_TRUE(OpenSampleDatabase("Capitals", folder.Path("sample.txt")));
    EXPECT_EQ(DatabasePath, documents + "/Capitals 4");
    EXPECT_EQ(Db.Index.ItemCount, 2);
    CloseDatabase();
    auto after = Snapshot(documents);
    // Takes out the files the new database may have; erasing a name that is not in the map does
    // nothing. Any other new or changed entry makes the comparison fail.
    for (const char* extension : {".rdb", ".rbi", ".cfg"}) after.erase(documents + "/Capitals 4" + extension);
    EXPECT_EQ(after, before);
}

TEST_F(SampleDatabase, AFailureIsToldAndLeavesNoDatabaseOpen) {
    WriteBytes(folder.Path("file"), "not a folder");
    // The documents folder is now a regular file, so no path below it can be created and the
    // import fails at its first file.
    platform::SetDocumentsFolder(folder.Path("file"));
    EXPECT_FALSE(OpenSampleDatabase("Capitals", folder.Path("sample.txt")));
    // Put back before the ASSERT below, which would leave the test at once and let the changed
    // setting reach later tests.
    platform::SetDocumentsFolder(documents);
    EXPECT_FALSE(Db.DatabaseOpen);
    ASSERT_EQ(screen.Dialogs().size(), 1u) << screen.Log();
    EXPECT_TRUE(
        screen.Dialogs()[0].starts_with("message MainWindow Error: The sample database could not be created:\r\n" +
                                        folder.Path("file") + "/Capitals.rdb\r\n"))
        << screen.Log();
    // A database that was never created must not enter the list of recent files.
    EXPECT_EQ(RecentFiles[0], "");
}

// On a full disk the import fails whole: no file of the sample is left.
TEST_F(SampleDatabase, AFullDiskLeavesNoFileBehind) {
    const std::string disk = folder.Path("disk");
    const remnexa::testing::SmallDisk smallDisk(disk, "64k");
    if (!smallDisk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here";
    {
        std::ofstream filler(disk + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Writes blocks until one fails, which happens when the disk is full. The enclosing scope
        // closes the file before the snapshot, so its size no longer changes.
        while (filler.write(block.data(), block.size())) {
        }
    }
    const auto before = Snapshot(disk);
    platform::SetDocumentsFolder(disk);
    EXPECT_FALSE(OpenSampleDatabase("Capitals", folder.Path("sample.txt")));
    platform::SetDocumentsFolder(documents);
    EXPECT_FALSE(Db.DatabaseOpen);
    EXPECT_EQ(screen.Count("message MainWindow Error: The sample database could not be created:"), 1) << screen.Log();
    // The filler is part of both snapshots, so this also shows that the failed import freed no
    // space by touching it.
    EXPECT_EQ(Snapshot(disk), before);
}

}  // namespace
}  // namespace remnexa
