// Undo grade: every grade since the open taken back in turn, the item's two
// records, the counters and FirstLearningDay exactly as before, the element
// file byte for byte, and the item asked again.
#include "learning/undo_grade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "learning/learn_commands.h"
#include "tests/learning/learning_fixture.h"
#include "platform/fault_injection.h"
#include "store/index_file.h"

namespace remnexa::testing {
namespace {

struct Snapshot {
    std::string elementFile;
    ItemRecord table[4];
    uint16_t counters[4];
    uint16_t firstLearningDay;
};

struct UndoGradeTest : LearningTest {
    void SetUp() override {
        LearningTest::SetUp();
        ForgetGrades();
        Db.Index.FirstLearningDay = static_cast<uint16_t>(today - 30);
    }
    Snapshot Take() {
        Snapshot snapshot;
        snapshot.elementFile = ReadBytes(folder.Path("deck.rdb"));
        std::memcpy(snapshot.table, Db.ItemTable, sizeof snapshot.table);
        const uint16_t counters[4] = {Db.MemorizedCount, Db.ToRepeatCount, Db.DrillCount, Db.DismissedCount};
        std::memcpy(snapshot.counters, counters, sizeof counters);
        snapshot.firstLearningDay = Db.Index.FirstLearningDay;
        return snapshot;
    }
    void ExpectSame(const Snapshot& a, const Snapshot& b) {
        EXPECT_EQ(a.elementFile, b.elementFile);
        EXPECT_EQ(0, std::memcmp(a.table, b.table, sizeof a.table));
        EXPECT_EQ(0, std::memcmp(a.counters, b.counters, sizeof a.counters));
        EXPECT_EQ(a.firstLearningDay, b.firstLearningDay);
    }
    // Grades `item` as the grade buttons do, answering the questions that follow No.
    void Grade(uint16_t item, uint8_t grade) {
        Show(item, LearnGrade);
        screen.failOnUnscripted = false;
        GradeCurrentItem(grade);
        screen.failOnUnscripted = true;
    }
};

// Every kind of grade: new and due items passed and failed (the due item's
// header still says Memorized, as the recount leaves it), and drill passes
// that keep or end the drill.
TEST_F(UndoGradeTest, TakingBackAGradeRestoresEveryByteAndAsksTheItemAgain) {
    struct Case {
        const char* name;
        int kind;
        uint8_t grade;
    };
    const Case cases[] = {
        {"new item passed", 0, 5}, {"new item failed", 0, 0}, {"due item passed", 1, 4},
        {"due item failed", 1, 2}, {"drill kept", 2, 3},      {"drill ended", 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropDatabase();
        ASSERT_TRUE(OpenDatabaseFiles(folder.Path(std::string("deck") + c.name)));
        Db.Index.FirstLearningDay = static_cast<uint16_t>(today - 30);
        Add(Pending);
        const uint16_t item = c.kind == 0   ? Add(Pending)
                              : c.kind == 1 ? Add(Memorized, 3, uint16_t(today - 5))
                                            : AddDrill();
        Add(ToRepeat, 2, uint16_t(today - 9));
        Recount();  // the Memorized item becomes ToRepeat in the table only
        const std::string elementPath = folder.Path(std::string("deck") + c.name + ".rdb");
        const std::string before = ReadBytes(elementPath);
        const Snapshot memory = Take();

        Grade(item, c.grade);
        ASSERT_NE(before, ReadBytes(elementPath));
        ASSERT_TRUE(CanUndoGrade());
        ScreenState = LearnGrade;
        UndoLastGrade();

        EXPECT_EQ(before, ReadBytes(elementPath));
        Snapshot after = Take();
        after.elementFile = memory.elementFile;
        ExpectSame(memory, after);
        ExpectCountersExact();
        EXPECT_EQ(item, Db.CurrentItem);
        EXPECT_EQ(LearnQuestion, ScreenState);
        EXPECT_FALSE(CanUndoGrade());
    }
}

// A cycle of three grades taken back one after the other, the last first:
// each undo asks its own item again, and the database ends as it began.
TEST_F(UndoGradeTest, GradesAreTakenBackInTurnUpToTheFirstSinceTheOpen) {
    Add(Pending);
    Add(Pending);
    Add(Pending);
    Recount();
    const Snapshot start = Take();
    ContinueLearning(StartOrNext);
    uint16_t graded[3];
    Snapshot beforeGrade[3];
    for (int i = 0; i < 3; ++i) {
        beforeGrade[i] = Take();
        graded[i] = Db.CurrentItem;
        ShowAnswer();
        if (i == 2) screen.ScriptYesNo(false, "Final drill?");
        GradeCurrentItem(i == 0 ? 1 : 4);
    }
    EXPECT_EQ(Idle, ScreenState);  // the cycle ended
    for (int i = 2; i >= 0; --i) {
        ASSERT_TRUE(CanUndoGrade()) << i;
        UndoLastGrade();
        EXPECT_EQ(graded[i], Db.CurrentItem);
        EXPECT_EQ(LearnQuestion, ScreenState);
        ExpectSame(beforeGrade[i], Take());
    }
    EXPECT_FALSE(CanUndoGrade());
    ExpectSame(start, Take());
}

TEST_F(UndoGradeTest, ANewOpenAndEditModeOfferNothingToTakeBack) {
    const uint16_t item = Add(Pending);
    Recount();
    Grade(item, 4);
    EXPECT_TRUE(CanUndoGrade());
    ScreenState = Editing;  // Ctrl+Z is the panes' own undo there
    EXPECT_FALSE(CanUndoGrade());
    ScreenState = LearnQuestion;
    EXPECT_TRUE(CanUndoGrade());
    DropDatabase();
    ASSERT_TRUE(OpenDatabaseFiles(folder.Path("deck")));
    ASSERT_TRUE(RebuildIndex());
    EXPECT_FALSE(CanUndoGrade());
}

// An item changed after its grade (here by Forget) keeps that change: the
// undo tells the user and drops the grades kept.
TEST_F(UndoGradeTest, AnItemChangedSinceItsGradeIsNotPutBack) {
    const uint16_t first = Add(Pending);
    const uint16_t item = Add(Pending);
    Recount();
    Grade(first, 4);
    Grade(item, 5);
    Show(item, LearnQuestion);
    screen.ScriptYesNo(true, "Forget element?");
    screen.failOnUnscripted = false;
    ForgetItem();
    screen.failOnUnscripted = true;
    Show(first, LearnQuestion);
    const Snapshot forgotten = Take();
    screen.Clear();
    UndoLastGrade();
    EXPECT_TRUE(
        screen.Saw("message MainWindow Information: The grade cannot be taken back: the item was changed since."))
        << screen.Log();
    ExpectSame(forgotten, Take());
    EXPECT_EQ(first, Db.CurrentItem);
    EXPECT_FALSE(CanUndoGrade());
}

// An undo whose store fails changes nothing, in memory or on the disk, and
// can be tried again.
TEST_F(UndoGradeTest, AFailedStoreKeepsTheGradeAndItCanBeTakenBackLater) {
    const uint16_t item = Add(Pending);
    Recount();
    const Snapshot before = Take();
    Grade(item, 3);
    const Snapshot graded = Take();
    ScreenState = LearnQuestion;
    platform::SetFileFault(platform::FileFault::Write, 1);
    UndoLastGrade();
    platform::ClearFileFault();
    EXPECT_TRUE(screen.Saw("message MainWindow Error: Error while storing the item!")) << screen.Log();
    ExpectSame(graded, Take());
    ASSERT_TRUE(CanUndoGrade());
    UndoLastGrade();
    ExpectSame(before, Take());
}

// In the window a grade's sync runs behind it; when that sync fails, the
// store puts the item back, and the undo, which waits for it, takes nothing
// back on top of that.
TEST_F(UndoGradeTest, AGradeWhoseDeferredSyncFailedIsNotTakenBackTwice) {
    const uint16_t item = Add(Pending);
    Recount();
    DeferStoreSyncs(true);
    platform::SetFileFault(platform::FileFault::Sync, 1);
    Grade(item, 4);
    ScreenState = LearnQuestion;
    UndoLastGrade();
    platform::ClearFileFault();
    DeferStoreSyncs(false);
    EXPECT_TRUE(screen.Saw("message MainWindow Error: Error while storing the item!")) << screen.Log();
    EXPECT_EQ(Pending, Db.ItemTable[item].State);
    EXPECT_EQ(Pending, StoredHeader(item).State);
    ExpectCountersExact();
    EXPECT_FALSE(CanUndoGrade());
}

// The undo is as durable as the grade: after a kill right after it, the
// rebuilt table holds the item as before the grade.
TEST_F(UndoGradeTest, AKillAfterTheUndoRebuildsTheUngradedItem) {
    Add(Pending);
    const uint16_t item = Add(Pending);
    Recount();
    const ItemRecord before = Db.ItemTable[item];
    const ElementHeader header = StoredHeader(item);
    Grade(item, 5);
    ScreenState = LearnQuestion;
    UndoLastGrade();
    DropDatabase();
    ASSERT_TRUE(OpenDatabaseFiles(folder.Path("deck")));
    ASSERT_FALSE(LoadIndex());  // marked stale by the grade: rebuilt from the element file
    ASSERT_TRUE(RebuildIndex());
    EXPECT_EQ(before.State, Db.ItemTable[item].State);
    EXPECT_EQ(before.Interval, Db.ItemTable[item].Interval);
    EXPECT_EQ(before.LastRepetition, Db.ItemTable[item].LastRepetition);
    const ElementHeader rebuilt = StoredHeader(item);
    EXPECT_EQ(header.AFactor, rebuilt.AFactor);
    EXPECT_EQ(header.Repetitions, rebuilt.Repetitions);
    EXPECT_EQ(header.Lapses, rebuilt.Lapses);
}

}  // namespace
}  // namespace remnexa::testing
