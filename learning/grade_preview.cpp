#include "learning/grade_preview.h"

#include "learning/scheduler.h"
#include "store/records.h"

namespace remnexa {

GradePreview PreviewGrade(uint8_t grade, DayNumber today) {
    const LearningData before = CurrentLearningData();
    GradePreview preview;
    if (before.State != Pending && before.State != ToRepeat && before.State != Drill) return preview;
    const LearningData after = GradedLearningData(before, grade, today);
    if (after.State == Drill) {
        preview.Result = GradePreview::DrilledToday;
        return preview;
    }
    preview.Result = GradePreview::Scheduled;
    preview.NextRepetition = uint32_t(after.LastRepetition) + uint32_t(after.Interval);
    preview.Days = preview.NextRepetition > today ? preview.NextRepetition - today : 0;
    return preview;
}

}  // namespace remnexa
