// The local clock and the short date text of the user's locale.
#pragma once

#include <string>

namespace remnexa::platform {

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The local date and time now, or the fixed time set for tests.
LocalTime GetLocalTime();
// Tests pin the clock; ClearFixedLocalTime returns to the real clock.
void SetFixedLocalTime(const LocalTime& time);
void ClearFixedLocalTime();

// The local date and time now (GetLocalTime) with its offset from UTC in
// ISO 8601: "2026-12-22T15:20:05+01:00". The offset is the time zone's at
// that local time.
std::string LocalTimeWithOffset();

// The date in the short date format of the user's locale (LC_TIME), e.g.
// "03/01/07" in the C locale. Returned as UTF-8.
std::string FormatShortDate(int year, int month, int day);

}  // namespace remnexa::platform
