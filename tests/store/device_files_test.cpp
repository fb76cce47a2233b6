// Rebuilding element files that the pocket device wrote: slack after in-place
// shrinks, abandoned copies and deleted records, in both encodings and many
// scripts (tests/support/device_files.h makes them).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/open_commands.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "store/settings_file.h"
#include "tests/support/device_files.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace remnexa {
namespace {

using testing::CountRecovered;
using testing::DeviceFile;
using testing::DropDatabase;
using testing::MakeDeviceFile;
using testing::OpenDatabaseFiles;
using testing::ReadItem;
using testing::Recovery;
using testing::RecordingScreen;
using testing::TempFolder;
using testing::WriteBytes;

// Checks that items survive when element files with leftover bytes between records are opened with
// a good, outdated or absent index. Each round writes the files to a temporary folder, opens them
// into the global Db, reads the items back in table order and has CountRecovered compare them with
// the DeviceFile that lists what should be there. Two tests rebuild directly; the other two open
// as the application does, change the database and the expected list in step, then open again.
// UTF8 must match the encoding of the files, and one database must be dropped or closed before the
// next is written.
enum class IndexKind { Valid, Stale, Missing };

class DeviceFilesTest : public ::testing::Test {
protected:
    // Tests return early on a failed assertion, so the global database is dropped here as well.
    void TearDown() override { DropDatabase(); }

    // Writes the files, rebuilds the table as `check --repair` or an open does,
    // and reads every item back.
    std::vector<ReadItem> Rebuild(const DeviceFile& file, IndexKind kind) {
        WriteBytes(base + ".rdb", file.elements);
        // Written for Missing too, with no bytes, so that the index of the previous kind cannot
        // linger under the same name.
        WriteBytes(base + ".rbi", kind == IndexKind::Valid   ? file.index
                                  : kind == IndexKind::Stale ? testing::StaleIndex(file)
                                                             : std::string());
        EXPECT_TRUE(OpenDatabaseFiles(base));
        // A stale index must be refused, yet the rebuild below runs for a valid one too: it has to
        // keep every item whichever way the table was left.
        EXPECT_EQ(LoadIndex(), kind == IndexKind::Valid);
        EXPECT_TRUE(RebuildIndex());
        std::vector<ReadItem> read;
        // The result of LoadElement is not checked, so an item that cannot be read still enters
        // the list and takes part in the comparison.
        for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) {
            Db.CurrentItem = i;
            LoadElement(int16_t(i));
            read.push_back({QuestionText(), AnswerText(), Db.CurrentElement.Header.State});
        }
        DropDatabase();
        return read;
    }

    // One finished change of the open database, noted in `expected`: a grade,
    // new texts (shorter or longer) or a new item.
    void Change(DeviceFile& expected, std::mt19937& random) {
        auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        // 0 adds an item, 1 only grades, 2 and 3 both give new texts and a grade, so about half
        // the changes alter a record's length. An empty database can only grow.
        const int kind = expected.items.empty() ? 0 : pick(0, 3);
        if (kind == 0) {
            // The new slot is the old count: with 5 items the record goes to index 5 and the count
            // becomes 6. NeverStored marks it as having no place in the element file yet.
            Db.CurrentItem = Db.Index.ItemCount;
            Db.ItemTable[Db.CurrentItem] = ItemRecord{NeverStored, 0, 0, 0, Pending, 0};
            ++Db.Index.ItemCount;
            Db.CurrentElement.Header = ElementHeader{};
            Db.CurrentElement.Header.AFactor = NewItemAFactor;
            Db.CurrentElement.Header.Ordinal = Db.Index.NextOrdinal++;
            // Must come before the search below, which keeps a pointer into this vector; a later
            // push_back could move the items and leave it dangling.
            expected.items.push_back({});
        } else {
            Db.CurrentItem = uint16_t(pick(0, int(Db.Index.ItemCount) - 1));
            // A failed ASSERT leaves only this method, not the test that called it, which is why
            // the callers check HasFailure at the end of a round.
            ASSERT_TRUE(LoadElement(int16_t(Db.CurrentItem)));
        }
        testing::DeviceItem* item = nullptr;
        // Finds the expected item by content, as table order need not be the order of `expected`.
        // This has to happen while the old texts and state are still loaded. Items equal in all
        // three values are interchangeable, because ReadItem carries nothing else.
        for (testing::DeviceItem& candidate : expected.items)
            if (kind == 0 ? &candidate == &expected.items.back()
                          : candidate.question == QuestionText() && candidate.answer == AnswerText() &&
                                candidate.header.State == Db.CurrentElement.Header.State)
                item = &candidate;
        ASSERT_NE(item, nullptr);
        if (kind != 1) {
            // One letter repeated, Cyrillic in the question and ASCII in the answer. Lengths in
            // bytes depend on the encoding: an answer of 10 letters takes 20 bytes with UTF8 at 1
            // and 10 with UTF8 at 0.
            const std::u16string question(size_t(pick(1, 70)), char16_t(u'\u0430' + pick(0, 30)));
            const std::u16string answer(size_t(pick(1, 70)), char16_t(u'a' + pick(0, 25)));
            question.copy(QuestionText(), question.size());
            // copy writes no terminator; without this a shorter text would keep the tail of the
            // longer one before it.
            QuestionText()[question.size()] = u'\0';
            answer.copy(AnswerText(), answer.size());
            AnswerText()[answer.size()] = u'\0';
            item->question = question;
            item->answer = answer;
        }
        const uint8_t state = kind == 0 ? uint8_t(Pending) : uint8_t(pick(0, 1) ? Memorized : Drill);
        // The state is held in both the element header and the item table, and the two must agree
        // before the store.
        Db.CurrentElement.Header.State = state;
        Db.ItemTable[Db.CurrentItem].State = state;
        Db.ItemTable[Db.CurrentItem].Interval = uint16_t(pick(1, 50));
        item->header.State = state;
        // Up to here the change exists only in memory; a successful store is what makes it
        // finished and due to survive a kill.
        ASSERT_TRUE(StoreElement(int16_t(Db.CurrentItem)));
    }

    RecordingScreen screen;
    TempFolder folder;
    // Uses `folder`, so it must stay declared after it: members are initialised in order of
    // declaration.
    std::string base = folder.Path("device");
};

TEST_F(DeviceFilesTest, SlackBehindRecordsWithAReadableIndexLosesNothing) {
    // a/b, 20 bytes of old Cyrillic text, c/d, 18 bytes of old ASCII text, e/f.
    UTF8 = 1;
    DeviceFile file;
    auto add = [&](const std::u16string& question, const std::u16string& answer, const std::string& slack) {
        // The offset is the file size before this record is appended.
        testing::DeviceItem item{question, answer, {}, uint32_t(file.elements.size())};
        // Lengths count bytes, not characters: one UTF-16 unit is 2.
        item.header.QuestionLength = item.header.AnswerLength = 2;
        item.header.AFactor = NewItemAFactor;
        item.header.Ordinal = uint16_t(file.items.size());
        file.elements += testing::ElementRecordBytes(item.header, std::string{char(question[0]), '\0'},
                                                     std::string{char(answer[0]), '\0'}) + slack;
        file.items.push_back(item);
    };
    std::string cyrillic, ascii;
    for (int i = 0; i < 10; ++i) cyrillic += "\x01\x04";
    // Built from a character list because a plain string literal would end at the zero byte.
    for (int i = 0; i < 9; ++i) ascii += std::string{char('k' + i), '\0'};
    add(u"a", u"b", cyrillic);
    add(u"c", u"d", ascii);
    add(u"e", u"f", "");
    // Offsets follow from the sizes: a record is an 18-byte header and 4 bytes of text, so 22 + 20
    // of slack gives 42, and 42 + 22 + 18 gives 82. They must be changed together with the slack
    // above.
    ItemRecord records[3] = {{0, 0, 0, 0, Pending, 0}, {42, 0, 0, 0, Pending, 0}, {82, 0, 0, 0, Pending, 0}};
    IndexHeader header;
    header.ItemCount = 3;
    file.index = testing::IndexFileBytes(header, records, 3);

    // Unlike the random files below, this one must come back whole even without an index.
    for (IndexKind kind : {IndexKind::Valid, IndexKind::Stale, IndexKind::Missing}) {
        Recovery recovery = CountRecovered(file, Rebuild(file, kind));
        EXPECT_EQ(recovery.lost, 0) << int(kind);
        EXPECT_EQ(recovery.invented, 0) << int(kind);
    }
}

TEST_F(DeviceFilesTest, RandomEditsOfTheDeviceRebuildWithoutLossOrInvention) {
    Recovery missing;
    int live = 0;
    for (bool unicode : {true, false}) {
        UTF8 = unicode ? 1 : 0;
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            DeviceFile file = MakeDeviceFile({.seed = seed, .unicode = unicode});
            // Counted once per file, not per rebuild, so it is the total that the losses without
            // an index are measured against.
            live += int(file.items.size());
            for (IndexKind kind : {IndexKind::Valid, IndexKind::Stale}) {
                Recovery recovery = CountRecovered(file, Rebuild(file, kind));
                EXPECT_EQ(recovery.lost, 0) << "seed " << seed << " unicode " << unicode << " index " << int(kind);
                EXPECT_EQ(recovery.invented, 0) << "seed " << seed << " unicode " << unicode << " index " << int(kind);
            }
            // Only invention is an error here; losses are added up and printed.
            Recovery recovery = CountRecovered(file, Rebuild(file, IndexKind::Missing));
            EXPECT_EQ(recovery.invented, 0) << "seed " << seed << " unicode " << unicode << " without index";
            missing.lost += recovery.lost;
            missing.invented += recovery.invented;
        }
    }
    // Without an index the format cannot always tell slack from a record.
    std::printf("without an index: %d of %d live items lost, %d invented\n", missing.lost, live, missing.invented);
}

// A database the device wrote, opened here and changed: grades in place,
// texts that shrink and grow, new items. A kill after any finished change
// (nothing saved at close) loses none of them: the next open rebuilds from
// the stale table's offsets and finds the new records behind them.
TEST_F(DeviceFilesTest, AKillAfterAnyChangeLosesNothingFinished) {
    for (bool unicode : {true, false}) {
        UTF8 = unicode ? 1 : 0;
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            const DeviceFile original = MakeDeviceFile({.seed = seed, .unicode = unicode});
            // Each count starts again from the original files, so a failure points to a definite
            // number of changes.
            for (int kill = 1; kill <= 12; ++kill) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " unicode " + std::to_string(unicode) + " kill after " +
                             std::to_string(kill));
                WriteBytes(base + ".rdb", original.elements);
                WriteBytes(base + ".rbi", original.index);
                WriteBytes(base + ".cfg", std::string("UTF8 ") + (unicode ? "1" : "0") + "\n");
                DeviceFile expected = original;
                // Seed 2 with kill 5 gives 205. As kill stays below 100, no two rounds of one
                // encoding share a sequence, and a failing round can be repeated.
                std::mt19937 random(seed * 100 + uint32_t(kill));
                DatabasePath = base;
                OpenWithRebuild();
                // The device's index must load as it is; otherwise the round would not start from
                // the table that the kill is meant to leave stale.
                ASSERT_FALSE(IndexWasRebuilt);
                for (int change = 0; change < kill; ++change) Change(expected, random);
                // Plays the kill: the index is not saved, so only what StoreElement wrote remains.
                DropDatabase();

                DatabasePath = base;
                OpenWithRebuild();
                std::vector<ReadItem> read;
                for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) {
                    Db.CurrentItem = i;
                    ASSERT_TRUE(LoadElement(int16_t(i)));
                    read.push_back({QuestionText(), AnswerText(), Db.CurrentElement.Header.State});
                }
                CloseDatabase();
                Recovery recovery = CountRecovered(expected, read);
                EXPECT_EQ(recovery.lost, 0);
                EXPECT_EQ(recovery.invented, 0);
                // Catches failures inside Change as well, and stops at the first bad round so that
                // later ones don't bury its trace.
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

// The same changes, closed properly: the close writes only the records of the
// table that changed over the device's index, whose file may hold older
// records behind the table, and the next open loads it as it stands.
TEST_F(DeviceFilesTest, ChangesClosedProperlyLoadWithoutARebuild) {
    for (bool unicode : {true, false}) {
        UTF8 = unicode ? 1 : 0;
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " unicode " + std::to_string(unicode));
            const DeviceFile original = MakeDeviceFile({.seed = seed, .unicode = unicode});
            WriteBytes(base + ".rdb", original.elements);
            // Behind the table, the records of a longer table saved before.
            WriteBytes(base + ".rbi", original.index + original.index.substr(IndexHeaderSize));
            WriteBytes(base + ".cfg", std::string("UTF8 ") + (unicode ? "1" : "0") + "\n");
            DeviceFile expected = original;
            std::mt19937 random(seed);
            DatabasePath = base;
            OpenWithRebuild();
            ASSERT_FALSE(IndexWasRebuilt);
            for (int change = 0; change < 6; ++change) Change(expected, random);
            // The counterpart to DropDatabase in the test above: here the changed table does reach
            // the index file.
            CloseDatabase();

            DatabasePath = base;
            OpenWithRebuild();
            // Items could also come back right through a rebuild, so this is what shows that the
            // saved index itself was good.
            EXPECT_FALSE(IndexWasRebuilt);
            std::vector<ReadItem> read;
            // The doubled records must stay out of the count. With 5 items the file starts with 10
            // records and a header saying 5; a new item takes index 5, where an old copy lies, and
            // the close has to replace it.
            for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) {
                Db.CurrentItem = i;
                ASSERT_TRUE(LoadElement(int16_t(i)));
                read.push_back({QuestionText(), AnswerText(), Db.CurrentElement.Header.State});
            }
            CloseDatabase();
            Recovery recovery = CountRecovered(expected, read);
            EXPECT_EQ(recovery.lost, 0);
            EXPECT_EQ(recovery.invented, 0);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace remnexa
