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

void AppendUtf16AsUtf8(std::string& out, std::u16string_view text, const AsciiEscapes* escapes) {
    // A unit takes at most three bytes (or an escape's six), a surrogate pair
    // four for its two units.
    const size_t start = out.size();
    out.resize(start + (escapes != nullptr ? 6 : 3) * text.size());
    char* at = out.data() + start;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            const std::string_view escape = escapes != nullptr ? (*escapes)[unit] : std::string_view();
            if (escape.empty()) {
                *at++ = static_cast<char>(unit);
            } else {
                escape.copy(at, escape.size());
                at += escape.size();
            }
        } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            at = EncodeUtf8(CombineSurrogates(unit, text[i + 1]), at);
            ++i;
        } else {
            at = EncodeUtf8(IsSurrogate(unit) ? ReplacementCharacter : char32_t{unit}, at);
        }
    }
    out.resize(static_cast<size_t>(at - out.data()));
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
