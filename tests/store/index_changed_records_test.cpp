// SaveIndex of a table that was loaded or saved in this session writes only
// the records that changed since (nearby ones in one write); after a failed
// write or sync it writes the whole table again.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/fault_injection.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "store/records.h"
#include "store/settings_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace remnexa::testing {
namespace {

using platform::FileFault;

constexpr uint16_t Items = 1000;

// The index file's bytes from `offset` on, changed behind the program's back
// (the database stays open).
void OverwriteInPlace(const std::string& path, uint64_t offset, const std::string& bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(file.is_open());
    file.seekp(std::streamoff(offset));
    file.write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_TRUE(file.good());
}

std::string RecordOnDisk(const std::string& index, uint16_t item) {
    return index.substr(IndexHeaderSize + size_t(item) * ItemRecordSize, ItemRecordSize);
}

struct IndexChangedRecordsTest : ::testing::Test {
    TempFolder folder;
    std::string base = folder.Path("deck");

    void SetUp() override {
        UTF8 = 1;
        ASSERT_TRUE(OpenDatabaseFiles(base));
        platform::SkipSyncs(true);  // the filling is not what is tested
        for (uint16_t i = 0; i < Items; ++i) AddStoredItem(u"question " + std::u16string(1, u'a' + i % 26), u"answer");
        platform::SkipSyncs(false);
        ASSERT_TRUE(SaveIndex());
        DropDatabase();
        ASSERT_TRUE(OpenDatabaseFiles(base));
        ASSERT_TRUE(LoadIndex());
    }
    void TearDown() override {
        platform::ClearFileFault();
        DropDatabase();
    }

    // The file holds what a save of the table in memory writes.
    void ExpectIndexFileIsTheTable() {
        std::string expected;
        ASSERT_TRUE(remnexa::IndexFileBytes(expected));
        const std::string file = ReadBytes(base + ".rbi");
        ASSERT_GE(file.size(), expected.size());
        const auto [differs, _] = std::mismatch(expected.begin(), expected.end(), file.begin());
        EXPECT_EQ(differs - expected.begin(), std::ptrdiff_t(expected.size())) << "first byte that differs";
    }
};

TEST_F(IndexChangedRecordsTest, TheCloseAfterOneAddWritesTheNewRecordAndTheHeaderOnly) {
    DropDatabase();
    ASSERT_TRUE(OpenDatabase(base, DatabaseOpenMode::ReadWrite));
    ASSERT_TRUE(LoadIndex());
    // A record that the close must not write: its bytes on the disk are
    // changed behind the program's back, and stay.
    const std::string before = ReadBytes(base + ".rbi");
    std::string marked = RecordOnDisk(before, 3);
    marked[8] = '\x5A';  // Reserved, which a load carries unchanged
    OverwriteInPlace(base + ".rbi", IndexHeaderSize + 3 * ItemRecordSize, marked);
    AddStoredItem(u"new question", u"new answer");
    WriteSettingsFile();  // the settings file, new to this database, is written outside the count
    platform::CountFileCalls();
    CloseDatabase();
    EXPECT_EQ(platform::FileCallCount(FileFault::Write), 2u) << "the new record, then the valid header";
    EXPECT_EQ(platform::FileCallCount(FileFault::Sync), 2u);
    platform::ClearFileFault();

    const std::string after = ReadBytes(base + ".rbi");
    EXPECT_EQ(RecordOnDisk(after, 3), marked) << "an unchanged record was written again";
    for (uint16_t i = 0; i < Items; ++i) {
        if (i == 3) continue;
        ASSERT_EQ(RecordOnDisk(after, i), RecordOnDisk(before, i)) << "record " << i;
    }
    ASSERT_TRUE(OpenDatabaseFiles(base));
    ASSERT_TRUE(LoadIndex()) << "the saved header is valid again";
    ASSERT_EQ(Db.Index.ItemCount, Items + 1);
    ASSERT_TRUE(LoadElement(Items));
    EXPECT_EQ(std::u16string(QuestionText()), u"new question");
    EXPECT_EQ(std::u16string(AnswerText()), u"new answer");
}

// Which records change, and how many writes of the table the save makes:
// changes closer than a page (341 records) together are written in one.
TEST_F(IndexChangedRecordsTest, ChangedRecordsAreWrittenInCoalescedRanges) {
    struct Case {
        std::vector<uint16_t> changed;
        bool grow;  // one record appended
        uint64_t tableWrites;
    };
    const Case cases[] = {
        {{}, false, 0},        {{0}, false, 1},          {{5, 6, 7}, false, 1},
        {{5, 300}, false, 1},  {{5, 900}, false, 2},     {{0, 400, 999}, false, 3},
        {{}, true, 1},         {{998}, true, 1},         {{10}, true, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << "case with " << test.changed.size() << " changes"
                                          << (test.grow ? " and a grown table" : ""));
        for (const uint16_t item : test.changed) ++Db.ItemTable[item].Interval;
        if (test.grow) {
            Db.ItemTable[Db.Index.ItemCount] = ItemRecord{};
            Db.ItemTable[Db.Index.ItemCount].Offset = NeverStored;
            ++Db.Index.ItemCount;
        }
        ASSERT_TRUE(MarkIndexStale());
        platform::CountFileCalls();
        ASSERT_TRUE(SaveIndex());
        EXPECT_EQ(platform::FileCallCount(FileFault::Write), test.tableWrites + 1) << "the table, then the header";
        platform::ClearFileFault();
        ExpectIndexFileIsTheTable();
    }
    // What was saved is what loads.
    std::string saved;
    ASSERT_TRUE(remnexa::IndexFileBytes(saved));
    DropDatabase();
    ASSERT_TRUE(OpenDatabaseFiles(base));
    ASSERT_TRUE(LoadIndex());
    std::string loaded;
    ASSERT_TRUE(remnexa::IndexFileBytes(loaded));
    EXPECT_EQ(loaded, saved);
}

// A save fails part-way (half of the table's write reaches the file, or the
// sync fails), and the command puts the item back as it was: the table in
// memory is again the one loaded, but the file is no longer. The next save
// must write the whole table, not trust what it knew of the file.
TEST_F(IndexChangedRecordsTest, AfterAFailedSaveTheWholeTableIsWritten) {
    struct Case {
        FileFault kind;
        bool partial;
    };
    for (const Case test : {Case{FileFault::Write, true}, Case{FileFault::Sync, false}}) {
        SCOPED_TRACE(test.kind == FileFault::Write ? "failed write" : "failed sync");
        const ItemRecord kept = Db.ItemTable[500];
        Db.ItemTable[500].Offset += 2;
        Db.ItemTable[500].Interval = 4242;
        // Calls of the save: the stale mark's write and sync, then the table's.
        platform::SetFileFault(test.kind, 2, test.partial);
        EXPECT_FALSE(SaveIndex());
        EXPECT_TRUE(platform::FileFaultFired());
        platform::ClearFileFault();
        std::string keptBytes(ItemRecordSize, '\0');
        EncodeItemRecord(kept, reinterpret_cast<uint8_t*>(keptBytes.data()));
        ASSERT_NE(RecordOnDisk(ReadBytes(base + ".rbi"), 500), keptBytes) << "the failed save changed the file";
        Db.ItemTable[500] = kept;

        ASSERT_TRUE(SaveIndex());
        ExpectIndexFileIsTheTable();
        DropDatabase();
        ASSERT_TRUE(OpenDatabaseFiles(base));
        ASSERT_TRUE(LoadIndex());
        EXPECT_EQ(Db.ItemTable[500].Interval, kept.Interval);
        EXPECT_EQ(Db.ItemTable[500].Offset, kept.Offset);
    }
}

}  // namespace
}  // namespace remnexa::testing
