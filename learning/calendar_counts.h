// The counts of the repetitions calendar: how many items fall due on each
// day of a month grid. The shell paints them.
#pragma once

#include "learning/day_numbers.h"
#include "store/records.h"

namespace remnexa {

inline constexpr int CalendarCells = 37;  // six rows of seven, Monday first; the sixth row has two

// The DayNumber shown in cell k (0-based) of the grid of the month holding
// `month`: day 1 sits in the cell of its weekday in the first row. May be 0
// or less for cells before the first day of 1980.
long CalendarCellDay(DayNumber month, int cell);

// The day an item falls due, as the calendar counts it: LastRepetition +
// Interval without 16-bit wrap (so it may lie beyond day 65535), whatever the
// state; 0 when Interval is 0 (the item has no next repetition).
inline long NextRepetitionDay(const ItemRecord& record) {
    return record.Interval == 0 ? 0 : static_cast<long>(record.LastRepetition) + record.Interval;
}

// For the month holding `month` (any of its days), counts[k] = the number of
// items whose Interval is not 0 and whose LastRepetition + Interval (without
// 16-bit wrap) is the day of cell k, whatever their state. Cells outside the
// month are counted too; the painter shows only the month's own days.
// One pass over the ItemTable.
void CalendarCounts(DayNumber month, int counts[CalendarCells]);

}  // namespace remnexa
