// DayNumbers count days from 31 December 1979 (day 0) in four-year cycles of
// 1461 days, each starting with a leap year. 16-bit arithmetic throughout.
#include "learning/day_numbers.h"

#include "platform/clock.h"

namespace remnexa {

DateRecord DateScratch;
const uint8_t MonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const char* const MonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {

constexpr int CycleDays = 1461;
constexpr int FirstYear = 1980;
// 4 June 2159 is day 65535, the last one a DayNumber can hold.
constexpr int LastYear = 2159, LastMonth = 6, LastDay = 4;

bool IsLeapYear(int year) { return year % 4 == 0; }

int MonthLength(int year, int month) {
    return month == 2 && IsLeapYear(year) ? 29 : MonthLengths[month - 1];
}

void SetScratchDate(int year, int month, int day) {
    DateScratch.Year = static_cast<uint16_t>(year);
    DateScratch.Month = static_cast<uint16_t>(month);
    DateScratch.Day = static_cast<uint16_t>(day);
}

}  // namespace

void DateFromDay(DayNumber d) {
    const int q = d / CycleDays;
    int r = d % CycleDays;
    if (r == 0) {
        // The last day of the previous cycle.
        SetScratchDate(FirstYear - 1 + 4 * q, 12, 31);
        return;
    }
    int year = FirstYear + 4 * q;
    while (r > (IsLeapYear(year) ? 366 : 365)) {
        r -= IsLeapYear(year) ? 366 : 365;
        ++year;
    }
    int month = 1;
    while (month < 12 && r > MonthLength(year, month)) {
        r -= MonthLength(year, month);
        ++month;
    }
    SetScratchDate(year, month, r);
}

DayNumber DayFromDate(int year, int month, int day) {
    // Dates outside 1 January 1980 .. 4 June 2159 and impossible dates have no
    // DayNumber: they give 0, which every caller already reads as "no date".
    if (year < FirstYear || year > LastYear || month < 1 || month > 12 || day < 1 ||
        day > MonthLength(year, month)) {
        return 0;
    }
    if (year == LastYear && (month > LastMonth || (month == LastMonth && day > LastDay))) {
        return 0;
    }
    const int t = year - FirstYear;
    const int q = t / 4;
    const int r = t - 4 * q;
    int n = CycleDays * q;
    for (int i = 0; i < r; ++i) n += i == 0 ? 366 : 365;
    for (int m = 1; m < month; ++m) n += MonthLength(year, m);
    return static_cast<DayNumber>(n + day);
}

DayNumber DayFromDate() {
    return DayFromDate(DateScratch.Year, DateScratch.Month, DateScratch.Day);
}

DayNumber Today() {
    DateScratch = DateRecord{};
    const platform::LocalTime now = platform::GetLocalTime();
    DateScratch.Year = static_cast<uint16_t>(now.year);
    DateScratch.Month = static_cast<uint16_t>(now.month);
    DateScratch.Day = static_cast<uint16_t>(now.day);
    DateScratch.Hour = static_cast<uint16_t>(now.hour);
    DateScratch.Minute = static_cast<uint16_t>(now.minute);
    DateScratch.Second = static_cast<uint16_t>(now.second);
    return DayFromDate();
}

DayNumber FirstDayOfMonth(DayNumber d) {
    DateFromDay(d);
    // Day 0 lies in December 1979, whose first day has no DayNumber; the
    // subtraction would wrap to May 2159, so the span's first day is given.
    if (d < DateScratch.Day) return 1;
    return static_cast<DayNumber>(d - DateScratch.Day + 1);
}

DayNumber NextMonth(DayNumber d) {
    DateFromDay(d);
    DateScratch.Day = 1;
    if (DateScratch.Month == 12) {
        DateScratch.Month = 1;
        ++DateScratch.Year;
    } else {
        ++DateScratch.Month;
    }
    const DayNumber next = DayFromDate();
    // Past June 2159 there is no month to step to: stay on the month of d.
    return next != 0 ? next : FirstDayOfMonth(d);
}

DayNumber PreviousMonth(DayNumber d) {
    DateFromDay(d);
    DateScratch.Day = 1;
    if (DateScratch.Month == 1) {
        DateScratch.Month = 12;
        --DateScratch.Year;
    } else {
        --DateScratch.Month;
    }
    const DayNumber previous = DayFromDate();
    // Before January 1980 there is no month to step to: stay on the month of d.
    return previous != 0 ? previous : FirstDayOfMonth(d);
}

int DaysInMonth(DayNumber d) {
    DateFromDay(d);
    return MonthLength(DateScratch.Year, DateScratch.Month);
}

int DayOfWeek(DayNumber d) {
    return d % 7 + 1;
}

std::string MonthTitle(DayNumber d) {
    DateFromDay(d);
    return std::string(MonthAbbreviations[DateScratch.Month - 1]) + " " +
           std::to_string(DateScratch.Year);
}

std::string ShortDateText(DayNumber d) {
    DateFromDay(d);
    return platform::FormatShortDate(DateScratch.Year, DateScratch.Month, DateScratch.Day);
}

}  // namespace remnexa
