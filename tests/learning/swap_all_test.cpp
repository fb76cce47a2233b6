// Swap all: every item's texts exchanged and stored, nothing else touched.
#include <gtest/gtest.h>

#include "app/database_commands.h"
#include "learning/counters.h"
#include "learning/swap_all.h"
#include "store/index_file.h"
#include "tests/learning/learning_fixture.h"

namespace remnexa::testing {
namespace {

using SwapAllTest = LearningTest;

TEST_F(SwapAllTest, SwapsEveryStoredItemWithProgressAndKeepsTheLearningData) {
    Add(Pending, 0, 0, "q0", "a0");
    // The texts differ in length, so the swap has to move the border between question and answer
    // and not just exchange bytes in place.
    Add(Memorized, 40, today, "a longer question", "a1");
    Add(Drill, 2, today, "q2", "a2");
    Recount();
    Show(1, Editing);
    screen.ScriptYesNo(true, "Do you want swap all items in database?");
    EXPECT_EQ(0, SwapAllCommand());
    EXPECT_TRUE(screen.Saw("ShowBusyBox()"));
    EXPECT_TRUE(screen.Saw("SetBusyStatus(Q <-> A: 2)"));
    EXPECT_TRUE(screen.Saw("HideBusyBox()"));
    EXPECT_EQ(u"a1", std::u16string(QuestionText()));  // the current item is loaded again

    // Closing and rebuilding the index makes the texts below come from the element file, not from
    // what memory still holds.
    DropDatabase();
    ASSERT_TRUE(OpenDatabaseFiles(folder.Path("deck")));
    ASSERT_TRUE(RebuildIndex());
    RecountItems();
    // Each pair is the question and then the answer expected after the swap.
    const char16_t* expected[][2] = {{u"a0", u"q0"}, {u"a1", u"a longer question"}, {u"a2", u"q2"}};
    for (uint16_t i = 0; i < 3; ++i) {
        Show(i, Editing);
        EXPECT_EQ(expected[i][0], std::u16string(QuestionText()));
        EXPECT_EQ(expected[i][1], std::u16string(AnswerText()));
    }
    // These values went through the rebuild too, so the swap must have stored the learning data
    // unchanged with the new texts.
    EXPECT_EQ(40, Db.ItemTable[1].Interval);
    EXPECT_EQ(Drill, Db.ItemTable[2].State);
    ExpectCountersExact();
}

TEST_F(SwapAllTest, AnItemThatCannotBeLoadedIsNotOverwritten) {
    Add(Pending, 0, 0, "q0", "a0");
    Add(Pending, 0, 0, "q1", "a1");
    const uint32_t good = Db.ItemTable[1].Offset;
    // The offset points 1 GiB into a tiny file, so loading this item fails while item 0 can still
    // be swapped.
    Db.ItemTable[1].Offset = 1u << 30;  // unreadable for this run
    screen.ScriptYesNo(true);
    // The result is 1 with one item failing, against 0 after a full swap and -1 when the user says
    // No.
    EXPECT_EQ(1, SwapAllCommand());
    // With the true offset back, the stored item can be read and must still have its old question.
    Db.ItemTable[1].Offset = good;
    Show(1, Editing);
    EXPECT_EQ(u"q1", std::u16string(QuestionText()));
}

TEST_F(SwapAllTest, NoChangesNothing) {
    Add(Pending, 0, 0, "q0", "a0");
    const std::string before = ReadBytes(folder.Path("deck.rdb"));
    screen.ScriptYesNo(false);
    EXPECT_EQ(-1, SwapAllCommand());
    EXPECT_EQ(before, ReadBytes(folder.Path("deck.rdb")));
}

}  // namespace
}  // namespace remnexa::testing
