// The learning cycle through the screen seam: which item comes next, which
// questions are asked, and that the counters stay exact.
#include <gtest/gtest.h>
#include <string>

#include "learning/counters.h"
#include "learning/learn_commands.h"
#include "store/index_file.h"
#include "tests/learning/learning_fixture.h"

namespace remnexa::testing {
namespace {

using LearningCycleTest = LearningTest;

TEST_F(LearningCycleTest, StartShowsTheFirstDueItemInTableOrderAndSetsTheFirstLearningDay) {
    // Items 5 and 9 are due, the other eight are Pending. The start must take 5, the lower index.
    for (int i = 0; i < 10; ++i) (i == 5 || i == 9) ? AddDue() : Add(Pending);
    Recount();
    ContinueLearning(StartOrNext);
    EXPECT_EQ(5, Db.CurrentItem);
    EXPECT_EQ(LearnQuestion, ScreenState);
    EXPECT_TRUE(screen.Saw("Changed(Panes|Mode|Menus)"));
    EXPECT_EQ(today, Db.Index.FirstLearningDay);

    // Any day other than today and 0 will do: it shows that a later start keeps the day already
    // set.
    Db.Index.FirstLearningDay = 100;
    ContinueLearning(StartOrNext);
    EXPECT_EQ(100, Db.Index.FirstLearningDay);
    EXPECT_TRUE(screen.Dialogs().empty()) << screen.Log();
}

// The generator's value 32767 must still choose the one due item left.
TEST_F(LearningCycleTest, TheOnlyDueItemIsChosenEvenForTheHighestRandomValue) {
    AddDue();
    AddDue();
    Add(Pending);
    Recount();
    ContinueLearning(StartOrNext);
    ASSERT_EQ(0, Db.CurrentItem);

    // Step the generator (state 1, x * 214013 + 2531011) to just before a 32767.
    uint32_t state = 1;
    // Counts the draws before the one that gives 32767. The loop breaks before the increment, so
    // the matching draw itself is not counted.
    long skip = 0;
    for (;; ++skip) {
        // Has to repeat the steps of platform::Random exactly. The unsigned product wraps at 32
        // bits, and bits 16 to 30 form the value, which gives the range 0 to 32767.
        state = state * 214013u + 2531011u;
        if (((state >> 16) & 0x7FFF) == 32767) break;
    }
    // Reset only after the first ContinueLearning, so that no earlier draw shifts the sequence.
    // Once skip values are thrown away, the next draw is the 32767, and it falls in the choice
    // made by GradeCurrentItem.
    platform::ResetRandom();
    for (long i = 0; i < skip; ++i) platform::Random();

    // Setting the state directly takes the place of ShowAnswer, which leads from LearnQuestion to
    // LearnGrade.
    ScreenState = LearnGrade;
    GradeCurrentItem(5);
    EXPECT_EQ(1, Db.CurrentItem);
    EXPECT_EQ(LearnQuestion, ScreenState);
    ExpectCountersExact();
}

TEST_F(LearningCycleTest, NewMaterialIsAskedForAfterTheLastDueItemOnly) {
    AddDue();
    Add(Pending);
    Add(Pending);
    Recount();
    ContinueLearning(StartOrNext);
    // Answers are scripted before the call that asks, because GradeCurrentItem also picks the next
    // item and asks its questions on the way.
    screen.ScriptYesNo(true, NewMaterial);
    ScreenState = LearnGrade;
    GradeCurrentItem(4);
    EXPECT_EQ(1, Db.CurrentItem);
    ScreenState = LearnGrade;
    GradeCurrentItem(4);  // a Pending item: the next one follows without a question
    EXPECT_EQ(2, Db.CurrentItem);
    EXPECT_EQ(LearnQuestion, ScreenState);
    // The whole list is compared, so a second question after the Pending item would fail here.
    EXPECT_EQ(std::vector<std::string>{std::string("ask: ") + NewMaterial}, screen.Dialogs());
    ExpectCountersExact();
}

TEST_F(LearningCycleTest, DecliningNewMaterialOffersTheFinalDrillAndNoEndsWithoutMessage) {
    AddDue();
    AddDrill();
    Add(Pending);
    Recount();
    ContinueLearning(StartOrNext);
    // Two offers follow the last due item: new material first, then the drill. With both declined
    // the cycle ends in Idle, and NoMoreItems is not shown because a Pending item was there to
    // learn.
    screen.ScriptYesNo(false, NewMaterial);
    screen.ScriptYesNo(false, "Final drill?");
    ScreenState = LearnGrade;
    GradeCurrentItem(5);
    EXPECT_EQ(Idle, ScreenState);
    EXPECT_EQ(2u, screen.Dialogs().size()) << screen.Log();
    EXPECT_FALSE(screen.Saw(NoMoreItems));
}

TEST_F(LearningCycleTest, WithNothingButDrillItemsLeftTheFinalDrillIsOffered) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        DropDatabase();
        // Each answer gets its own files, so the second round starts with an empty database and
        // its items are again 0 and 1.
        ASSERT_TRUE(OpenDatabaseFiles(folder.Path(yes ? "yes" : "no")));
        // The No round logs NoMoreItems, and the Yes round checks that it is absent, so the log
        // must start empty.
        screen.Clear();
        AddDue();
        AddDrill();
        Recount();
        ContinueLearning(StartOrNext);
        ASSERT_EQ(0, Db.CurrentItem);
        screen.ScriptYesNo(yes, "Final drill?");
        ScreenState = LearnGrade;
        GradeCurrentItem(5);
        if (yes) {
            EXPECT_EQ(1, Db.CurrentItem);
            EXPECT_EQ(LearnQuestion, ScreenState);
            EXPECT_FALSE(screen.Saw(NoMoreItems));
        } else {
            EXPECT_EQ(Idle, ScreenState);
            // Declining the drill brings the message here, unlike in the test above, because no
            // Pending item is left.
            EXPECT_TRUE(screen.Saw(NoMoreItems)) << screen.Log();
        }
    }
}

TEST_F(LearningCycleTest, GradingTheLastItemEndsTheCycle) {
    Add(Pending);
    Recount();
    ContinueLearning(StartOrNext);
    ScreenState = LearnGrade;
    GradeCurrentItem(5);
    EXPECT_EQ(Idle, ScreenState);
    EXPECT_EQ(std::vector<std::string>{NoMoreItems}, screen.Dialogs());
    EXPECT_EQ(0, LastGradedItem);
    ExpectCountersExact();
}

// The grade to give and what it must leave in the item. The test starts from 2 lapses, so 3 means
// that the grade counted as a lapse and 2 that it did not.
struct DrillCase {
    uint8_t grade;
    uint8_t state;
    int lapses;
};

// GoogleTest finds this function by its name and the argument type, and prints the case with it
// instead of its raw bytes.
void PrintTo(const DrillCase& c, std::ostream* os) { *os << "grade " << int(c.grade); }

class DrillRuleTest : public LearningTest, public ::testing::WithParamInterface<DrillCase> {};

// Only 4 and 5 end a drill; the interval of the failing grade stays.
TEST_P(DrillRuleTest, GradesADrillItem) {
    const DrillCase c = GetParam();
    AddDrill();
    Add(Pending);
    Recount();
    Show(0, LearnGrade);
    // Must follow Show, which loads the header from the file and would overwrite the value. It
    // exists in memory only until the grade stores the element.
    Db.CurrentElement.Header.Lapses = 2;
    // Only a grade that ends the drill reaches the Pending item and its question. A failing grade
    // must ask nothing, and Recount has made unscripted questions fail.
    if (c.state == Memorized) screen.ScriptYesNo(false, NewMaterial);
    GradeCurrentItem(c.grade);
    EXPECT_EQ(c.state, Db.ItemTable[0].State);
    EXPECT_EQ(1, Db.ItemTable[0].Interval);
    EXPECT_EQ(today, Db.ItemTable[0].LastRepetition);
    const ElementHeader stored = StoredHeader(0);
    EXPECT_EQ(c.state, stored.State);
    EXPECT_EQ(c.lapses, stored.Lapses);
    EXPECT_EQ(1, stored.Interval);
    ExpectCountersExact();
    // A drill that goes on takes the Drill item again; an ended one leaves only new material.
    EXPECT_EQ(c.state == Drill ? LearnQuestion : Idle, ScreenState);
}

INSTANTIATE_TEST_SUITE_P(Grades, DrillRuleTest,
                         ::testing::Values(DrillCase{0, Drill, 3}, DrillCase{3, Drill, 3},
                                           DrillCase{4, Memorized, 2}, DrillCase{5, Memorized, 2}),
                         [](const ::testing::TestParamInfo<DrillCase>& info) {
                             // The names of the cases must be unique within the suite, so a second
                             // case with the same grade needs another name here.
                             return "Grade" + std::to_string(info.param.grade);
                         });

TEST_F(LearningCycleTest, ForgettingTheLastDueItemAndDecliningNewMaterialKeepsTheScreen) {
    AddDue();
    Add(Pending);
    Recount();
    ContinueLearning(StartOrNext);
    // Scripted in the order of asking: the confirmation first, then the offer that comes up
    // because no due item is left.
    screen.ScriptYesNo(true, "Forget element?");
    screen.ScriptYesNo(false, NewMaterial);
    ForgetItem();
    EXPECT_EQ(0, Db.CurrentItem);
    // Declining after a forget keeps the item on the screen, whereas declining after a grade ends
    // in Idle.
    EXPECT_EQ(LearnQuestion, ScreenState);
    EXPECT_EQ(Pending, Db.ItemTable[0].State);
    EXPECT_EQ(0, Db.ItemTable[0].Interval);
    EXPECT_EQ(NewItemAFactor, StoredHeader(0).AFactor);
    ExpectCountersExact();
}

TEST_F(LearningCycleTest, RememberingANewItemSchedulesItAYearAhead) {
    Add(Pending);
    Recount();
    Show(0, Editing);
    screen.ScriptYesNo(true, "Remember element?");
    RememberItem();
    EXPECT_EQ(1, Db.MemorizedCount);
    // The next repetition falls on today + 365. Repetitions goes from the 0 of a Pending item to
    // 1, as if it had been graded once.
    EXPECT_EQ(365, Db.ItemTable[0].Interval);
    EXPECT_EQ(today, Db.ItemTable[0].LastRepetition);
    EXPECT_EQ(Editing, ScreenState);
    const ElementHeader stored = StoredHeader(0);
    EXPECT_EQ(Memorized, stored.State);
    EXPECT_EQ(1, stored.Repetitions);
    ExpectCountersExact();
}

TEST_F(LearningCycleTest, DismissingADrillItemMovesItsCountsAndASecondDismissAsksNothing) {
    AddDrill();
    Add(Memorized, 30, today);
    Recount();
    Show(0, Editing);
    screen.ScriptYesNo(true, "Ignore element\nin learning?");
    DismissItem();
    // A Drill item is counted twice, under Drill and under Memorized. So 1 and 2 become 0 and 1,
    // and the second item alone remains memorized.
    EXPECT_EQ(0, Db.DrillCount);
    EXPECT_EQ(1, Db.MemorizedCount);
    EXPECT_EQ(1, Db.DismissedCount);
    DismissItem();  // already dismissed: unscripted questions would fail here
    EXPECT_EQ(1, Db.DismissedCount);
    ExpectCountersExact();
}

TEST_F(LearningCycleTest, TheDeletedRecordLeftAsOnlyEntryIsNeverRevived) {
    Add(Deleted);
    Recount();
    Show(0, Editing);
    // Each of the three commands must return before its question, as the empty dialog list shows;
    // a Yes would otherwise bring the record back into learning.
    ForgetItem();
    RememberItem();
    DismissItem();
    EXPECT_EQ(Deleted, Db.ItemTable[0].State);
    EXPECT_TRUE(screen.Dialogs().empty()) << screen.Log();
}

// A grade is in the element file at once: a kill loses nothing.
TEST_F(LearningCycleTest, AGradeSurvivesAKill) {
    Add(Pending);
    Add(Pending);
    Recount();
    ContinueLearning(StartOrNext);
    ScreenState = LearnGrade;
    // A failing grade turns the Pending item 0 into a Drill item dated today. Item 1 is merely
    // shown next and must come back as Pending.
    GradeCurrentItem(1);
    DropDatabase();
    ASSERT_TRUE(OpenDatabaseFiles(folder.Path("deck")));
    ASSERT_TRUE(RebuildIndex());
    // The counters are recounted from the rebuilt table, so the DrillCount of 1 below rests on the
    // stored grade too.
    RecountItems();
    ASSERT_EQ(2, Db.Index.ItemCount);
    EXPECT_EQ(Drill, Db.ItemTable[0].State);
    EXPECT_EQ(today, Db.ItemTable[0].LastRepetition);
    EXPECT_EQ(Pending, Db.ItemTable[1].State);
    EXPECT_EQ(1, Db.DrillCount);
}

// Counters larger than the items in their state make the choices find
// nothing: no loop, no wrong item, and the cycle ends normally.
TEST_F(LearningCycleTest, CountersAboveTheItemsNeverShowAWrongItem) {
    AddDue();
    Add(Memorized, 30, today);
    Add(Dismissed);
    Recount();
    // Set after Recount, which would overwrite them. The true values are 1 and 0, so once item 0
    // is graded, a choice that trusts the counters would look for items that the table does not
    // have.
    Db.ToRepeatCount = 6;
    Db.DrillCount = 4;
    ContinueLearning(StartOrNext);
    ASSERT_EQ(0, Db.CurrentItem);
    ScreenState = LearnGrade;
    GradeCurrentItem(5);
    EXPECT_EQ(0, Db.CurrentItem);
    EXPECT_EQ(Idle, ScreenState);
    EXPECT_TRUE(screen.Saw(NoMoreItems)) << screen.Log();

    // Drops the first message, so that the list below holds what the second start shows and
    // nothing else.
    screen.Clear();
    ContinueLearning(StartOrNext);
    EXPECT_EQ(std::vector<std::string>{NoMoreItems}, screen.Dialogs());
}

TEST_F(LearningCycleTest, LastShowsTheGradedItemOfThisDatabaseOnly) {
    Add(Pending);
    Add(Pending);
    Recount();
    ShowAnswer();  // no cycle: nothing
    EXPECT_EQ(Idle, ScreenState);
    ContinueLearning(StartOrNext);
    ReviewLastItem();  // nothing graded yet
    EXPECT_EQ(LearnQuestion, ScreenState);
    ShowAnswer();
    EXPECT_EQ(LearnGrade, ScreenState);
    GradeCurrentItem(4);
    ASSERT_EQ(1, Db.CurrentItem);
    ReviewLastItem();
    EXPECT_EQ(0, Db.CurrentItem);
    EXPECT_EQ(LearnReview, ScreenState);
    // Leaves the review and returns to item 1, which was waiting for its answer when the review
    // began.
    NextRepetition();
    EXPECT_EQ(1, Db.CurrentItem);
    EXPECT_EQ(LearnQuestion, ScreenState);

    // Item 0 exists in the other database as well, so a remembered index of 0 would show an item
    // that was not graded there. Opening has to set LastGradedItem back to NoItem.
    DropDatabase();
    ASSERT_TRUE(OpenDatabaseFiles(folder.Path("other")));
    Add(Pending);
    Recount();
    ContinueLearning(StartOrNext);
    ReviewLastItem();
    EXPECT_EQ(LearnQuestion, ScreenState);
    EXPECT_EQ(NoItem, LastGradedItem);
}

TEST_F(LearningCycleTest, CancelOffersTheFinalDrillExceptOnADrillItem) {
    AddDrill();
    Add(Pending);
    Recount();
    Show(0, LearnQuestion);
    CancelLearning();  // on the Drill item itself: straight to Idle
    EXPECT_EQ(Idle, ScreenState);
    EXPECT_TRUE(screen.Dialogs().empty());

    // From the Pending item the drill is offered, and Yes leads to item 0, the only Drill item.
    Show(1, LearnQuestion);
    screen.ScriptYesNo(true, "Final drill?");
    CancelLearning();
    EXPECT_EQ(0, Db.CurrentItem);
    EXPECT_EQ(LearnQuestion, ScreenState);
    // The offer comes during a review as well. Item 0 was shown but not graded, so it is still a
    // Drill item, and No ends the cycle.
    Show(1, LearnReview);
    screen.ScriptYesNo(false, "Final drill?");
    CancelLearning();
    EXPECT_EQ(Idle, ScreenState);
}

}  // namespace
}  // namespace remnexa::testing
