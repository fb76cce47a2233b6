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

}  // namespace remnexa::platform
