// Text and JSON output of remnexa-cli.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace remnexa::cli {

// A JSON string literal (quotes included) of UTF-8 text.
std::string JsonString(std::string_view text);
// The same of a UTF-16 text that ends at its first zero unit within
// TextBufferSize units (converted as platform::Utf16ToUtf8 does), written at
// `at` with room for 2 + 6 bytes a unit; returns the end of what it wrote.
char* WriteJsonString(char* at, const char16_t* text);
// The ISO date (YYYY-MM-DD) of a DayNumber; empty for 0 (no date).
std::string IsoDate(uint16_t day);
// The same written at `at` (room for 16 bytes); returns the end of what it wrote.
char* WriteIsoDate(char* at, uint16_t day);
// An ISO date as a JSON value: the quoted date, or null for 0.
std::string JsonDate(uint16_t day);
// The same written at `at` (room for 16 bytes); returns the end of what it wrote.
char* WriteJsonDate(char* at, uint16_t day);
// `value` in decimal, at least `width` digits (zeros in front), written at
// `at` (room for 16 bytes); returns the end of what it wrote.
char* WriteNumber(char* at, unsigned value, int width = 1);
// `value` in decimal, appended to `out`.
void AppendNumber(std::string& out, unsigned value);
// The name of an ItemState: "Pending", "Drill", "Memorized", "ToRepeat",
// "Dismissed", "Deleted"; "Unknown" for a value no state has.
const char* StateName(uint8_t state);
// A count with its noun, in the singular for one: "1 item", "3 items".
std::string Counted(long long count, const std::string& noun);
// A text on one line of tab-separated output: backslash, tab, CR and LF
// written as \\, \t, \r and \n.
std::string OneLine(std::string_view text);
// The same of a UTF-16 text that ends at its first zero unit within
// TextBufferSize units (converted as platform::Utf16ToUtf8 does), written at
// `at` with room for 6 bytes a unit;
// returns the end of what it wrote.
char* WriteOneLine(char* at, const char16_t* text);

}  // namespace remnexa::cli
