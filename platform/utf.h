// UTF-8 and UTF-16 conversion for paths, messages and texts, and the
// arithmetic of both forms that every reader and writer of text shares.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace remnexa::platform {

// Invalid input becomes U+FFFD; a lone surrogate becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// What ASCII characters are written as instead of themselves (at most six
// bytes each); the others stand for themselves.
class AsciiEscapes {
public:
    constexpr void Set(char c, std::string_view escape) {
        const auto code = static_cast<unsigned char>(c);
        escapes_[code] = escape;
        escaped_[code >> 6] |= uint64_t{1} << (code & 63);
        if (code < 0x20) return;
        if (printable_[0] == 0)
            printable_[0] = code;
        else if (printable_[1] == 0)
            printable_[1] = code;
        else
            fewPrintable_ = false;
    }
    // For a unit below 0x80.
    constexpr bool Escaped(char16_t unit) const { return (escaped_[unit >> 6] >> (unit & 63) & 1) != 0; }
    constexpr std::string_view Of(char16_t unit) const { return escapes_[unit]; }
    // True when at most two characters from U+0020 up are escaped: then
    // Printable tells the units that stand for themselves among those.
    constexpr bool FewPrintable() const { return fewPrintable_; }
    // The first and second of those (0 when there are fewer).
    constexpr char16_t PrintableEscaped(int which) const { return printable_[which]; }
    // 0 for a unit from U+0020 to U+007F that stands for itself, else 1.
    constexpr unsigned Printable(char16_t unit) const {
        return static_cast<unsigned>(unit - 0x20u >= 0x60u) | static_cast<unsigned>(unit == printable_[0]) |
               static_cast<unsigned>(unit == printable_[1]);
    }

private:
    std::array<std::string_view, 0x80> escapes_{};
    uint64_t escaped_[2] = {0, 0};
    char16_t printable_[2] = {0, 0};
    bool fewPrintable_ = true;
};
// Writes Utf16ToUtf8 of `text` at `at`, each ASCII character as `escapes`
// says; returns the end of what it wrote. `at` has room for six bytes a unit
// (three when no escape is longer).
char* WriteUtf16AsUtf8(char* at, std::u16string_view text, const AsciiEscapes& escapes);
// The same of a text that ends at its first zero unit, in a buffer of
// `bufferSize` units that holds that zero; `at` has room for sixteen bytes more
// (the text is read sixteen units at a time up to the buffer's end).
char* WriteUtf16AsUtf8(char* at, const char16_t* text, size_t bufferSize, const AsciiEscapes& escapes);
// The same appended to `out` (no escapes when none are given).
void AppendUtf16AsUtf8(std::string& out, std::u16string_view text, const AsciiEscapes* escapes = nullptr);
// Number of UTF-16 code units the UTF-8 text takes.
size_t Utf16Length(std::string_view utf8);

// What stands for a sequence or a unit that is no character.
inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// UTF-16 surrogates: a high one (D800..DBFF) followed by a low one
// (DC00..DFFF) is one character above U+FFFF; alone, either is none.
constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
// The character of a high and a low surrogate.
constexpr char32_t CombineSurrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}
// The two surrogates of a character above U+FFFF.
constexpr char16_t HighSurrogateOf(char32_t code) { return static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)); }
constexpr char16_t LowSurrogateOf(char32_t code) { return static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)); }

// The shape of a UTF-8 sequence as told by its first byte: `length` bytes in
// all (1 for ASCII, 0 when the byte cannot start a sequence), the second byte
// in `low`..`high`, every later byte in 0x80..0xBF. Overlong forms,
// surrogates and values above U+10FFFF thus have no shape.
struct Utf8Lead {
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
};
constexpr Utf8Lead Utf8LeadOf(unsigned char lead) {
    if (lead < 0x80) return {1, 0, 0};
    if (lead < 0xC2) return {0, 0, 0};
    if (lead < 0xE0) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead < 0xF0) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead < 0xF4) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Decodes the UTF-8 sequence whose first byte, `lead`, has been taken, for a
// reader over any kind of input: `peek()` gives the next byte (-1 at the end
// of the input) and `take()` takes it. A byte outside its range, or the end,
// breaks the sequence: the result is U+FFFD, `invalid` is set, and the byte
// that broke it is left to start the next sequence, so a damaged byte never
// swallows the characters behind it.
template <typename Peek, typename Take>
char32_t DecodeUtf8(unsigned char lead, Peek&& peek, Take&& take, bool& invalid) {
    const Utf8Lead shape = Utf8LeadOf(lead);
    if (shape.length == 1) return lead;
    if (shape.length == 0) {
        invalid = true;
        return ReplacementCharacter;
    }
    char32_t code = lead & (0xFF >> (shape.length + 1));
    for (int i = 1; i < shape.length; ++i) {
        const int byte = peek();
        const int low = i == 1 ? shape.low : 0x80;
        const int high = i == 1 ? shape.high : 0xBF;
        if (byte < low || byte > high) {
            invalid = true;
            return ReplacementCharacter;
        }
        take();
        code = (code << 6) | (byte & 0x3F);
    }
    return code;
}

// Writes the UTF-8 form of `code` (not a surrogate, at most U+10FFFF), one to
// four bytes, at `out`; returns the end of what it wrote.
constexpr char* EncodeUtf8(char32_t code, char* out) {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// Appends the UTF-8 form of `code` (not a surrogate, at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t code);

}  // namespace remnexa::platform
