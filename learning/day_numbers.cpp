// DayNumbers count days from 31 December 1979 (day 0) in four-year cycles of
// 1461 days, each starting with a leap year. 16-bit arithmetic throughout.
#include "learning/day_numbers.h"

#include "platform/clock.h"

namespace remnexa {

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

DateRecord MakeDate(int year, int month, int day) {
    return {static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day)};
}

}  // namespace

DateRecord DateFromDay(DayNumber d) {
    const int q = d / CycleDays;
    int r = d % CycleDays;
    // The last day of the previous cycle.
    if (r == 0) return MakeDate(FirstYear - 1 + 4 * q, 12, 31);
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
    return MakeDate(year, month, r);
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

DayNumber DayFromDate(const DateRecord& date) { return DayFromDate(date.Year, date.Month, date.Day); }

DayNumber Today() {
    const platform::LocalTime now = platform::GetLocalTime();
    return DayFromDate(MakeDate(now.year, now.month, now.day));
}

DayNumber FirstDayOfMonth(DayNumber d) {
    const DateRecord date = DateFromDay(d);
    // Day 0 lies in December 1979, whose first day has no DayNumber; the
    // subtraction would wrap to May 2159, so the span's first day is given.
    if (d < date.Day) return 1;
    return static_cast<DayNumber>(d - date.Day + 1);
}

DayNumber NextMonth(DayNumber d) {
    DateRecord date = DateFromDay(d);
    date.Day = 1;
    if (date.Month == 12) {
        date.Month = 1;
        ++date.Year;
    } else {
        ++date.Month;
    }
    const DayNumber next = DayFromDate(date);
    // Past June 2159 there is no month to step to: stay on the month of d.
    return next != 0 ? next : FirstDayOfMonth(d);
}

DayNumber PreviousMonth(DayNumber d) {
    DateRecord date = DateFromDay(d);
    date.Day = 1;
    if (date.Month == 1) {
        date.Month = 12;
        --date.Year;
    } else {
        --date.Month;
    }
    const DayNumber previous = DayFromDate(date);
    // Before January 1980 there is no month to step to: stay on the month of d.
    return previous != 0 ? previous : FirstDayOfMonth(d);
}

int DaysInMonth(DayNumber d) {
    const DateRecord date = DateFromDay(d);
    return MonthLength(date.Year, date.Month);
}

int DayOfWeek(DayNumber d) {
    return d % 7 + 1;
}

std::string MonthTitle(DayNumber d) {
    const DateRecord date = DateFromDay(d);
    return std::string(MonthAbbreviations[date.Month - 1]) + " " + std::to_string(date.Year);
}

std::string ShortDateText(DayNumber d) {
    const DateRecord date = DateFromDay(d);
    return platform::FormatShortDate(date.Year, date.Month, date.Day);
}

}  // namespace remnexa
