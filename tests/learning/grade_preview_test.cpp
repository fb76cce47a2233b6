#include "learning/grade_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "learning/scheduler.h"
#include "tests/learning/learning_fixture.h"

namespace remnexa::testing {
namespace {

struct PreviewCase {
    const char* name;
    uint8_t state;
    uint16_t interval;
    int daysAgo;  // LastRepetition = today - daysAgo; a negative value gives 0
    uint16_t aFactor;
    uint8_t repetitions;
    uint8_t lapses;
};

const PreviewCase Cases[] = {
    {"new", Pending, 0, -1, 2500, 0, 0},
    {"due on time", ToRepeat, 6, 6, 2500, 1, 0},
    {"due late", ToRepeat, 15, 40, 2360, 3, 1},
    {"due early", ToRepeat, 15, 3, 2500, 2, 0},
    {"due without a date", ToRepeat, 0, -1, 2500, 1, 0},
    {"lowest AFactor", ToRepeat, 1, 1, 1300, 4, 6},
    {"highest AFactor", ToRepeat, 3, 3, 65535, 2, 0},
    {"interval near 65535", ToRepeat, 40000, 9000, 2500, 9, 0},
    {"every field at its top", ToRepeat, 65535, 0, 65535, 255, 255},
    {"drill", Drill, 2, 1, 1960, 1, 254},
    {"drill from days ago", Drill, 1, 3, 1700, 1, 1},
    {"memorized, not due", Memorized, 30, 2, 2500, 2, 0},
    {"dismissed", Dismissed, 0, -1, 2500, 0, 0},
};

struct GradePreviewTest : LearningTest {
    // One item per case and grade, each graded once.
    uint16_t AddCase(const PreviewCase& c) {
        const auto last = static_cast<uint16_t>(c.daysAgo < 0 ? 0 : today - c.daysAgo);
        const uint16_t item = Add(c.state, c.interval, last);
        ElementHeader& header = Db.CurrentElement.Header;
        header.AFactor = c.aFactor;
        header.Repetitions = c.repetitions;
        header.Lapses = c.lapses;
        EXPECT_TRUE(StoreElement(static_cast<int16_t>(item)));
        return item;
    }
};

// The preview of every grade is what that grade then stores, through the
// grade command of Learn mode, for items in every learning state.
TEST_F(GradePreviewTest, EveryGradeDoesWhatItsPreviewSays) {
    std::vector<uint16_t> items;
    for (const PreviewCase& c : Cases)
        for (uint8_t grade = 0; grade <= 5; ++grade) items.push_back(AddCase(c));
    Recount();
    screen.failOnUnscripted = false;  // questions about what comes next are answered No
    size_t k = 0;
    for (const PreviewCase& c : Cases) {
        for (uint8_t grade = 0; grade <= 5; ++grade) {
            const uint16_t item = items[k++];
            SCOPED_TRACE(std::string(c.name) + ", grade " + std::to_string(grade));
            Show(item, LearnGrade);
            const ItemRecord before = Db.ItemTable[item];
            const ElementHeader headerBefore = Db.CurrentElement.Header;
            const GradePreview preview = PreviewGrade(grade, today);
            GradeCurrentItem(grade);
            const ItemRecord& after = Db.ItemTable[item];
            const ElementHeader stored = StoredHeader(item);
            EXPECT_EQ(after.State, stored.State);
            EXPECT_EQ(after.Interval, stored.Interval);
            EXPECT_EQ(after.LastRepetition, stored.LastRepetition);
            switch (preview.Result) {
                case GradePreview::Unchanged:
                    EXPECT_EQ(before.State, after.State);
                    EXPECT_EQ(before.Interval, after.Interval);
                    EXPECT_EQ(before.LastRepetition, after.LastRepetition);
                    EXPECT_EQ(headerBefore.AFactor, stored.AFactor);
                    EXPECT_EQ(headerBefore.Lapses, stored.Lapses);
                    break;
                case GradePreview::DrilledToday:
                    EXPECT_EQ(Drill, after.State);
                    break;
                case GradePreview::Scheduled: {
                    EXPECT_EQ(Memorized, after.State);
                    const uint32_t next = uint32_t(after.LastRepetition) + after.Interval;
                    EXPECT_EQ(next, preview.NextRepetition);
                    EXPECT_EQ(next > today ? next - today : 0, preview.Days);
                    break;
                }
            }
            // What a grade of each state must give, whatever the preview says.
            const bool learnt = c.state == Pending || c.state == ToRepeat;
            if (c.state == Drill)
                EXPECT_EQ(grade >= 4 ? GradePreview::Scheduled : GradePreview::DrilledToday, preview.Result);
            else if (learnt)
                EXPECT_EQ(grade >= 3 ? GradePreview::Scheduled : GradePreview::DrilledToday, preview.Result);
            else
                EXPECT_EQ(GradePreview::Unchanged, preview.Result);
        }
    }
}

// A few previews in figures: the first intervals, a grown one, the drill's
// kept interval and an interval that runs past the last DayNumber.
TEST_F(GradePreviewTest, PreviewsInDays) {
    struct Figure {
        PreviewCase item;
        uint8_t grade;
        uint32_t days;
    };
    const Figure figures[] = {
        {Cases[0], 5, 6}, {Cases[0], 4, 5}, {Cases[0], 3, 4}, {Cases[1], 4, 15},
        {Cases[2], 4, 94},  // 40 days late at 2.36: grows from the elapsed time
        {Cases[9], 4, 1},   // the drill keeps its interval of 2 from yesterday
        {Cases[10], 5, 0},  // ... and one given days ago is due at once
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(std::string(f.item.name) + ", grade " + std::to_string(f.grade));
        Show(AddCase(f.item), LearnGrade);
        const GradePreview preview = PreviewGrade(f.grade, today);
        EXPECT_EQ(GradePreview::Scheduled, preview.Result);
        EXPECT_EQ(f.days, preview.Days);
    }
    Show(AddCase(Cases[7]), LearnGrade);
    const GradePreview far = PreviewGrade(5, today);
    EXPECT_EQ(uint32_t(today) + 65535, far.NextRepetition);
    EXPECT_GT(far.NextRepetition, 65535u);
}

}  // namespace
}  // namespace remnexa::testing
