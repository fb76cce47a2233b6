// The scheduler: turns a grade of the current item into its new interval,
// AFactor, repetition and lapse counts, state and counters.
#pragma once

#include <cstdint>

#include "learning/day_numbers.h"

namespace remnexa {

// Grades 0 to 2 are failures, 3 to 5 successes.
inline constexpr uint8_t LowestPassingGrade = 3;
inline constexpr uint8_t HighestGrade = 5;
// The labels of the grade buttons, by grade.
inline constexpr const char* GradeLabels[6] = {"Null", "Bad", "Fail", "Pass", "Good", "Bright"};

// The learning data a grade reads and writes: Interval and LastRepetition of
// the ItemRecord, AFactor, Repetitions and Lapses of the ElementHeader, and
// the state both records share.
struct LearningData {
    uint8_t State = 0;
    uint16_t Interval = 0;
    DayNumber LastRepetition = 0;
    uint16_t AFactor = 0;
    uint8_t Repetitions = 0;
    uint8_t Lapses = 0;
};

// What `grade` (0..5) makes of an item's learning data on `today`. A Pending
// or ToRepeat item follows the easiness-factor rule; a Drill item the drill
// rule (4 or 5 make it Memorized, a lower grade adds a lapse and keeps it in
// the drill; its interval and last repetition stay); any other state is left
// as it is. Pure: the grade itself and the grade buttons' preview both call it.
LearningData GradedLearningData(const LearningData& before, uint8_t grade, DayNumber today);

// The learning data of ItemTable[CurrentItem] and CurrentElement.Header.
LearningData CurrentLearningData();

// Applies `grade` (0..5) to ItemTable[CurrentItem] and CurrentElement.Header,
// whose state is Pending or ToRepeat: sets LastRepetition to Today(), the new
// Interval, AFactor (at least 1300), Repetitions, Lapses and the state (Drill
// after a failure, Memorized after a success) in both records, and adjusts
// MemorizedCount, ToRepeatCount and DrillCount. Changes memory only.
// Returns true when the item was ToRepeat before the grade, false when Pending.
// Fields never wrap: Interval and AFactor stop at 65535, Repetitions and
// Lapses at 255, and a counter already at 0 stays at 0.
bool ScheduleItem(uint8_t grade);

// The drill rule for ItemTable[CurrentItem], a Drill item: GradedLearningData
// with DrillCount one lower when the item leaves the drill. Memory only.
void DrillItem(uint8_t grade);

}  // namespace remnexa
