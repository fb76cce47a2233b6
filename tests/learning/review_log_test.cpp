// The review log beside the database: one whole, synced line per grade and
// per undo; a log that cannot be written never stops a grade and is told
// once per open.
#include "learning/review_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/open_commands.h"
#include "exchange/import_export.h"
#include "tests/learning/learning_fixture.h"
#include "learning/undo_grade.h"
#include "platform/clock.h"
#include "platform/crash_simulation.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "tests/support/small_disk.h"

namespace remnexa::testing {
namespace {

constexpr const char* LogWarning = "message MainWindow Warning: The review log ";

struct ReviewLogTest : LearningTest {
    std::string logPath;
    void SetUp() override {
        LearningTest::SetUp();
        ForgetGrades();
        logPath = folder.Path("deck.rlog");
    }
    void Grade(uint16_t item, uint8_t grade) {
        Show(item, LearnGrade);
        screen.failOnUnscripted = false;
        GradeCurrentItem(grade);
        screen.failOnUnscripted = true;
    }
    // An item with ElementId 345 and some history, due today.
    uint16_t AddDueWithId() {
        const uint16_t item = Add(Memorized, 6, static_cast<uint16_t>(today - 6));
        Db.CurrentItem = item;
        LoadElement(static_cast<int16_t>(item));
        SplitElementId(345, Db.CurrentElement.Header.ElementIdLow, Db.CurrentElement.Header.ElementIdHigh);
        Db.CurrentElement.Header.AFactor = 2360;
        Db.CurrentElement.Header.Repetitions = 2;
        Db.CurrentElement.Header.Lapses = 1;
        EXPECT_TRUE(StoreElement(static_cast<int16_t>(item)));
        return item;
    }
};

TEST_F(ReviewLogTest, AGradeAndItsUndoEachWriteOneLine) {
    Add(Pending);
    const uint16_t item = AddDueWithId();
    Recount();
    Grade(item, 4);
    ScreenState = LearnQuestion;
    UndoLastGrade();
    const std::string time = platform::LocalTimeWithOffset();
    const std::string day = std::to_string(today), last = std::to_string(today - 6);
    const std::string before =
        R"({"state":"ToRepeat","interval":6,"last":)" + last + R"(,"afactor":2360,"repetitions":2,"lapses":1})";
    const std::string after =
        R"({"state":"Memorized","interval":14,"last":)" + day + R"(,"afactor":2360,"repetitions":3,"lapses":1})";
    const std::string head = R"({"time":")" + time + R"(","day":)" + day + R"(,"ordinal":1,"element":345,"grade":4,)";
    EXPECT_EQ(head + R"("before":)" + before + R"(,"after":)" + after + "}\n" + head + R"("undo":true,"before":)" +
                  after + R"(,"after":)" + before + "}\n",
              ReadBytes(logPath));
}

// Failures and the drill: a grade in the drill logs its state before and
// after; a grade refused by the store logs nothing.
TEST_F(ReviewLogTest, DrillGradesAreLoggedAndRefusedGradesAreNot) {
    const uint16_t item = Add(Pending);
    Recount();
    Grade(item, 0);
    Grade(item, 5);
    const std::string log = ReadBytes(logPath);
    EXPECT_NE(std::string::npos, log.find(R"("grade":0,"before":{"state":"Pending")")) << log;
    EXPECT_NE(std::string::npos, log.find(R"("grade":5,"before":{"state":"Drill","interval":1,)")) << log;
    EXPECT_NE(std::string::npos, log.find(R"("after":{"state":"Memorized","interval":1,)")) << log;
}

// A torn line left by a crash stays a line of its own: the next line is whole.
TEST_F(ReviewLogTest, ATornLastLineIsClosedBeforeTheNextLine) {
    const uint16_t item = Add(Pending);
    Recount();
    WriteBytes(logPath, "{\"time\":\"2026-12-21T10:00:00+00:00\",\"da");
    Grade(item, 3);
    const std::string log = ReadBytes(logPath);
    ASSERT_TRUE(log.starts_with("{\"time\":\"2026-12-21T10:00:00+00:00\",\"da\n{\"time\":")) << log;
    EXPECT_EQ('\n', log.back());
    EXPECT_EQ(2, std::count(log.begin(), log.end(), '\n'));
}

// A log that cannot be written (a folder in its place) never stops learning:
// the grades are stored, the user is told once per open.
TEST_F(ReviewLogTest, AnUnwritableLogIsToldOncePerOpenAndTheGradesStand) {
    std::filesystem::create_directory(logPath);
    const uint16_t first = Add(Pending);
    const uint16_t second = Add(Pending);
    Recount();
    Grade(first, 4);
    Grade(second, 5);
    EXPECT_EQ(1, screen.Count(LogWarning)) << screen.Log();
    EXPECT_EQ(Memorized, StoredHeader(first).State);
    EXPECT_EQ(Memorized, StoredHeader(second).State);
    ScreenState = LearnQuestion;
    UndoLastGrade();  // an undo goes through as well
    EXPECT_EQ(Pending, StoredHeader(second).State);
    EXPECT_EQ(1, screen.Count(LogWarning));

    DropDatabase();
    ASSERT_TRUE(OpenDatabaseFiles(folder.Path("deck")));
    ASSERT_TRUE(RebuildIndex());
    Recount();
    Grade(second, 4);
    EXPECT_EQ(2, screen.Count(LogWarning)) << screen.Log();
}

// The log is synced with the grade: a power cut right after the grade keeps
// its line (the crash image drops everything not synced).
TEST_F(ReviewLogTest, TheLineIsOnTheDiskWhenTheGradeIsDone) {
    const uint16_t item = Add(Pending);
    Recount();
    Show(item, LearnGrade);
    platform::StartCrashSimulation(0);
    screen.failOnUnscripted = false;
    GradeCurrentItem(5);
    platform::StopCrashSimulation();
    const auto image = platform::CrashImage(platform::CrashMode::DropUnsynced);
    const auto log = image.find(logPath);
    ASSERT_NE(log, image.end());
    ASSERT_TRUE(log->second.has_value());
    EXPECT_EQ(ReadBytes(logPath), *log->second);
    EXPECT_NE(std::string::npos, log->second->find("\"grade\":5"));
}

// A full disk takes the log's line but not the grade, which is rewritten in
// place: the grade is stored, the log keeps no part of the line.
TEST_F(ReviewLogTest, AFullDiskForTheLogDoesNotStopTheGrade) {
    const std::string disk = folder.Path("disk");
    const remnexa::testing::SmallDisk smallDisk(disk, "64k");
    if (!smallDisk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here";
    DropDatabase();
    ASSERT_TRUE(OpenDatabaseFiles(disk + "/deck"));
    for (int i = 0; i < 30; ++i) Add(Pending);
    Recount();
    Grade(0, 4);  // the log exists, with one line
    ASSERT_FALSE(ReadBytes(disk + "/deck.rlog").empty());
    {
        std::ofstream filler(disk + "/filler", std::ios::binary);
        const std::string block(512, 'x');
        while (filler.write(block.data(), block.size())) {
        }
    }
    // The lines fill the log's last page; the one after fails.
    uint16_t item = 1;
    for (; item < 30 && screen.Count(LogWarning) == 0; ++item) {
        Grade(item, 4);
        EXPECT_EQ(Memorized, StoredHeader(item).State) << item;
    }
    ASSERT_EQ(1, screen.Count(LogWarning)) << screen.Log();
    Grade(item, 4);
    EXPECT_EQ(Memorized, StoredHeader(item).State);
    EXPECT_EQ(1, screen.Count(LogWarning));
    // Whole lines only: those of the grades before the disk was full.
    const std::string log = ReadBytes(disk + "/deck.rlog");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ('\n', log.back());
    EXPECT_EQ(item - 1, std::count(log.begin(), log.end(), '\n'));
    for (size_t start = 0; start < log.size(); start = log.find('\n', start) + 1) {
        const std::string line = log.substr(start, log.find('\n', start) - start);
        EXPECT_TRUE(line.starts_with("{\"time\":") && line.ends_with("}}")) << line;
    }
}

// "New..." over an old database of the same name: its log goes with it.
TEST_F(ReviewLogTest, ANewDatabaseOfTheSameNameStartsWithoutTheOldLog) {
    const uint16_t item = Add(Pending);
    Recount();
    Grade(item, 4);
    ASSERT_TRUE(std::filesystem::exists(logPath));
    DropDatabase();
    DatabasePath = folder.Path("deck");
    screen.ScriptYesNo(true, "Overwrite old data files?\r\n" + folder.Path("deck") + ".rdb");
    screen.failOnUnscripted = false;
    CreateDatabase();
    EXPECT_TRUE(Db.DatabaseOpen);
    EXPECT_FALSE(std::filesystem::exists(logPath));
    CloseDatabase();
}

// An import into a new database that replaces the old one drops its log; an
// import appended to it keeps the log, which no import reads or writes.
TEST_F(ReviewLogTest, AnImportThatReplacesTheDatabaseDropsItsLog) {
    const uint16_t item = Add(Pending);
    Recount();
    Grade(item, 4);
    DropDatabase();
    const std::string log = ReadBytes(logPath);
    ASSERT_FALSE(log.empty());
    WriteBytes(folder.Path("words.txt"), "Q: one\nA: 1\n");
    DatabasePath = folder.Path("deck");
    ASSERT_TRUE(OpenDatabase(DatabasePath, DatabaseOpenMode::ReadWrite));
    ASSERT_TRUE(ImportDatabase(ExchangeFormat::QaText, true, folder.Path("words.txt")));
    CloseDatabase();
    EXPECT_EQ(log, ReadBytes(logPath));
    DatabasePath = folder.Path("deck");
    ASSERT_TRUE(ImportDatabase(ExchangeFormat::QaText, false, folder.Path("words.txt")));
    EXPECT_FALSE(std::filesystem::exists(logPath));
}

}  // namespace
}  // namespace remnexa::testing
