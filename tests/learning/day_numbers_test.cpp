/*
 * Checks the conversion between 16-bit day numbers and calendar dates in both directions. Day 1 is
 * 1 January 1980 and day 65535 is 4 June 2159, while 0 stands for a date without a number. A table
 * of known days anchors the scale, and two exhaustive loops then show that no number or date
 * between the ends is skipped or doubled. The month steps, titles and clock cases build on those
 * same anchors.
 */
#include "learning/day_numbers.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace remnexa {
namespace {

// The days of the week run from 1 for Monday to 7 for Sunday.
struct DayCase {
    DayNumber day;
    int year, month, date, dayOfWeek;
};

// The rows sit on both sides of year ends and leap days. Every fourth year is a leap year here,
// 2100 included: 1461 is 4 * 365 + 1, the last day of 1983.
const DayCase DayCases[] = {
    {0, 1979, 12, 31, 1},     {1, 1980, 1, 1, 2},      {60, 1980, 2, 29, 5},
    {366, 1980, 12, 31, 3},   {367, 1981, 1, 1, 4},    {1461, 1983, 12, 31, 6},
    {1462, 1984, 1, 1, 7},    {9922, 2007, 3, 1, 4},   {10197, 2007, 12, 1, 6},
    {10228, 2008, 1, 1, 2},   {43890, 2100, 2, 29, 1}, {43891, 2100, 3, 1, 2},
    {65535, 2159, 6, 4, 2},
};

TEST(DayNumbers, KnownDays) {
    for (const DayCase& c : DayCases) {
        const DateRecord date = DateFromDay(c.day);
        EXPECT_EQ(date.Year, c.year) << c.day;
        EXPECT_EQ(date.Month, c.month) << c.day;
        EXPECT_EQ(date.Day, c.date) << c.day;
        EXPECT_EQ(DayOfWeek(c.day), c.dayOfWeek) << c.day;
        if (c.day != 0) {
            EXPECT_EQ(DayFromDate(c.year, c.month, c.date), c.day);
        }
    }
}

TEST(DayNumbers, EveryDayNumberRoundTrips) {
    // Counted in an int, since a 16-bit counter would wrap from 65535 to 0 and never leave the
    // loop.
    for (int d = 1; d <= 65535; ++d) {
        ASSERT_EQ(DayFromDate(DateFromDay(static_cast<DayNumber>(d))), d);
    }
}

TEST(DayNumbers, EveryDateInTheSpanRoundTripsAndCountsOnByOne) {
    int expected = 1;
    for (int year = 1980; year <= 2159; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int length = month == 2 && year % 4 == 0 ? 29 : MonthLengths[month - 1];
            for (int day = 1; day <= length; ++day) {
                // Passes over the dates after 4 June 2159, which have no day number.
                if (year == 2159 && (month > 6 || (month == 6 && day > 4))) continue;
                const DayNumber n = DayFromDate(year, month, day);
                ASSERT_EQ(n, expected) << year << "-" << month << "-" << day;
                const DateRecord date = DateFromDay(n);
                ASSERT_EQ(date.Year, year);
                ASSERT_EQ(date.Month, month);
                ASSERT_EQ(date.Day, day);
                ++expected;
            }
        }
    }
    // The count began at 1 and is raised after each date, so it ends one past the last number.
    EXPECT_EQ(expected, 65536);
}

TEST(DayNumbers, DatesWithoutADayNumberGiveZero) {
    struct Case { int year, month, day; };
    const Case cases[] = {
        {1979, 12, 31}, {1900, 1, 1}, {2159, 6, 5}, {2159, 7, 1}, {2160, 1, 1},
        {2007, 0, 1},   {2007, 13, 1}, {2007, 3, 0}, {2007, 2, 29}, {2007, 4, 31},
        {2007, 1, 32},  {-5, 1, 1},    {0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayFromDate(c.year, c.month, c.day), 0) << c.year << "-" << c.month << "-" << c.day;
    }
    // The leap day that 2007 lacks: 10228 for 1 January, plus 31 and 28.
    EXPECT_EQ(DayFromDate(2008, 2, 29), 10287);
}

TEST(DayNumbers, MonthSteps) {
    // Days 10197 to 10227 are December 2007. A step from any of them lands on the first of the
    // next month, across the year end.
    for (DayNumber d = 10197; d < 10228; ++d) EXPECT_EQ(NextMonth(d), 10228) << d;
    for (DayNumber d = 10228; d < 10259; ++d) EXPECT_EQ(PreviousMonth(d), 10197) << d;
    for (DayNumber d = 10228; d < 10259; ++d) EXPECT_EQ(FirstDayOfMonth(d), 10228) << d;
    EXPECT_EQ(NextMonth(9922), 9953);      // 1 April 2007
    EXPECT_EQ(PreviousMonth(9922), 9894);  // 1 February 2007
}

// A step that would leave the span stops at the first day of the nearest month inside it: January
// 1980 steps back to day 1, June 2159 steps on to its own first day. Day 0 leads to day 1 in all
// three functions.
TEST(DayNumbers, MonthStepsStayInsideTheSpan) {
    for (DayNumber d = 1; d <= 31; ++d) EXPECT_EQ(PreviousMonth(d), 1) << d;
    EXPECT_EQ(NextMonth(65535), 65532);  // 1 June 2159
    EXPECT_EQ(NextMonth(65504), 65532);  // from 1 May 2159
    EXPECT_EQ(FirstDayOfMonth(0), 1);
    EXPECT_EQ(NextMonth(0), 1);
    EXPECT_EQ(PreviousMonth(0), 1);
}

TEST(DayNumbers, DaysInMonth) {
    struct Case { int year, month, length; };
    const Case cases[] = {{1980, 2, 29}, {1981, 2, 28}, {2100, 2, 29}, {2101, 2, 28},
                          {2007, 4, 30}, {2007, 12, 31}, {2159, 6, 30}};
    for (const Case& c : cases) {
        const DayNumber first = DayFromDate(c.year, c.month, 1);
        // June 2159 has 30 days but only four day numbers, so the bound keeps the sum from
        // wrapping.
        for (int day = 0; day < c.length && first + day <= 65535; ++day) {
            EXPECT_EQ(DaysInMonth(static_cast<DayNumber>(first + day)), c.length);
        }
    }
}

TEST(DayNumbers, MonthTitleAndShortDate) {
    EXPECT_EQ(MonthTitle(9922), "Mar 2007");
    EXPECT_EQ(MonthTitle(10228), "Jan 2008");
    EXPECT_EQ(MonthTitle(0), "Dec 1979");
    EXPECT_EQ(ShortDateText(9922), platform::FormatShortDate(2007, 3, 1));
    EXPECT_EQ(ShortDateText(65535), platform::FormatShortDate(2159, 6, 4));
}

TEST(DayNumbers, TodayReadsTheClock) {
    platform::SetFixedLocalTime({2007, 3, 1, 23, 59, 59});
    EXPECT_EQ(Today(), 9922);
    platform::SetFixedLocalTime({1970, 1, 1, 0, 0, 0});
    EXPECT_EQ(Today(), 0);  // a clock before the span gives "no date"
    platform::SetFixedLocalTime({2200, 1, 1, 0, 0, 0});
    EXPECT_EQ(Today(), 0);
    // The checks above do not stop the test when they fail, so the fixed time is removed either
    // way.
    platform::ClearFixedLocalTime();
}

}  // namespace
}  // namespace remnexa
