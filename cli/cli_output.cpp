// Text and JSON output of remnexa-cli.
#include "cli/cli_output.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "learning/day_numbers.h"
#include "platform/utf.h"
#include "store/records.h"

namespace remnexa::cli {

namespace {

// "\u0000" to "\u001f": the JSON escapes of the control characters.
constexpr auto ControlEscapes = [] {
    std::array<std::array<char, 6>, 0x20> escapes{};
    for (int c = 0; c < 0x20; ++c) escapes[c] = {'\\', 'u', '0', '0', "0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 0xF]};
    return escapes;
}();

constexpr platform::AsciiEscapes JsonEscapes = [] {
    platform::AsciiEscapes escapes;
    for (int c = 0; c < 0x20; ++c) escapes.Set(static_cast<char>(c), std::string_view(ControlEscapes[c].data(), 6));
    escapes.Set('"', "\\\"");
    escapes.Set('\\', "\\\\");
    escapes.Set('\n', "\\n");
    escapes.Set('\r', "\\r");
    escapes.Set('\t', "\\t");
    escapes.Set('\b', "\\b");
    escapes.Set('\f', "\\f");
    return escapes;
}();

constexpr platform::AsciiEscapes OneLineEscapes = [] {
    platform::AsciiEscapes escapes;
    escapes.Set('\\', "\\\\");
    escapes.Set('\t', "\\t");
    escapes.Set('\r', "\\r");
    escapes.Set('\n', "\\n");
    return escapes;
}();

// `text` with each ASCII character written as `escapes` says.
std::string Escaped(std::string_view text, const platform::AsciiEscapes& escapes) {
    std::string out;
    size_t run = 0;  // start of the bytes not yet appended, which need no escape
    for (size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80 || !escapes.Escaped(c)) continue;
        out.append(text, run, at - run);
        out += escapes.Of(c);
        run = at + 1;
    }
    out.append(text, run);
    return out;
}

}  // namespace

std::string JsonString(std::string_view text) { return '"' + Escaped(text, JsonEscapes) + '"'; }

char* WriteJsonString(char* at, const char16_t* text) {
    *at++ = '"';
    at = platform::WriteUtf16AsUtf8(at, text, TextBufferSize, JsonEscapes);
    *at++ = '"';
    return at;
}

char* WriteNumber(char* at, unsigned value, int width) {
    // The output has room for any number: without a width it goes there at once.
    if (width <= 1) return std::to_chars(at, at + 10, value).ptr;
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (auto length = static_cast<int>(end - digits); length < width; ++length) *at++ = '0';
    for (const char* digit = digits; digit < end; ++digit) *at++ = *digit;
    return at;
}

void AppendNumber(std::string& out, unsigned value) {
    char digits[16];
    out.append(digits, static_cast<size_t>(WriteNumber(digits, value) - digits));
}

char* WriteIsoDate(char* at, uint16_t day) {
    if (day == 0) return at;
    // Many items share a day (a list writes two dates a line): the texts of
    // the last days are kept, eight of them, by the day's last three bits.
    struct Written {
        uint16_t day = 0;
        uint8_t length = 0;
        char text[13];
    };
    static std::array<Written, 8> written;
    Written& kept = written[day & 7u];
    if (kept.day != day) {
        const DateRecord date = DateFromDay(day);
        char* end = WriteNumber(kept.text, date.Year, 4);
        *end++ = '-';
        end = WriteNumber(end, date.Month, 2);
        *end++ = '-';
        kept.length = static_cast<uint8_t>(WriteNumber(end, date.Day, 2) - kept.text);
        kept.day = day;
    }
    return std::copy_n(kept.text, kept.length, at);
}

std::string IsoDate(uint16_t day) {
    char text[32];
    return {text, WriteIsoDate(text, day)};
}

char* WriteJsonDate(char* at, uint16_t day) {
    if (day == 0) {
        for (const char c : {'n', 'u', 'l', 'l'}) *at++ = c;
        return at;
    }
    *at++ = '"';
    at = WriteIsoDate(at, day);
    *at++ = '"';
    return at;
}

std::string JsonDate(uint16_t day) {
    char text[32];
    return {text, WriteJsonDate(text, day)};
}

const char* StateName(uint8_t state) { return remnexa::StateName(state); }

std::string Counted(long long count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string OneLine(std::string_view text) { return Escaped(text, OneLineEscapes); }

char* WriteOneLine(char* at, const char16_t* text) { return platform::WriteUtf16AsUtf8(at, text, TextBufferSize, OneLineEscapes); }

}  // namespace remnexa::cli
