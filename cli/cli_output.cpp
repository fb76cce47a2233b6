// Text and JSON output of remnexa-cli.
#include "cli/cli_output.h"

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
    platform::AsciiEscapes escapes{};
    for (int c = 0; c < 0x20; ++c) escapes[c] = std::string_view(ControlEscapes[c].data(), 6);
    escapes['"'] = "\\\"";
    escapes['\\'] = "\\\\";
    escapes['\n'] = "\\n";
    escapes['\r'] = "\\r";
    escapes['\t'] = "\\t";
    escapes['\b'] = "\\b";
    escapes['\f'] = "\\f";
    return escapes;
}();

constexpr platform::AsciiEscapes OneLineEscapes = [] {
    platform::AsciiEscapes escapes{};
    escapes['\\'] = "\\\\";
    escapes['\t'] = "\\t";
    escapes['\r'] = "\\r";
    escapes['\n'] = "\\n";
    return escapes;
}();

// `text` with each ASCII character written as `escapes` says.
std::string Escaped(std::string_view text, const platform::AsciiEscapes& escapes) {
    std::string out;
    size_t run = 0;  // start of the bytes not yet appended, which need no escape
    for (size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80 || escapes[c].empty()) continue;
        out.append(text, run, at - run);
        out += escapes[c];
        run = at + 1;
    }
    out.append(text, run);
    return out;
}

}  // namespace

std::string JsonString(std::string_view text) { return '"' + Escaped(text, JsonEscapes) + '"'; }

void AppendJsonString(std::string& out, std::u16string_view text) {
    out += '"';
    platform::AppendUtf16AsUtf8(out, text, &JsonEscapes);
    out += '"';
}

void AppendNumber(std::string& out, unsigned value, int width) {
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<int>(end - digits);
    if (length < width) out.append(static_cast<size_t>(width - length), '0');
    out.append(digits, static_cast<size_t>(length));
}

void AppendIsoDate(std::string& out, uint16_t day) {
    if (day == 0) return;
    const DateRecord date = DateFromDay(day);
    AppendNumber(out, date.Year, 4);
    out += '-';
    AppendNumber(out, date.Month, 2);
    out += '-';
    AppendNumber(out, date.Day, 2);
}

std::string IsoDate(uint16_t day) {
    std::string text;
    AppendIsoDate(text, day);
    return text;
}

void AppendJsonDate(std::string& out, uint16_t day) {
    if (day == 0) {
        out += "null";
        return;
    }
    out += '"';
    AppendIsoDate(out, day);
    out += '"';
}

std::string JsonDate(uint16_t day) {
    std::string text;
    AppendJsonDate(text, day);
    return text;
}

const char* StateName(uint8_t state) {
    switch (state) {
    case Pending: return "Pending";
    case Drill: return "Drill";
    case Memorized: return "Memorized";
    case ToRepeat: return "ToRepeat";
    case Dismissed: return "Dismissed";
    case Deleted: return "Deleted";
    default: return "Unknown";
    }
}

std::string Counted(long long count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string OneLine(std::string_view text) { return Escaped(text, OneLineEscapes); }

void AppendOneLine(std::string& out, std::u16string_view text) { platform::AppendUtf16AsUtf8(out, text, &OneLineEscapes); }

}  // namespace remnexa::cli
