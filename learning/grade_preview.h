// What each grade would do to the current item, for the grade buttons: the
// same computation the grade runs (GradedLearningData), without changing
// anything.
#pragma once

#include <cstdint>

#include "learning/day_numbers.h"

namespace remnexa {

struct GradePreview {
    enum Outcome : uint8_t {
        Unchanged,  // the grade changes nothing (the item is neither new, due nor in the drill)
        DrilledToday,  // the item goes to (or stays in) today's drill
        Scheduled,  // the item is memorized until NextRepetition
    };
    Outcome Result = Unchanged;
    // LastRepetition + Interval after the grade, in 32 bits: above 65535 it is
    // past every DayNumber and the item never falls due.
    uint32_t NextRepetition = 0;
    // Days from today to NextRepetition, 0 when it is today or earlier.
    uint32_t Days = 0;
};

// The preview of `grade` (0..5) for ItemTable[CurrentItem] and
// CurrentElement.Header on `today`; Unchanged when no database is open or
// there is no current item.
GradePreview PreviewGrade(uint8_t grade, DayNumber today);

}  // namespace remnexa
