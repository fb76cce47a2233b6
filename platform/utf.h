// UTF-8 and UTF-16 conversion for paths, messages and texts.
#pragma once

#include <string>
#include <string_view>

namespace remnexa::platform {

// Invalid input becomes U+FFFD; a lone surrogate becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Number of UTF-16 code units the UTF-8 text takes.
size_t Utf16Length(std::string_view utf8);

// The shape of a UTF-8 sequence as told by its first byte, for decoders that
// read byte by byte: `length` bytes in all (1 for ASCII, 0 when the byte
// cannot start a sequence), the second byte in `low`..`high`, every later
// byte in 0x80..0xBF. A byte outside its range ends the sequence as one
// U+FFFD and starts the next one (overlong forms, surrogates and values
// above U+10FFFF are thus refused).
struct Utf8Lead {
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
};
Utf8Lead Utf8LeadOf(unsigned char lead);

// Appends the UTF-8 form of `code` (not a surrogate, at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t code);

}  // namespace remnexa::platform
