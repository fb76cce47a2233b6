// The review log reader: which lines count, and the undo rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "learning/review_log_reader.h"
#include "platform/fault_injection.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

// A line as the program writes it, with the learning data before and after.
std::string GradeLine(int day, int grade, int element = 0, int ordinal = 0, bool undo = false) {
    return "{\"time\":\"2026-12-22T15:20:05+01:00\",\"day\":" + std::to_string(day) +
           ",\"ordinal\":" + std::to_string(ordinal) + ",\"element\":" + std::to_string(element) +
           ",\"grade\":" + std::to_string(grade) + (undo ? ",\"undo\":true" : "") +
           ",\"before\":{\"state\":\"Pending\",\"interval\":0,\"last\":0,\"afactor\":2500,\"repetitions\":0,"
           "\"lapses\":0},\"after\":{\"state\":\"Memorized\",\"interval\":4,\"last\":9487,\"afactor\":2600,"
           "\"repetitions\":1,\"lapses\":0}}\n";
}

std::string UndoLine(int day, int grade, int element = 0, int ordinal = 0) {
    return GradeLine(day, grade, element, ordinal, true);
}

TEST(ReviewLogLineTest, TakesCompleteObjectsWithADayAndAGradeOnly) {
    struct Case {
        const char* line;
        bool taken;
    };
    const Case cases[] = {
        {R"({"day":9487,"grade":4})", true},
        {R"(  {"grade":0 , "day":1}  )", true},
        {R"({"day":65535,"grade":5,"extra":[1,{"a":null},"x\"y\\z\u00e9"],"undo":false})", true},
        {R"({"day":9487})", false},                     // no grade
        {R"({"grade":3})", false},                      // no day
        {R"({"day":0,"grade":3})", false},              // no day number
        {R"({"day":65536,"grade":3})", false},          // beyond the last day
        {R"({"day":9487,"grade":6})", false},           // no grade has that value
        {R"({"day":9487,"grade":-1})", false},
        {R"({"day":9487.5,"grade":3})", false},         // not a whole number
        {R"({"day":"9487","grade":3})", false},         // a string is no number
        {R"({"day":9487,"grade":3)", false},            // torn: no closing brace
        {R"({"day":9487,"grade":3,"before":{"state":"Pen)", false},  // torn inside a string
        {R"({"day":9487,"grade":3}})", false},          // something after the object
        {R"({"day":9487,"grade":3}{"day":9488,"grade":3})", false},  // two objects run together
        {R"({"day":9487,,"grade":3})", false},
        {R"({"day":09487,"grade":3})", false},          // a leading zero is no JSON number
        {"{\"day\":9487,\"grade\":3,\"t\":\"a\tb\"}", false},  // a raw tab inside a string
        {R"({"day":9487,"grade":3,"t":"\x"})", false},   // an unknown escape
        {R"([{"day":9487,"grade":3}])", false},          // not an object
        {"", false},
        {"\xff\xfe{", false},
    };
    for (const Case& c : cases) {
        ReviewLogLine parsed;
        EXPECT_EQ(c.taken, ParseReviewLogLine(c.line, parsed)) << c.line;
    }
}

TEST(ReviewLogLineTest, ReadsTheFieldsAndLetsALaterDuplicateWin) {
    ReviewLogLine parsed;
    const std::string line = GradeLine(9487, 4, 345, 12);
    ASSERT_TRUE(ParseReviewLogLine(line.substr(0, line.size() - 1), parsed));
    EXPECT_EQ(9487, parsed.Day);
    EXPECT_EQ(4, parsed.Grade);
    EXPECT_EQ(345, parsed.Element);
    EXPECT_EQ(12, parsed.Ordinal);
    EXPECT_FALSE(parsed.Undo);
    ASSERT_TRUE(ParseReviewLogLine(R"({"day":2,"grade":1,"undo":true,"day":3})", parsed));
    EXPECT_EQ(3, parsed.Day);
    EXPECT_TRUE(parsed.Undo);
    EXPECT_EQ(-1, parsed.Element);
    EXPECT_EQ(-1, parsed.Ordinal);
}

TEST(ReviewLogLineTest, RefusesNestingTooDeepWithoutRunningOutOfStack) {
    const std::string deep = "{\"day\":1,\"grade\":1,\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    ReviewLogLine parsed;
    EXPECT_FALSE(ParseReviewLogLine(deep, parsed));
    const std::string fine = "{\"day\":1,\"grade\":1,\"x\":[[[[{\"a\":[1]}]]]]}";
    EXPECT_TRUE(ParseReviewLogLine(fine, parsed));
}

struct ReviewLogReaderTest : ::testing::Test {
    TempFolder folder;
    std::string path = folder.Path("deck.rlog");

    ReviewLog Read(const std::string& bytes) {
        WriteBytes(path, bytes);
        return ReadReviewLog(path);
    }
};

TEST_F(ReviewLogReaderTest, AMissingLogIsEmptyAndNotFound) {
    const ReviewLog log = ReadReviewLog(path);
    EXPECT_FALSE(log.Found);
    EXPECT_TRUE(log.Reviews.empty());
    EXPECT_EQ(0, log.Lines);
}

TEST_F(ReviewLogReaderTest, SkipsDamagedLinesAndATornLastLine) {
    const std::string crlf = GradeLine(101, 2);
    const std::string torn = GradeLine(102, 5);
    const ReviewLog log = Read(GradeLine(100, 4) + "garbage\n" + "\n" + crlf.substr(0, crlf.size() - 1) + "\r\n" +
                               torn.substr(0, torn.size() - 1));
    EXPECT_TRUE(log.Found);
    EXPECT_EQ(5, log.Lines);
    EXPECT_EQ(3, log.Skipped);  // the garbage, the empty line and the line without its line feed
    ASSERT_EQ(2u, log.Reviews.size());  // a CR before the line feed is white space
    EXPECT_EQ(100, log.Reviews[0].Day);
    EXPECT_EQ(101, log.Reviews[1].Day);
    EXPECT_EQ(2, log.Reviews[1].Grade);
}

TEST_F(ReviewLogReaderTest, AnUndoTakesBackTheLatestGradeOfItsItemNotTakenBackYet) {
    const ReviewLog log = Read(GradeLine(100, 1, 0, 7) +    // item 7, no ElementId
                               GradeLine(100, 4, 0, 8) +    // item 8
                               GradeLine(101, 2, 0, 7) +    // item 7 again
                               GradeLine(101, 5, 345, 9) +  // item 9 with ElementId 345
                               UndoLine(101, 2, 0, 7) +     // takes back day 101's grade of item 7
                               UndoLine(101, 1, 0, 7) +     // then day 100's
                               UndoLine(101, 1, 0, 7) +     // nothing of item 7 is left
                               UndoLine(101, 3, 0, 99));    // an item never graded
    EXPECT_EQ(2, log.Undone);
    EXPECT_EQ(0, log.Skipped);
    ASSERT_EQ(2u, log.Reviews.size());
    EXPECT_EQ(4, log.Reviews[0].Grade);
    EXPECT_EQ(5, log.Reviews[1].Grade);
}

// Random runs of grades and undos of three items give what taking back the
// latest open grade of the item at each undo, going forwards, gives.
TEST_F(ReviewLogReaderTest, UndosMatchTheirGradesAsAStackWould) {
    uint32_t state = 12345;
    const auto next = [&state](uint32_t range) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    };
    for (int run = 0; run < 50; ++run) {
        std::string bytes;
        std::vector<std::vector<int>> open(3);  // per item: the grades (as their day) not taken back
        std::vector<bool> kept;
        for (int k = 0; k < 60; ++k) {
            const int item = static_cast<int>(next(3));
            if (next(3) == 0) {
                bytes += UndoLine(100, 3, 0, item);
                if (!open[item].empty()) {
                    kept[static_cast<size_t>(open[item].back())] = false;
                    open[item].pop_back();
                }
            } else {
                open[item].push_back(static_cast<int>(kept.size()));
                bytes += GradeLine(static_cast<int>(1000 + kept.size()), 3, 0, item);
                kept.push_back(true);
            }
        }
        std::vector<int> expected;
        for (size_t g = 0; g < kept.size(); ++g)
            if (kept[g]) expected.push_back(static_cast<int>(1000 + g));
        std::vector<int> days;
        for (const Review& review : Read(bytes).Reviews) days.push_back(review.Day);
        EXPECT_EQ(expected, days) << "run " << run;
    }
}

TEST_F(ReviewLogReaderTest, AnUndoBeforeItsGradeTakesNothingBack) {
    const ReviewLog log = Read(UndoLine(100, 3, 5, 1) + GradeLine(100, 3, 5, 1));
    EXPECT_EQ(0, log.Undone);
    EXPECT_EQ(1u, log.Reviews.size());
}

TEST_F(ReviewLogReaderTest, LinesAcrossChunksAndAnOverlongLine) {
    std::string bytes;
    for (int i = 0; i < 2000; ++i) bytes += GradeLine(100 + i % 7, i % 6, 0, i);  // well over 64 KiB
    bytes += "{\"day\":1,\"grade\":1,\"x\":\"" + std::string(MaxReviewLogLine, 'x') + "\"}\n";
    bytes += GradeLine(200, 3);
    const ReviewLog log = Read(bytes);
    EXPECT_EQ(2002, log.Lines);
    EXPECT_EQ(1, log.Skipped);
    ASSERT_EQ(2001u, log.Reviews.size());
    EXPECT_EQ(200, log.Reviews.back().Day);
}

TEST_F(ReviewLogReaderTest, AFailedReadKeepsWhatCameBeforeIt) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += GradeLine(100, 3, 0, i);
    WriteBytes(path, bytes);
    platform::SetFileFault(platform::FileFault::Read, 2);
    const ReviewLog log = ReadReviewLog(path);
    platform::ClearFileFault();
    EXPECT_TRUE(log.Found);
    EXPECT_TRUE(log.ReadFailed);
    EXPECT_GT(log.Reviews.size(), 0u);
    EXPECT_LT(log.Reviews.size(), 1000u);
}

TEST_F(ReviewLogReaderTest, AFolderInPlaceOfTheLogReadsAsNoLog) {
    ASSERT_EQ(0, system(("mkdir -p '" + path + "'").c_str()));
    const ReviewLog log = ReadReviewLog(path);
    EXPECT_TRUE(log.Reviews.empty());
    EXPECT_TRUE(log.ReadFailed || !log.Found);
}

}  // namespace
}  // namespace remnexa::testing
