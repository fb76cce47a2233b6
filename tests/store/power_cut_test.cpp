// The order of writes and syncs that survives a power cut: the stale mark is
// on the disk before the first element write, every store is synced, and
// SaveIndex gives the index a valid header only once its table is on the disk.
// A failing sync stands for "this and what follows never reached the disk";
// a half-written block followed by a drop of the files stands for a cut in the
// middle of a write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/settings_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace remnexa::testing {
namespace {

using platform::FileFault;

struct PowerCutTest : ::testing::Test {
    TempFolder folder;
    std::string base = folder.Path("deck");

    void SetUp() override {
        UTF8 = 1;
        ASSERT_TRUE(OpenDatabaseFiles(base));
        for (const char16_t* text : {u"one", u"two", u"three"}) AddStoredItem(text, u"answer");
        ASSERT_TRUE(SaveIndex());
        DropDatabase();
    }
    void TearDown() override {
        platform::ClearFileFault();
        DropDatabase();
    }

    // Opens the files as a session after the cut would: the index if it loads,
    // else the rebuild. "question/stored state" of the items, in table order.
    std::vector<std::string> Reopen(bool& loaded) {
        DropDatabase();
        std::vector<std::string> questions;
        if (!OpenDatabaseFiles(base)) return questions;
        loaded = LoadIndex();
        if (!loaded) {
            EXPECT_TRUE(RebuildIndex());
        }
        for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) {
            EXPECT_TRUE(LoadElement(int16_t(i)));
            questions.push_back(platform::Utf16ToUtf8(QuestionText()) + "/" +
                                std::to_string(Db.CurrentElement.Header.State));
        }
        DropDatabase();
        return questions;
    }

    void Grade(uint16_t item) {
        ASSERT_TRUE(LoadElement(int16_t(item)));
        Db.ItemTable[item].State = Memorized;
        Db.CurrentElement.Header.State = Memorized;
    }
};

TEST_F(PowerCutTest, NoElementWriteBeforeTheStaleMarkIsOnTheDisk) {
    const std::string before = ReadBytes(base + ".rdb");
    ASSERT_TRUE(OpenDatabaseFiles(base));
    ASSERT_TRUE(LoadIndex());
    Grade(1);
    platform::SetFileFault(FileFault::Sync, 1);  // the sync of the mark
    EXPECT_FALSE(StoreElement(1));
    EXPECT_EQ(platform::FileCallCount(FileFault::Write), 1u) << "only the mark was written";
    platform::ClearFileFault();
    EXPECT_EQ(ReadBytes(base + ".rdb"), before);
    // Once the mark is on the disk the store goes through, and is synced.
    platform::CountFileCalls();
    EXPECT_TRUE(StoreElement(1));
    EXPECT_EQ(platform::FileCallCount(FileFault::Sync), 2u) << "the mark, then the element";
    platform::CountFileCalls();
    EXPECT_TRUE(StoreElement(1));
    EXPECT_EQ(platform::FileCallCount(FileFault::Sync), 1u) << "every store is synced";
}

TEST_F(PowerCutTest, AFailedSyncFailsTheStore) {
    ASSERT_TRUE(OpenDatabaseFiles(base));
    ASSERT_TRUE(LoadIndex());
    Grade(0);
    ASSERT_TRUE(StoreElement(0));
    // In place and appended (a longer text moves the element to the end).
    for (const char16_t* question : {u"one", u"one, now with a question long enough to move"}) {
        std::char_traits<char16_t>::copy(QuestionText(), question, std::char_traits<char16_t>::length(question) + 1);
        const uint32_t offset = Db.ItemTable[0].Offset;
        platform::SetFileFault(FileFault::Sync, 1);
        EXPECT_FALSE(StoreElement(0)) << platform::Utf16ToUtf8(question);
        platform::ClearFileFault();
        EXPECT_EQ(Db.ItemTable[0].Offset, offset) << "the item keeps the copy known to be on the disk";
    }
}

// Every sync of SaveIndex failing in turn, and every write cut half-way.
TEST_F(PowerCutTest, SaveIndexLeavesTheOldIndexOrAStaleOneAtEveryCut) {
    ASSERT_TRUE(OpenDatabaseFiles(base));
    ASSERT_TRUE(LoadIndex());
    Grade(2);
    ASSERT_TRUE(StoreElement(2));
    DropDatabase();
    const std::string rdb = ReadBytes(base + ".rdb"), rbi = ReadBytes(base + ".rbi");
    bool loaded = false;
    const std::vector<std::string> expected = Reopen(loaded);
    ASSERT_FALSE(loaded) << "a session that changed an element leaves a stale index";
    ASSERT_EQ(expected, (std::vector<std::string>{"one/0", "two/0", "three/" + std::to_string(Memorized)}));

    struct Cut { FileFault kind; uint64_t n; bool partial; bool valid; const char* name; };
    const Cut cuts[] = {
        {FileFault::Sync, 1, false, false, "sync of the stale mark"},
        {FileFault::Sync, 2, false, false, "sync of the table"},
        {FileFault::Sync, 3, false, true, "sync of the valid header"},
        {FileFault::Write, 1, true, false, "the stale mark half written"},
        {FileFault::Write, 2, true, false, "the table half written"},
        {FileFault::Write, 3, true, true, "the valid header half written"},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        WriteBytes(base + ".rdb", rdb);
        WriteBytes(base + ".rbi", rbi);
        ASSERT_TRUE(OpenDatabaseFiles(base));
        ASSERT_FALSE(LoadIndex());
        ASSERT_TRUE(RebuildIndex());
        platform::SetFileFault(cut.kind, cut.n, cut.partial);
        const bool saved = SaveIndex();
        EXPECT_TRUE(platform::FileFaultFired());
        platform::ClearFileFault();
        EXPECT_FALSE(saved);
        EXPECT_EQ(Reopen(loaded), expected);
        // A half-written valid header over a stale one of the same session
        // differs from it in the mark only: it may load; nothing earlier may.
        if (!cut.valid) {
            EXPECT_FALSE(loaded) << "a valid header before its table was on the disk";
        }
    }
}

}  // namespace
}  // namespace remnexa::testing
