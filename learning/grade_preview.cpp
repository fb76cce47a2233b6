/*
 * Runs the grade's own computation on a copy of the current item's learning data and translates
 * the resulting state into an outcome, a day and a distance.
 */
#include "learning/grade_preview.h"

#include "learning/scheduler.h"
#include "store/database.h"

namespace remnexa {

GradePreview PreviewGrade(uint8_t grade, DayNumber today) {
    GradePreview preview;
    // As the grade itself: nothing without a current item.
    if (!Db.DatabaseOpen || Db.CurrentItem >= Db.Index.ItemCount || grade > HighestGrade) return preview;
    const LearningData before = CurrentLearningData();
    if (before.State != Pending && before.State != ToRepeat && before.State != Drill) return preview;
    const LearningData after = GradedLearningData(before, grade, today);
    if (after.State == Drill) {
        preview.Result = GradePreview::DrilledToday;
        return preview;
    }
    preview.Result = GradePreview::Scheduled;
    preview.NextRepetition = uint32_t(after.LastRepetition) + uint32_t(after.Interval);
    // The comparison guards the unsigned subtraction: with today 100 and a next repetition on day
    // 98, subtracting would wrap to a huge count instead of 0.
    preview.Days = preview.NextRepetition > today ? preview.NextRepetition - today : 0;
    return preview;
}

}  // namespace remnexa
