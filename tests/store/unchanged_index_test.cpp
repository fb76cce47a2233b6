// SaveIndex leaves an index file alone when it holds what the save would
// write; any difference on the disk or in memory makes it write and sync the
// index as before (of a loaded table, only the records that changed).
#include <gtest/gtest.h>

#include <string>

#include "platform/fault_injection.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "store/settings_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace remnexa::testing {
namespace {

using platform::FileFault;

struct UnchangedIndexTest : ::testing::Test {
    TempFolder folder;
    std::string base = folder.Path("deck");

    void SetUp() override {
        UTF8 = 1;
        ASSERT_TRUE(OpenDatabaseFiles(base));
        for (const char16_t* text : {u"one", u"two", u"three"}) AddStoredItem(text, u"answer");
        ASSERT_TRUE(SaveIndex());
        DropDatabase();
        ASSERT_TRUE(OpenDatabaseFiles(base));
        ASSERT_TRUE(LoadIndex());
    }
    void TearDown() override {
        platform::ClearFileFault();
        DropDatabase();
    }

    // The writes and syncs of one SaveIndex, which must succeed.
    std::pair<uint64_t, uint64_t> SaveCalls() {
        platform::CountFileCalls();
        EXPECT_TRUE(SaveIndex());
        std::pair<uint64_t, uint64_t> calls{platform::FileCallCount(FileFault::Write),
                                            platform::FileCallCount(FileFault::Sync)};
        platform::ClearFileFault();
        return calls;
    }
};

TEST_F(UnchangedIndexTest, AnUnchangedIndexIsNotWrittenAgain) {
    const std::string before = ReadBytes(base + ".rbi");
    EXPECT_EQ(SaveCalls(), std::make_pair(uint64_t(0), uint64_t(0)));
    EXPECT_EQ(ReadBytes(base + ".rbi"), before);
    // Loads change nothing either.
    for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) ASSERT_TRUE(LoadElement(int16_t(i)));
    EXPECT_EQ(SaveCalls(), std::make_pair(uint64_t(0), uint64_t(0)));
    DropDatabase();
    ASSERT_TRUE(OpenDatabaseFiles(base));
    EXPECT_TRUE(LoadIndex());
}

TEST_F(UnchangedIndexTest, AChangeInMemoryIsSaved) {
    Db.ItemTable[1].Interval = 7;
    EXPECT_EQ(SaveCalls(), std::make_pair(uint64_t(3), uint64_t(3)));
    DropDatabase();
    ASSERT_TRUE(OpenDatabaseFiles(base));
    ASSERT_TRUE(LoadIndex());
    EXPECT_EQ(Db.ItemTable[1].Interval, 7);
}

TEST_F(UnchangedIndexTest, AStoreOfTheSessionIsSaved) {
    ASSERT_TRUE(LoadElement(0));
    ASSERT_TRUE(StoreElement(0));  // marks the index stale on the disk
    const auto [writes, syncs] = SaveCalls();
    // The table in memory is the one loaded: only the valid header is written.
    EXPECT_EQ(writes, 1u);
    EXPECT_GE(syncs, 2u);
    DropDatabase();
    ASSERT_TRUE(OpenDatabaseFiles(base));
    EXPECT_TRUE(LoadIndex()) << "the saved header is valid again";
}

// The store marked the index stale on the disk and synced the mark; the close
// writes and syncs the table, then the valid header, and nothing more.
TEST_F(UnchangedIndexTest, TheCloseOfAChangedDatabaseSyncsTheTableAndTheHeaderOnce) {
    DropDatabase();
    ASSERT_TRUE(OpenDatabase(base, DatabaseOpenMode::ReadWrite));
    ASSERT_TRUE(LoadIndex());
    ASSERT_TRUE(LoadElement(1));
    std::char_traits<char16_t>::copy(AnswerText(), u"changed", 8);
    ASSERT_TRUE(StoreElement(1));
    WriteSettingsFile();  // the settings file, new to this database, is written outside the count
    platform::CountFileCalls();
    CloseDatabase();
    EXPECT_EQ(platform::FileCallCount(FileFault::Write), 2u);
    EXPECT_EQ(platform::FileCallCount(FileFault::Sync), 2u);
    platform::ClearFileFault();
    ASSERT_TRUE(OpenDatabaseFiles(base));
    ASSERT_TRUE(LoadIndex()) << "the saved header is valid again";
    ASSERT_TRUE(LoadElement(1));
    EXPECT_EQ(std::u16string(AnswerText()), u"changed");
}

TEST_F(UnchangedIndexTest, ADifferentFileIsWrittenOver) {
    // The same table in memory, but the file's last record differs.
    std::string bytes = ReadBytes(base + ".rbi");
    bytes.back() = static_cast<char>(bytes.back() ^ 0x01);
    DropDatabase();
    WriteBytes(base + ".rbi", bytes);
    ASSERT_TRUE(OpenDatabaseFiles(base));
    ASSERT_TRUE(RebuildIndex());
    EXPECT_EQ(SaveCalls().second, 3u);
    DropDatabase();
    ASSERT_TRUE(OpenDatabaseFiles(base));
    ASSERT_TRUE(LoadIndex());
    EXPECT_EQ(Db.Index.ItemCount, 3);
}

}  // namespace
}  // namespace remnexa::testing
