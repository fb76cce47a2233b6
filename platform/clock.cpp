// Local time from the C library, and the short date of the user's LC_TIME.
#include "platform/clock.h"

#include <clocale>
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
