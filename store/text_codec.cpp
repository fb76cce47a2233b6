// "Unicode" stores each UTF-16 unit as two bytes, low byte first.
// "Compressed Unicode" stores 0x01..0x7F as one byte with bit 7 set and every
// other unit as a pair whose first byte has bit 7 clear (so bit 15 is lost).
#include "store/text_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "store/records.h"
#include "store/settings_file.h"

namespace remnexa {

uint16_t EncodeText(uint8_t* destination, const char16_t* source) {
    // The text buffers hold at most MaxTextLength units before the terminator;
    // stopping there keeps an unterminated buffer from running past the output.
    int length = 0;
    while (length < MaxTextLength && source[length] != 0) ++length;
    return EncodeText(destination, std::u16string_view(source, static_cast<size_t>(length)));
}

uint16_t EncodeText(uint8_t* destination, std::u16string_view text) {
    uint8_t* out = destination;
    const char16_t* const source = text.data();
    const int length = static_cast<int>(std::min(text.size(), static_cast<size_t>(MaxTextLength)));
    // The encoding is chosen once: a byte store may alias UTF8, so a test
    // inside the loop would be read again for every unit.
    if (UTF8 != 0) {
        // Low byte first is the memory order of a unit on a little-endian host.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(destination, source, 2 * static_cast<size_t>(length));
            return static_cast<uint16_t>(2 * length);
        } else {
            for (int i = 0; i < length; ++i) {
                const char16_t u = source[i];
                *out++ = static_cast<uint8_t>(u & 0xFF);
                *out++ = static_cast<uint8_t>(u >> 8);
            }
            return static_cast<uint16_t>(out - destination);
        }
    }
    int i = 0;
#if defined(__SSE2__)
    // Sixteen ASCII units at a time. Packing keeps bit 7 set for a unit from
    // 0x80 to 0x7FFF and makes a unit from 0x8000 zero, which no unit before
    // the length is.
    const __m128i bit7 = _mm_set1_epi8(static_cast<char>(0x80));
    for (; length - i >= 16; i += 16) {
        const __m128i front = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i back = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 8));
        const __m128i bytes = _mm_packus_epi16(front, back);
        const __m128i wide = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
        if (_mm_movemask_epi8(_mm_or_si128(bytes, wide)) != 0) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(bytes, bit7));
        out += 16;
    }
#endif
    for (; i < length; ++i) {
        const char16_t u = source[i];
        if (u <= 0x7F) {
            *out++ = static_cast<uint8_t>(u | 0x80);
        } else {
            *out++ = static_cast<uint8_t>((u >> 8) & 0x7F);
            *out++ = static_cast<uint8_t>(u & 0xFF);
        }
    }
    return static_cast<uint16_t>(out - destination);
}

const uint8_t* DecodeText(char16_t* destination, const uint8_t* source, uint16_t length) {
    int written = 0;
    if (UTF8 != 0) {
        // An odd length leaves its last byte unused: the terminator takes its place.
        const int units = std::min(length / 2, static_cast<int>(MaxTextLength));
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(destination, source, 2 * static_cast<size_t>(units));
            written = units;
        } else {
            for (; written < units; ++written) {
                destination[written] =
                    static_cast<char16_t>(source[2 * written] | (source[2 * written + 1] << 8));
            }
        }
        destination[written] = 0;
        return source + length;
    }
    // A pair cut by the end of `length` still takes its second byte, one past
    // `length`: the caller's source has one byte of slack for that.
    int count = 0;
#if defined(__SSE2__)
    // Sixteen one-byte units at a time while every byte has bit 7 set.
    const __m128i low7 = _mm_set1_epi8(0x7F), zero = _mm_setzero_si128();
    while (length - count >= 16 && MaxTextLength - written >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + count));
        if (_mm_movemask_epi8(bytes) != 0xFFFF) break;
        const __m128i ascii = _mm_and_si128(bytes, low7);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + written), _mm_unpacklo_epi8(ascii, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + written + 8), _mm_unpackhi_epi8(ascii, zero));
        count += 16;
        written += 16;
    }
#endif
    while (count < length) {
        const uint8_t b = source[count];
        char16_t unit;
        if (b & 0x80) {
            unit = static_cast<char16_t>(b & 0x7F);
            count += 1;
        } else {
            unit = static_cast<char16_t>((b << 8) | source[count + 1]);
            count += 2;
        }
        // Units beyond the buffer are consumed but not kept, so the position
        // returned still lies behind all the bytes of this text.
        if (written < MaxTextLength) destination[written++] = unit;
    }
    destination[written] = 0;
    return source + count;
}

bool TextFitsEncoding(std::u16string_view text) {
    if (UTF8 != 0) return true;
    for (const char16_t unit : text)
        if (unit >= 0x8000) return false;
    return true;
}

size_t TextLength(const char16_t* buffer, size_t capacity) {
    size_t n = 0;
#if defined(__SSE2__)
    // Eight units at a time: the whole buffer may be read.
    const __m128i zero = _mm_setzero_si128();
    for (; capacity - n >= 8; n += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + n));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, zero));
        if (mask != 0) return n + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
    }
#endif
    while (n < capacity && buffer[n] != 0) ++n;
    return n;
}

}  // namespace remnexa
