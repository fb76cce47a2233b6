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

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, CombineSurrogates(unit, text[i + 1]));
            ++i;
        } else if (IsSurrogate(unit)) {
            AppendUtf8(out, ReplacementCharacter);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

size_t Utf16Length(std::string_view utf8) {
    size_t units = 0;
    size_t pos = 0;
    while (pos < utf8.size()) units += DecodeAt(utf8, pos) >= 0x10000 ? 2 : 1;
    return units;
}

}  // namespace remnexa::platform
