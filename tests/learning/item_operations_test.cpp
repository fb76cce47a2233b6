// Navigation, adding, deleting and swapping in Edit mode, on a real database.
#include <gtest/gtest.h>

#include <functional>

#include "learning/item_operations.h"
#include "learning/screen_modes.h"
#include "learning/statistics.h"
#include "store/index_file.h"
#include "tests/learning/learning_fixture.h"

namespace remnexa::testing {
namespace {

using ItemOperationsTest = LearningTest;

// Copies up to the first NUL, so an EXPECT_EQ compares the characters and not the address of the
// buffer.
std::u16string Text(const char16_t* buffer) { return std::u16string(buffer); }

// Items in the table only (never stored): enough for the navigation rules.
void MakeTable(int count) {
    // Slots from count upward keep what they held; ItemCount alone marks the end of the table, so
    // going from 300 items to 5 needs no clearing.
    for (int i = 0; i < count; ++i) {
        ItemRecord record;
        record.Offset = NeverStored;
        Db.ItemTable[i] = record;
    }
    Db.Index.ItemCount = static_cast<uint16_t>(count);
}

// One navigation call: with count items and from as the current one, operation must lead to
// expected in Editing. In LearnQuestion the same row must leave from unchanged.
struct Step {
    int count;
    int from;
    void (*operation)();
    int expected;
    const char* name;
};

TEST_F(ItemOperationsTest, NavigationStepsFollowTheirRules) {
    // Forward jumps stop at the last item: 0 + 10 in a table of 5 gives 4, and 250 + 100 in one of
    // 300 gives 299. Back jumps are not cut short at 0: they need a current item above the
    // distance, so 101 goes back a hundred to 1, while 100 stays at 100 and 10 stays at 10 for
    // BackTen.
    const Step steps[] = {
        {5, 3, NextItem, 4, "next"},           {5, 4, NextItem, 4, "next at the end"},
        {5, 0, ForwardTen, 4, "forward ten"},  {5, 4, BackTen, 4, "back ten from 4"},
        {5, 0, PreviousItem, 0, "previous at 0"}, {300, 10, BackTen, 10, "back ten from 10"},
        {300, 100, BackHundred, 100, "back hundred from 100"},
        {300, 101, BackHundred, 1, "back hundred from 101"},
        {300, 250, ForwardHundred, 299, "forward hundred from 250"},
        {300, 7, LastItem, 299, "last"},       {300, 7, PreviousItem, 6, "previous"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        MakeTable(step.count);
        // Set again for each row, because the second half of the row before left LearnQuestion.
        ScreenState = Editing;
        Db.CurrentItem = static_cast<uint16_t>(step.from);
        step.operation();
        EXPECT_EQ(step.expected, Db.CurrentItem);
        // During learning every step but FirstItem does nothing.
        ScreenState = LearnQuestion;
        // Back to the start of the row; otherwise the move made in Editing would still stand and
        // the check below would compare the wrong item.
        Db.CurrentItem = static_cast<uint16_t>(step.from);
        step.operation();
        EXPECT_EQ(step.from, Db.CurrentItem);
    }
}

TEST_F(ItemOperationsTest, FirstItemInIdleLoadsWithoutShowing) {
    Add(Pending, 0, 0, "first");
    Add(Pending, 0, 0, "second");
    // Empties the log, so that the count of RefreshDisplay below covers FirstItem alone. The text
    // buffers still hold "second" here, so reading "first" afterwards proves that an element was
    // loaded.
    screen.Clear();
    ScreenState = Idle;
    FirstItem();
    EXPECT_EQ(0, Db.CurrentItem);
    EXPECT_EQ(u"first", Text(QuestionText()));
    EXPECT_EQ(0, screen.Count("RefreshDisplay"));
}

TEST_F(ItemOperationsTest, AnEditedItemIsStoredBeforeTheNextIsLoaded) {
    // Items 0 to 8 with the fixture's default texts q0 to q8; item 7 is the last but one, which
    // leaves NextItem exactly one item to go to.
    for (int i = 0; i < 9; ++i) Add(Pending);
    Show(7, Editing);
    screen.questionPane = u"changed";
    CommitPaneText(Pane::Question, QuestionText());
    NextItem();
    EXPECT_EQ(8, Db.CurrentItem);
    EXPECT_EQ(u"q8", Text(QuestionText()));
    // Closing and reopening throws away the text in memory, so "changed" can then come from the
    // disk only, where NextItem must have put it before loading item 8.
    DropDatabase();
    ASSERT_TRUE(OpenDatabaseFiles(folder.Path("deck")));
    ASSERT_TRUE(RebuildIndex());
    Show(7, Editing);
    EXPECT_EQ(u"changed", Text(QuestionText()));
}

TEST_F(ItemOperationsTest, APaneOfTenThousandCharactersIsCutTo9999) {
    Add(Pending);
    Show(0, Editing);
    screen.answerPane = std::u16string(10000, u'x');
    CommitPaneText(Pane::Answer, AnswerText());
    EXPECT_TRUE(screen.Saw("message MainWindow Error: Item is too long!"));
    // The message does not cancel the edit: the first 9999 characters are taken and the element
    // counts as changed, unlike the refused edit in the next test.
    EXPECT_EQ(std::u16string(9999, u'x'), Text(AnswerText()));
    EXPECT_TRUE(Db.CurrentElement.ElementDirty);
}

// Compressed Unicode would store U+8000 and above as other characters: such
// an edit is refused with a message, and the stored text stays.
TEST_F(ItemOperationsTest, AnEditThatCompressedUnicodeCannotKeepIsRefused) {
    Add(Pending, 0, 0, "stored");
    Show(0, Editing);
    // UTF8 is a global. The item above was stored with the 1 that SetUp gives it; the 0 applies to
    // the two commits below and is taken back at the end.
    const uint8_t encoding = UTF8;
    UTF8 = 0;
    // Cleared first, so that the EXPECT_FALSE below shows that the refused commit did not set it.
    Db.CurrentElement.ElementDirty = false;
    screen.questionPane = u"\uD55C\uAD6D\uC5B4";
    CommitPaneText(Pane::Question, QuestionText());
    EXPECT_TRUE(screen.Saw("message MainWindow Error: The text holds characters that Compressed Unicode cannot keep "
                           "(U+8000 and above);\r\nthe change was not stored. A database in Unicode holds them."));
    EXPECT_EQ(u"stored", Text(QuestionText()));
    EXPECT_FALSE(Db.CurrentElement.ElementDirty);
    screen.questionPane = u"caf\u00E9 \u6771";  // below U+8000: kept
    CommitPaneText(Pane::Question, QuestionText());
    EXPECT_EQ(u"caf\u00E9 \u6771", Text(QuestionText()));
    UTF8 = encoding;
}

TEST_F(ItemOperationsTest, EnteringEditingOnAnEmptyDatabaseAddsAnItemAndWritesNothing) {
    EnterEditing();
    EXPECT_EQ(Editing, ScreenState);
    EXPECT_EQ(1, Db.Index.ItemCount);
    // The new item exists in memory only: its record has no place in the element file yet, which
    // is why the file is still empty below.
    EXPECT_EQ(NeverStored, Db.ItemTable[0].Offset);
    EXPECT_EQ(Pending, Db.ItemTable[0].State);
    EXPECT_EQ(NewItemAFactor, Db.CurrentElement.Header.AFactor);
    EXPECT_EQ("", ReadBytes(folder.Path("deck.rdb")));
    EXPECT_TRUE(screen.Saw("SelectInPane(Question, 0, 0)"));
}

TEST_F(ItemOperationsTest, EnteringEditingWithoutADatabaseChangesNothing) {
    DropDatabase();
    EnterEditing();
    EXPECT_EQ(Idle, ScreenState);
}

TEST_F(ItemOperationsTest, TheThirtyThousandthItemIsTheLast) {
    MakeTable(Capacity - 1);
    // MakeTable filled slots 0 to Capacity - 2, so this slot is outside its range. The old values
    // show that AddItem resets the record it takes and does not rely on an empty slot.
    Db.ItemTable[Capacity - 1].LastRepetition = 77;  // a slot that held something before
    Db.ItemTable[Capacity - 1].State = Deleted;
    Show(0, Editing);
    AddItem();
    EXPECT_EQ(Capacity, Db.Index.ItemCount);
    EXPECT_EQ(Capacity - 1, Db.CurrentItem);
    EXPECT_EQ(0, Db.ItemTable[Capacity - 1].LastRepetition);
    EXPECT_EQ(Pending, Db.ItemTable[Capacity - 1].State);
    // The table is full now: the call must leave ItemCount alone and report the error.
    AddItem();
    EXPECT_EQ(Capacity, Db.Index.ItemCount);
    EXPECT_TRUE(screen.Saw("message MainWindow Error: Too many items!"));
}

TEST_F(ItemOperationsTest, DeletingLowersTheCountersAndShowsTheFollowingItem) {
    Add(Pending);
    Add(Pending);
    Add(Pending);
    AddDrill();
    Add(Pending, 0, 0, "fifth");
    Recount();
    // The Drill item has index 3 and "fifth" index 4. Deleting 3 moves "fifth" down to 3, so the
    // current index stays while the item behind it changes. A Drill item counts in both DrillCount
    // and MemorizedCount, so both fall from 1 to 0.
    Show(3, Editing);
    screen.ScriptYesNo(true, "DELETE this element?");
    DeleteItem();
    EXPECT_EQ(4, Db.Index.ItemCount);
    EXPECT_EQ(3, Db.CurrentItem);
    EXPECT_EQ(u"fifth", Text(QuestionText()));
    EXPECT_EQ(0, Db.DrillCount);
    EXPECT_EQ(0, Db.MemorizedCount);
    ExpectCountersExact();

    screen.ScriptYesNo(true, "DELETE this element?");
    DeleteItem();  // the last item: the new last one is shown
    EXPECT_EQ(3, Db.Index.ItemCount);
    EXPECT_EQ(2, Db.CurrentItem);

    // Answering No must leave all three items in place.
    screen.ScriptYesNo(false, "DELETE this element?");
    DeleteItem();
    EXPECT_EQ(3, Db.Index.ItemCount);
}

TEST_F(ItemOperationsTest, DeletingTheOnlyItemLeavesItsRecordShownAsDeleted) {
    Add(Memorized, 10, today);
    Recount();
    Show(0, Editing);
    screen.ScriptYesNo(true, "DELETE this element?");
    DeleteItem();
    // The table does not shrink to zero items: the record stays and only its State changes.
    // MemorizedCount falls from 1 to 0, and the statistics then show the remaining record as 1
    // under Pending.
    EXPECT_EQ(1, Db.Index.ItemCount);
    EXPECT_EQ(Deleted, Db.ItemTable[0].State);
    EXPECT_EQ(0, Db.MemorizedCount);
    RefreshStatistics();
    EXPECT_EQ("Deleted", screen.statistics.ItemValues[1]);
    EXPECT_EQ("1", screen.statistics.Pending);
}

TEST_F(ItemOperationsTest, SwappingTwiceRestoresTheTextsAndLeavesTheElementChanged) {
    Add(Pending, 0, 0, "question", "answer");
    Show(0, Editing);
    SwapQuestionAnswer();
    EXPECT_EQ(u"answer", Text(QuestionText()));
    EXPECT_EQ(u"question", Text(AnswerText()));
    SwapQuestionAnswer();
    EXPECT_EQ(u"question", Text(QuestionText()));
    // The flag stays set although the texts are the stored ones again: it tells that something was
    // edited, not that the content differs.
    EXPECT_TRUE(Db.CurrentElement.ElementDirty);
}

}  // namespace
}  // namespace remnexa::testing
