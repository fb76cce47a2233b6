// DayNumbers: unsigned 16-bit day counts, day 1 = 1 January 1980, 0 = no date.
// Every year divisible by 4 is a leap year (so 2100 is one).
#pragma once

#include <cstdint>
#include <string>

namespace remnexa {

using DayNumber = uint16_t;

struct DateRecord {  // a calendar date: month 1..12, day 1..31
    uint16_t Year = 0, Month = 0, Day = 0;
};

extern const uint8_t MonthLengths[12];
extern const char* const MonthAbbreviations[12];

// The date of day d; day 0 gives 31 December 1979.
DateRecord DateFromDay(DayNumber d);
// A date before 1 January 1980, after 4 June 2159, or with an impossible
// month or day gives 0 ("no date").
DayNumber DayFromDate(const DateRecord& date);
DayNumber DayFromDate(int year, int month, int day);
DayNumber Today();
// Day 1 of the month that holds d; 1 for day 0, whose month begins before day 1.
DayNumber FirstDayOfMonth(DayNumber d);
// Day 1 of the month after / before the one that holds d. At either end of
// the span (June 2159, January 1980) the result is day 1 of d's own month.
DayNumber NextMonth(DayNumber d);
DayNumber PreviousMonth(DayNumber d);
int DaysInMonth(DayNumber d);
int DayOfWeek(DayNumber d);             // 1 = Monday .. 7 = Sunday
std::string MonthTitle(DayNumber d);    // "Mar 2007"
std::string ShortDateText(DayNumber d); // the locale's short date

}  // namespace remnexa
