// The texts of the statistics area and the item block.
#include <gtest/gtest.h>

#include "learning/leeches.h"
#include "learning/statistics.h"
#include "tests/learning/learning_fixture.h"

namespace remnexa::testing {
namespace {

using StatisticsTest = LearningTest;

TEST_F(StatisticsTest, ToRepeatShowsBothCountsOnlyWhenTheyFit) {
    // A pair is joined while it takes at most five characters: "100+9" has five and stays,
    // "100+10" would have six and shrinks to "100". When the joined form is too long and the first
    // count is zero, the drill count stands alone, so {0, 1000} gives "1000" and not "0".
    const struct { int t, d; const char* text; } cases[] = {
        {99, 99, "99+99"}, {100, 9, "100+9"}, {100, 10, "100"}, {5, 100, "5+100"},
        {50, 500, "50"},   {0, 1000, "1000"}, {1000, 0, "1000"}, {0, 0, "0+0"},
    };
    for (const auto& c : cases) {
        // The counts are set straight in Db with no items behind them, so large values need no
        // large database.
        Db.ToRepeatCount = static_cast<uint16_t>(c.t);
        Db.DrillCount = static_cast<uint16_t>(c.d);
        EXPECT_EQ(c.text, ComputeStatisticsTexts().ToRepeat) << c.t << " " << c.d;
    }
}

TEST_F(StatisticsTest, SummaryLinesForNoneOneAndManyItems) {
    StatisticsTexts texts = ComputeStatisticsTexts();
    EXPECT_EQ("deck", texts.SummaryLine1);
    // A database without items has a word of its own here, while the two counts below still read
    // "0".
    EXPECT_EQ("Empty", texts.SummaryLine2);
    EXPECT_EQ("0", texts.Memorized);
    EXPECT_EQ("0", texts.Pending);
    Add(Pending);
    EXPECT_EQ("1 item", ComputeStatisticsTexts().SummaryLine2);
    // Repeated today with an interval of 10 days, the item is not due, so the recount leaves it
    // Memorized instead of moving it to ToRepeat.
    Add(Memorized, 10, today);
    Add(Dismissed);
    Recount();
    texts = ComputeStatisticsTexts();
    EXPECT_EQ("3 items", texts.SummaryLine2);
    // The dismissed item is part of the total of three but of neither count: one Memorized and one
    // Pending remain.
    EXPECT_EQ("1", texts.Memorized);
    EXPECT_EQ("1", texts.Pending);
}

TEST_F(StatisticsTest, ItemLinesFollowTheCurrentItem) {
    // Last repeated yesterday with an interval of one day, the item falls due today; the date
    // lines below rest on this.
    Add(ToRepeat, 1, static_cast<uint16_t>(today - 1));
    Add(Pending);
    Recount();
    Show(0, LearnQuestion);
    Db.CurrentElement.Header.ElementIdHigh = 1;
    Db.CurrentElement.Header.ElementIdLow = 4465;
    Db.CurrentElement.Header.Repetitions = 3;
    StatisticsTexts texts = ComputeStatisticsTexts();
    EXPECT_EQ("Elem. ID:", texts.ItemLabel0);
    EXPECT_EQ("70000", texts.ItemValues[0]);
    // An item waiting for its repetition is still called Memorized in the block.
    EXPECT_EQ("Memorized", texts.ItemValues[1]);
    EXPECT_EQ(ShortDateText(static_cast<DayNumber>(today - 1)), texts.ItemValues[2]);
    EXPECT_EQ("1 day", texts.ItemValues[3]);
    // The next date is yesterday plus one day, and the 3 in brackets is the Repetitions value set
    // in the loaded header.
    EXPECT_EQ(ShortDateText(today) + " (3)", texts.ItemValues[4]);

    // A pending item is named by its place in the table, counted from one, so index 1 reads "2";
    // having no repetition yet, it shows None for both dates and the interval.
    Show(1, LearnQuestion);
    texts = ComputeStatisticsTexts();
    EXPECT_EQ("Number:", texts.ItemLabel0);
    EXPECT_EQ("2", texts.ItemValues[0]);
    EXPECT_EQ("Pending", texts.ItemValues[1]);
    EXPECT_EQ("None", texts.ItemValues[2]);
    EXPECT_EQ("None", texts.ItemValues[3]);
    EXPECT_EQ("None", texts.ItemValues[4]);
}

TEST_F(StatisticsTest, IdleBlanksTheItemLinesAndKeepsTheLabel) {
    Add(Pending);
    Show(0, Idle);
    const StatisticsTexts texts = ComputeStatisticsTexts();
    EXPECT_EQ("1 item", texts.SummaryLine2);
    // The label comes back empty while the values are one space each, so the two must not be
    // compared or drawn alike.
    EXPECT_EQ("", texts.ItemLabel0);
    for (const std::string& value : texts.ItemValues) EXPECT_EQ(" ", value);
}

TEST_F(StatisticsTest, NothingIsWrittenUnlessTheAreaIsShown) {
    for (uint8_t ratio = 1; ratio <= 5; ++ratio) {
        Ratio = ratio;
        RefreshStatistics();
    }
    // The changes are counted over the whole loop, so one write at any of the five ratios would
    // fail here.
    EXPECT_EQ(0, screen.CountChanged(StatisticsChanged));
    Ratio = 0;
    RefreshStatistics();
    EXPECT_EQ(1, screen.CountChanged(StatisticsChanged));
    DropDatabase();
    RefreshStatistics();
    // With the database gone the refresh still writes, replacing the old texts with a space.
    EXPECT_EQ(" ", screen.statistics.SummaryLine1);
    EXPECT_EQ(" ", screen.statistics.ToRepeat);
}

// The item information says when the item is a leech; the threshold is the
// registry store's.
TEST_F(StatisticsTest, ALeechSaysSo) {
    // The text starts at the threshold itself: 7 of 8 stays silent, 8 of 8 speaks. 255 is the
    // largest count the uint8_t field can hold, and a single lapse takes the singular.
    const struct { int lapses, threshold; const char* text; } cases[] = {
        {0, 8, ""}, {7, 8, ""}, {8, 8, "Leech: failed 8 times"}, {255, 8, "Leech: failed 255 times"},
        {1, 1, "Leech: failed 1 time"}, {3, 4, ""},
    };
    Show(Add(Memorized, 5, today), Editing);
    for (const auto& c : cases) {
        ASSERT_TRUE(SetLeechThreshold(c.threshold));
        // Only the loaded header is changed; nothing needs storing, as the text is computed from
        // the current element.
        Db.CurrentElement.Header.Lapses = static_cast<uint8_t>(c.lapses);
        EXPECT_EQ(c.text, ComputeStatisticsTexts().ItemLeech) << c.lapses << " " << c.threshold;
    }
    ScreenState = Idle;
    EXPECT_EQ("", ComputeStatisticsTexts().ItemLeech);
}

}  // namespace
}  // namespace remnexa::testing
