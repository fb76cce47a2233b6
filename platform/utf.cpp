// UTF-8 <-> UTF-16 of whole texts. Invalid UTF-8 is replaced one maximal bad
// subsequence at a time (DecodeUtf8).
#include "platform/utf.h"

namespace remnexa::platform {

namespace {

// Decodes the sequence at text[pos]; advances pos past what it used.
char32_t DecodeAt(std::string_view text, size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos++]);
    bool invalid = false;
    return DecodeUtf8(
        lead, [&]() -> int { return pos < text.size() ? static_cast<unsigned char>(text[pos]) : -1; },
        [&] { ++pos; }, invalid);
}

}  // namespace

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
        return;
    }
    char bytes[4];
    out.append(bytes, EncodeUtf8(code, bytes));
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t code = DecodeAt(text, pos);
        if (code >= 0x10000) {
            out += HighSurrogateOf(code);
            out += LowSurrogateOf(code);
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

char* WriteUtf16AsUtf8(char* at, std::u16string_view text, const AsciiEscapes& escapes) {
    const char16_t* unit = text.data();
    const char16_t* const end = unit + text.size();
    while (unit < end) {
        // Runs of ASCII that stands for itself first: most texts are mostly that.
        while (unit < end && *unit < 0x80 && !escapes.Escaped(*unit)) *at++ = static_cast<char>(*unit++);
        if (unit == end) break;
        const char16_t first = *unit++;
        if (first < 0x80) {
            const std::string_view escape = escapes.Of(first);
            escape.copy(at, escape.size());
            at += escape.size();
        } else if (IsHighSurrogate(first) && unit < end && IsLowSurrogate(*unit)) {
            at = EncodeUtf8(CombineSurrogates(first, *unit++), at);
        } else {
            at = EncodeUtf8(IsSurrogate(first) ? ReplacementCharacter : char32_t{first}, at);
        }
    }
    return at;
}

void AppendUtf16AsUtf8(std::string& out, std::u16string_view text, const AsciiEscapes* escapes) {
    static constexpr AsciiEscapes None;
    const size_t start = out.size();
    out.resize(start + (escapes != nullptr ? 6 : 3) * text.size());
    char* end = WriteUtf16AsUtf8(out.data() + start, text, escapes != nullptr ? *escapes : None);
    out.resize(static_cast<size_t>(end - out.data()));
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    AppendUtf16AsUtf8(out, text);
    return out;
}

size_t Utf16Length(std::string_view utf8) {
    size_t units = 0;
    size_t pos = 0;
    while (pos < utf8.size()) units += DecodeAt(utf8, pos) >= 0x10000 ? 2 : 1;
    return units;
}

}  // namespace remnexa::platform
