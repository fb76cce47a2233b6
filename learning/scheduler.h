// The scheduler: turns a grade of the current item into its new interval,
// AFactor, repetition and lapse counts, state and counters.
#pragma once

#include <cstdint>

namespace remnexa {

// Grades 0 to 2 are failures, 3 to 5 successes.
inline constexpr uint8_t LowestPassingGrade = 3;
inline constexpr uint8_t HighestGrade = 5;
// The labels of the grade buttons, by grade.
inline constexpr const char* GradeLabels[6] = {"Null", "Bad", "Fail", "Pass", "Good", "Bright"};

// Applies `grade` (0..5) to ItemTable[CurrentItem] and CurrentElement.Header,
// whose state is Pending or ToRepeat: sets LastRepetition to Today(), the new
// Interval, AFactor (at least 1300), Repetitions, Lapses and the state (Drill
// after a failure, Memorized after a success) in both records, and adjusts
// MemorizedCount, ToRepeatCount and DrillCount. Changes memory only.
// Returns true when the item was ToRepeat before the grade, false when Pending.
// Fields never wrap: Interval and AFactor stop at 65535, Repetitions and
// Lapses at 255, and a counter already at 0 stays at 0.
bool ScheduleItem(uint8_t grade);

}  // namespace remnexa
