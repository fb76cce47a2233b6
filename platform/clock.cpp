// Local time from the C library, and the short date of the user's LC_TIME.
#include "platform/clock.h"

#include <clocale>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <locale.h>
#include <optional>

#include "platform/utf.h"

namespace remnexa::platform {

namespace {
std::optional<LocalTime> FixedLocalTime;
}

LocalTime GetLocalTime() {
    if (FixedLocalTime) return *FixedLocalTime;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    LocalTime time;
    if (localtime_r(&now, &local) == nullptr) return time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    return time;
}

void SetFixedLocalTime(const LocalTime& time) { FixedLocalTime = time; }

void ClearFixedLocalTime() { FixedLocalTime.reset(); }

std::string LocalTimeWithOffset() {
    const LocalTime time = GetLocalTime();
    std::tm local{};
    local.tm_year = time.year - 1900;
    local.tm_mon = time.month - 1;
    local.tm_mday = time.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    local.tm_isdst = -1;
    // mktime fills in the zone's offset for that local time.
    long offset = 0;
    if (std::mktime(&local) != std::time_t(-1)) offset = local.tm_gmtoff;
    const char sign = offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", time.year, time.month, time.day,
                  time.hour, time.minute, time.second, sign, offset / 3600, offset / 60 % 60);
    return text;
}

std::string FormatShortDate(int year, int month, int day) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    // A locale object of its own keeps the process-global locale untouched.
    // The wide form takes the locale's texts as characters, whatever the
    // locale's byte encoding, so the result can always be given as UTF-8.
    locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    wchar_t text[64];
    size_t length = 0;
    if (locale != static_cast<locale_t>(nullptr)) {
        length = wcsftime_l(text, sizeof text / sizeof text[0], L"%x", &date, locale);
        freelocale(locale);
    }
    std::string result;
    for (size_t i = 0; i < length; ++i) {
        const auto code = static_cast<char32_t>(text[i]);
        AppendUtf8(result, IsSurrogate(code) || code > 0x10FFFF ? ReplacementCharacter : code);
    }
    return result;
}

}  // namespace remnexa::platform
