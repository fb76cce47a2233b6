// The element text codec: "Unicode" (UTF8 setting set, UTF-16LE) and
// "Compressed Unicode" (UTF8 clear). One pass, no allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace remnexa {

// Encodes the zero-terminated text with the current UTF8 setting; returns the
// byte count. Nothing is written after the last byte. The destination holds at
// least 2 * MaxTextLength bytes.
uint16_t EncodeText(uint8_t* destination, const char16_t* source);
// The same for a text of known length, of which at most MaxTextLength units
// are encoded.
uint16_t EncodeText(uint8_t* destination, std::u16string_view text);
// Decodes `length` bytes into a zero-terminated text (destination holds
// TextBufferSize units); returns the position just behind the last byte consumed.
// At most MaxTextLength units are kept; the bytes of the rest are still
// consumed. In Compressed Unicode a pair cut by the end of `length` consumes one
// byte more, so the source must have one readable byte after `length`.
// Unicode with an odd length yields length / 2 units.
const uint8_t* DecodeText(char16_t* destination, const uint8_t* source, uint16_t length);
// True when the text comes back unchanged from EncodeText and DecodeText
// with the current UTF8 setting: always in Unicode; in Compressed Unicode
// only when no unit is 0x8000 or above (that encoding has no room for bit 15).
bool TextFitsEncoding(std::u16string_view text);
// What an edit or an add is told when TextFitsEncoding refuses its text.
inline constexpr const char* UnencodableText =
    "The text holds characters that Compressed Unicode cannot keep (U+8000 and above);\r\n"
    "the change was not stored. A database in Unicode holds them.";
// The units before the terminator of the text in a buffer of `capacity`
// units, every one of them readable (such as QuestionText); `capacity` when
// there is no terminator.
size_t TextLength(const char16_t* buffer, size_t capacity);

}  // namespace remnexa
