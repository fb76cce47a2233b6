// Calendar counts: one pass over the ItemTable, each due day dropped into
// its cell, which gives the same counts as comparing every cell with every item.
#include "learning/calendar_counts.h"

#include <algorithm>

#include "store/database.h"

namespace remnexa {

long CalendarCellDay(DayNumber month, int cell) {
    const DayNumber first = FirstDayOfMonth(month);
    return static_cast<long>(first) - DayOfWeek(first) + 1 + cell;
}

void CalendarCounts(DayNumber month, int counts[CalendarCells]) {
    std::fill(counts, counts + CalendarCells, 0);
    const long firstCellDay = CalendarCellDay(month, 0);
    const int itemCount = ClampedItemCount();
    for (int i = 0; i < itemCount; ++i) {
        const long due = NextRepetitionDay(Db.ItemTable[i]);
        if (due == 0) continue;
        const long cell = due - firstCellDay;
        if (cell >= 0 && cell < CalendarCells) ++counts[cell];
    }
}

}  // namespace remnexa
