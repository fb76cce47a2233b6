// Loading and storing elements through real files in a temporary folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/settings_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace remnexa {
namespace {

using testing::AddStoredItem;
using testing::DropDatabase;
using testing::ElementRecordBytes;
using testing::OpenDatabaseFiles;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

ElementHeader StoredHeaderAt(const std::string& file, uint32_t offset) {
    return DecodeElementHeader(reinterpret_cast<const uint8_t*>(file.data() + offset));
}

class ElementFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        UTF8 = 1;
        ASSERT_TRUE(OpenDatabaseFiles(base));
    }
    void TearDown() override {
        DropDatabase();
        UTF8 = 1;
    }
    void Reopen() {
        DropDatabase();
        ASSERT_TRUE(OpenDatabaseFiles(base));
    }
    void SetTexts(const std::u16string& question, const std::u16string& answer) {
        question.copy(QuestionText(), MaxTextLength);
        QuestionText()[question.size()] = u'\0';
        answer.copy(AnswerText(), MaxTextLength);
        AnswerText()[answer.size()] = u'\0';
    }
    std::string ElementBytes() { return ReadBytes(base + ".rdb"); }

    TempFolder folder;
    std::string base = folder.Path("deck");
};

TEST_F(ElementFileTest, StoredItemsLoadBackInBothEncodings) {
    const std::u16string texts[] = {u"", u"abc", u"\u00e9t\u00e9 \u0416", u"line\r\nbreak", u"x"};
    for (uint8_t utf8 : {1, 0}) {
        SCOPED_TRACE(int(utf8));
        Reopen();
        WriteBytes(base + ".rdb", "");
        UTF8 = utf8;
        for (const std::u16string& text : texts) AddStoredItem(text, text + u"?", Memorized);
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(LoadElement(int16_t(i)));
            EXPECT_EQ(std::u16string(QuestionText()), texts[i]);
            EXPECT_EQ(std::u16string(AnswerText()), texts[i] + u"?");
            EXPECT_EQ(Db.CurrentElement.Header.State, Memorized);
            EXPECT_EQ(Db.ItemTable[i].Offset % 2, 0u);
        }
    }
}

TEST_F(ElementFileTest, ShrinkInPlaceCoversTheFreedRoomWithAFiller) {
    AddStoredItem(std::u16string(100, u'a'), u"x");
    AddStoredItem(u"second", u"2");
    uint32_t next = Db.ItemTable[1].Offset;
    ASSERT_TRUE(LoadElement(0));
    SetTexts(u"ab", u"x");
    ASSERT_TRUE(StoreElement(0));
    EXPECT_EQ(Db.ItemTable[0].Offset, 0u);

    std::string file = ElementBytes();
    ElementHeader shrunk = StoredHeaderAt(file, 0);
    EXPECT_EQ(shrunk.QuestionLength, 4);
    uint32_t fillerAt = ElementHeaderSize + TextExtent(shrunk.QuestionLength, shrunk.AnswerLength);
    ElementHeader filler = StoredHeaderAt(file, fillerAt);
    EXPECT_EQ(filler.Ordinal, AbandonedOrdinal);
    EXPECT_EQ(fillerAt + ElementHeaderSize + TextExtent(filler.QuestionLength, filler.AnswerLength), next);

    Reopen();
    ASSERT_TRUE(RebuildIndex());
    ASSERT_EQ(Db.Index.ItemCount, 2);
    ASSERT_TRUE(LoadElement(0));
    EXPECT_EQ(std::u16string(QuestionText()), u"ab");
    ASSERT_TRUE(LoadElement(1));
    EXPECT_EQ(std::u16string(QuestionText()), u"second");
}

// Less freed room than a header needs: the element moves to the end instead.
// Growth moves it too; in both cases the old copy is abandoned after the new
// one is written.
TEST_F(ElementFileTest, SmallShrinkAndGrowthMoveTheElementToTheEnd) {
    const struct { const char16_t* before; const char16_t* after; } cases[] = {
        {u"abcdefghij", u"abcdefgh"},  // 20 -> 16 bytes
        {u"ab", u"abcdef"},            // 4 -> 12 bytes
    };
    for (const auto& c : cases) {
        Reopen();
        WriteBytes(base + ".rdb", "");
        AddStoredItem(c.before, u"");
        AddStoredItem(u"other", u"");
        ASSERT_TRUE(LoadElement(0));
        SetTexts(c.after, u"");
        ASSERT_TRUE(StoreElement(0));
        uint32_t moved = Db.ItemTable[0].Offset;
        EXPECT_GT(moved, Db.ItemTable[1].Offset);
        std::string file = ElementBytes();
        EXPECT_EQ(StoredHeaderAt(file, 0).Ordinal, AbandonedOrdinal);
        EXPECT_EQ(file.size(), moved + ElementHeaderSize + TextExtent(StoredHeaderAt(file, moved).QuestionLength, 0));

        Reopen();
        ASSERT_TRUE(RebuildIndex());
        ASSERT_EQ(Db.Index.ItemCount, 2);
        EXPECT_EQ(Db.ItemTable[0].Offset, moved);
        ASSERT_TRUE(LoadElement(0));
        EXPECT_EQ(std::u16string(QuestionText()), c.after);
    }
}

// The room a store may use is that of the record on disk, whatever header the
// CurrentElement holds: storing item 1 with the header of a longer item 0 must
// not spill into item 2.
TEST_F(ElementFileTest, StoreNeverSpillsIntoTheNextRecord) {
    AddStoredItem(std::u16string(200, u'l'), u"long");
    AddStoredItem(u"short", u"1");
    AddStoredItem(u"third", u"2");
    ASSERT_TRUE(LoadElement(0));
    SetTexts(u"short, now longer", u"1");
    ASSERT_TRUE(StoreElement(1));
    ASSERT_TRUE(LoadElement(2));
    EXPECT_EQ(std::u16string(QuestionText()), u"third");
    ASSERT_TRUE(LoadElement(1));
    EXPECT_EQ(std::u16string(QuestionText()), u"short, now longer");
}

TEST_F(ElementFileTest, LongTextsLoadInFullAndSurviveALoadAndStore) {
    const struct { uint8_t utf8; std::u16string text; } cases[] = {
        {1, std::u16string(MaxTextLength, u'a')},       // 19998 bytes
        {1, std::u16string(5001, u'b')},                // 10002 bytes
        {0, std::u16string(MaxTextLength, u'\u00e9')},  // 19998 bytes
        {0, std::u16string(MaxTextLength, u'c')},       // 9999 bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        Reopen();
        WriteBytes(base + ".rdb", "");
        UTF8 = c.utf8;
        AddStoredItem(c.text, c.text);
        AddStoredItem(u"next", u"");
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(LoadElement(0));
            EXPECT_EQ(std::u16string(QuestionText()), c.text);
            EXPECT_EQ(std::u16string(AnswerText()), c.text);
            ASSERT_TRUE(StoreElement(0));
        }
        ASSERT_TRUE(LoadElement(1));
        EXPECT_EQ(std::u16string(QuestionText()), u"next");
    }
}

TEST_F(ElementFileTest, ItemNeverStoredLoadsAsAnEmptyItem) {
    AddStoredItem(u"shown before", u"answer");
    Db.ItemTable[1] = ItemRecord{NeverStored, 3, 7, 0, Dismissed, 0};
    Db.Index.ItemCount = 2;
    ASSERT_TRUE(LoadElement(0));
    EXPECT_TRUE(LoadElement(1));
    EXPECT_EQ(QuestionText()[0], u'\0');
    EXPECT_EQ(AnswerText()[0], u'\0');
    EXPECT_EQ(Db.CurrentElement.Header.AFactor, NewItemAFactor);
    EXPECT_EQ(Db.CurrentElement.Header.State, Dismissed);
    EXPECT_EQ(Db.CurrentElement.Header.QuestionLength, 0);
}

// A record that cannot be loaded reads as an empty item, never as the item
// shown before, and the next store appends rather than writing over it.
TEST_F(ElementFileTest, DamagedRecordLoadsEmptyAndIsNeverWrittenOver) {
    ElementHeader learned;
    learned.AFactor = 1700;
    learned.State = Memorized;
    ElementHeader tooLong = learned;
    tooLong.QuestionLength = MaxEncodedTextLength + 2;
    const struct { const char* name; uint8_t utf8; std::string record; uint16_t aFactor; } cases[] = {
        {"length above 19998", 1, ElementRecordBytes(tooLong, std::string(40, 'q'), "", true), NewItemAFactor},
        {"texts cut by the end of the file", 1,
         ElementRecordBytes(learned, std::string(60, 'q'), "a").substr(0, 40), 1700},
        {"more characters than the buffer holds", 0,
         ElementRecordBytes(learned, std::string(12000, char(0xE1)), ""), 1700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UTF8 = c.utf8;
        Reopen();
        WriteBytes(base + ".rdb", "");
        AddStoredItem(u"good", u"answer");
        ItemRecord good = Db.ItemTable[0];
        std::string file = ElementBytes();
        uint32_t damagedAt = uint32_t(file.size());
        DropDatabase();
        WriteBytes(base + ".rdb", file + c.record);
        ASSERT_TRUE(OpenDatabaseFiles(base));
        Db.ItemTable[0] = good;
        Db.ItemTable[1] = ItemRecord{damagedAt, 5, 9, 0, Memorized, 0};
        Db.Index.ItemCount = 2;

        ASSERT_TRUE(LoadElement(0));
        EXPECT_FALSE(LoadElement(1));
        EXPECT_EQ(QuestionText()[0], u'\0');
        EXPECT_EQ(AnswerText()[0], u'\0');
        EXPECT_EQ(Db.CurrentElement.Header.AFactor, c.aFactor);

        SetTexts(u"new", u"text");
        Db.CurrentElement.LoadedItem = 1;
        Db.CurrentElement.ElementDirty = true;
        FlushElement();
        EXPECT_NE(Db.ItemTable[1].Offset, damagedAt);
        EXPECT_EQ(ElementBytes().substr(damagedAt, c.record.size()), c.record);
        ASSERT_TRUE(LoadElement(1));
        EXPECT_EQ(std::u16string(QuestionText()), u"new");
    }
}

// A kill at any moment: a child process stores grades, an edit, a new item and
// the first learning day, then ends without closing the database.
TEST_F(ElementFileTest, KilledProcessLosesNothingThatWasStored) {
    AddStoredItem(u"one", u"1");
    AddStoredItem(u"two", u"2");
    AddStoredItem(u"three", u"3");
    ASSERT_TRUE(SaveIndex());
    DropDatabase();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = OpenDatabaseFiles(base) && LoadIndex() && LoadElement(1);
        Db.ItemTable[1].State = Db.CurrentElement.Header.State = Memorized;
        Db.ItemTable[1].Interval = 6;
        Db.ItemTable[1].LastRepetition = 60000;  // not due before 2144
        ok = ok && StoreElement(1) && LoadElement(2);
        SetTexts(u"three, edited to a longer text", u"3");
        ok = ok && StoreElement(2);
        Db.Index.FirstLearningDay = 8999;
        ok = ok && MarkIndexStale();
        AddStoredItem(u"four", u"4");
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_TRUE(OpenDatabaseFiles(base));
    EXPECT_FALSE(LoadIndex());
    EXPECT_EQ(Db.Index.FirstLearningDay, 8999);
    ASSERT_TRUE(RebuildIndex());
    ASSERT_EQ(Db.Index.ItemCount, 4);
    EXPECT_EQ(Db.ItemTable[1].State, Memorized);
    EXPECT_EQ(Db.ItemTable[1].Interval, 6);
    EXPECT_EQ(Db.ItemTable[1].LastRepetition, 60000);
    const char16_t* questions[] = {u"one", u"two", u"three, edited to a longer text", u"four"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(LoadElement(int16_t(i)));
        EXPECT_EQ(std::u16string(QuestionText()), questions[i]);
    }
    ASSERT_TRUE(SaveIndex());
    Reopen();
    EXPECT_TRUE(LoadIndex());
    EXPECT_EQ(Db.Index.ItemCount, 4);
}

// A kill during an append leaves a record cut inside its texts: a store that
// never finished. The rebuild makes no item of it and cuts it off, so that it
// can neither turn up as an unreadable item nor swallow later appends.
TEST_F(ElementFileTest, RecordTornAtTheEndIsCutOffAndMakesNoItem) {
    AddStoredItem(u"first", u"1");
    AddStoredItem(std::u16string(50, u'z'), u"2");
    std::string file = ElementBytes();
    uint32_t tornAt = Db.ItemTable[1].Offset;
    DropDatabase();
    WriteBytes(base + ".rdb", file.substr(0, tornAt + ElementHeaderSize + 30));

    ASSERT_TRUE(OpenDatabaseFiles(base));
    ASSERT_TRUE(RebuildIndex());
    ASSERT_EQ(Db.Index.ItemCount, 1);
    EXPECT_EQ(ElementBytes().size(), tornAt);
    AddStoredItem(u"after", u"3");
    EXPECT_EQ(Db.ItemTable[1].Offset, tornAt);

    Reopen();
    ASSERT_TRUE(RebuildIndex());
    ASSERT_EQ(Db.Index.ItemCount, 2);
    ASSERT_TRUE(LoadElement(1));
    EXPECT_EQ(std::u16string(QuestionText()), u"after");
}

TEST_F(ElementFileTest, DatabaseExistsLooksForTheElementFile) {
    EXPECT_TRUE(DatabaseExists(base));  // held open by this test
    EXPECT_FALSE(DatabaseExists(folder.Path("missing")));
    WriteBytes(folder.Path("only.rbi"), "");
    EXPECT_FALSE(DatabaseExists(folder.Path("only")));
    WriteBytes(folder.Path("other.rdb"), "");
    EXPECT_TRUE(DatabaseExists(folder.Path("other")));
}

}  // namespace
}  // namespace remnexa

#include "platform/fault_injection.h"

namespace remnexa {
namespace {

// The window's grades: a store in place returns before its sync, which runs
// on its own thread; the next store waits for it, and one that failed puts
// the item back and fails that next store, so the user hears of it.
TEST_F(ElementFileTest, DeferredSyncsAreSeenThroughBeforeTheNextStore) {
    AddStoredItem(u"question", u"answer");
    const std::string before = ElementBytes();
    DeferStoreSyncs(true);
    for (bool syncFails : {false, true}) {
        SCOPED_TRACE(syncFails);
        ASSERT_TRUE(LoadElement(0));
        Db.CurrentElement.Header.Repetitions = 7;
        Db.ItemTable[0].Interval = 33;
        platform::SetFileFault(platform::FileFault::Sync, syncFails ? 1 : 0);
        EXPECT_TRUE(StoreElement(0));
        EXPECT_EQ(FinishStoreSync(), !syncFails);
        platform::ClearFileFault();
        // Both records of the item go back when the sync failed.
        EXPECT_EQ(Db.ItemTable[0].Interval, syncFails ? 0 : 33);
        ASSERT_TRUE(LoadElement(0));
        EXPECT_EQ(Db.CurrentElement.Header.Repetitions, syncFails ? 0 : 7);
        if (!syncFails) {
            // Back to the first state for the failing round.
            Db.CurrentElement.Header.Repetitions = 0;
            Db.ItemTable[0].Interval = 0;
            ASSERT_TRUE(StoreElement(0));
            ASSERT_TRUE(FinishStoreSync());
            EXPECT_EQ(ElementBytes(), before);
        }
    }
    EXPECT_EQ(ElementBytes(), before);

    // A failed sync noticed by the next store fails that store too.
    ASSERT_TRUE(LoadElement(0));
    Db.CurrentElement.Header.Lapses = 3;
    platform::SetFileFault(platform::FileFault::Sync, 1);
    EXPECT_TRUE(StoreElement(0));
    Db.CurrentElement.Header.Lapses = 4;
    EXPECT_FALSE(StoreElement(0));
    platform::ClearFileFault();
    EXPECT_EQ(ElementBytes(), before);
    DeferStoreSyncs(false);
}

}  // namespace
}  // namespace remnexa
