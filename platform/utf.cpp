// UTF-8 <-> UTF-16 of whole texts. Invalid UTF-8 is replaced one maximal bad
// subsequence at a time (DecodeUtf8).
#include "platform/utf.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// The test of eight or sixteen units at a time for the ones that stand for
// themselves (printable ASCII that `escapes` leaves alone), set up once a text.
class PrintablePrefix {
public:
    explicit PrintablePrefix(const AsciiEscapes& escapes) : escapes_(escapes) {
#if defined(__SSE2__)
        first_ = _mm_set1_epi8(static_cast<char>(escapes.PrintableEscaped(0)));
        second_ = _mm_set1_epi8(static_cast<char>(escapes.PrintableEscaped(1)));
#endif
    }
    // Of the `Units` (8 or 16) units at `unit`, how many lead that stand for
    // themselves; their bytes are written at `at`, which has room for `Units`.
    template <int Units>
    int Copy(const char16_t* unit, char* at) const {
#if defined(__SSE2__)
        // The units packed into bytes, the form the output takes: a unit
        // from U+0080 to U+7FFF saturates to 0xFF, one above to 0x00, so
        // that only printable ASCII packs to a byte from 0x20 to 0x7F.
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(unit));
        const __m128i high = Units == 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(unit + 8)) : low;
        const __m128i bytes = _mm_packus_epi16(low, high);
        if constexpr (Units == 8) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(at), bytes);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
        }
        // Above 0x1F as signed bytes (0x80 to 0xFF are negative), and not one
        // of the escaped ones: a bit a unit.
        const __m128i escaped = _mm_or_si128(_mm_cmpeq_epi8(bytes, first_), _mm_cmpeq_epi8(bytes, second_));
        const __m128i printable = _mm_andnot_si128(escaped, _mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1F)));
        const unsigned all = (1u << Units) - 1;
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(printable)) & all;
        return mask == all ? Units : __builtin_ctz(~mask);
#else
        int count = 0;
        while (count < Units && escapes_.Printable(unit[count]) == 0) {
            at[count] = static_cast<char>(unit[count]);
            ++count;
        }
        return count;
#endif
    }

private:
#if defined(__SSE2__)
    __m128i first_, second_;
#endif
    [[maybe_unused]] const AsciiEscapes& escapes_;
};

template <bool Terminated>
char* WriteUnits(char* at, const char16_t* unit, const char16_t* end, const AsciiEscapes& escapes) {
    const auto more = [&] { return Terminated ? *unit != 0 : unit < end; };
    const bool blocks = escapes.FewPrintable();
    const PrintablePrefix prefix(escapes);
    while (more()) {
        // Runs of ASCII that stands for itself first: most texts are mostly
        // that. Sixteen, then eight units at a time while they are all
        // printable ones, and the printable ones that lead the first block
        // that is not.
        bool whole = blocks;
        while (whole && end - unit >= 16) {
            const int copied = prefix.Copy<16>(unit, at);
            at += copied;
            unit += copied;
            whole = copied == 16;
        }
        while (whole && end - unit >= 8) {
            const int copied = prefix.Copy<8>(unit, at);
            at += copied;
            unit += copied;
            whole = copied == 8;
        }
        while (more() && *unit < 0x80 && !escapes.Escaped(*unit)) *at++ = static_cast<char>(*unit++);
        if (!more()) break;
        const char16_t first = *unit++;
        if (first < 0x80) {
            const std::string_view escape = escapes.Of(first);
            escape.copy(at, escape.size());
            at += escape.size();
        } else if (IsHighSurrogate(first) && more() && IsLowSurrogate(*unit)) {
            at = EncodeUtf8(CombineSurrogates(first, *unit++), at);
        } else {
            at = EncodeUtf8(IsSurrogate(first) ? ReplacementCharacter : char32_t{first}, at);
        }
        // The rest of a run of other characters than ASCII (a word in another
        // script) goes on here, without looking for ASCII first.
        while (more() && *unit >= 0x80 && !IsSurrogate(*unit)) at = EncodeUtf8(char32_t{*unit++}, at);
    }
    return at;
}

}  // namespace

char* WriteUtf16AsUtf8(char* at, std::u16string_view text, const AsciiEscapes& escapes) {
    return WriteUnits<false>(at, text.data(), text.data() + text.size(), escapes);
}

char* WriteUtf16AsUtf8(char* at, const char16_t* text, size_t bufferSize, const AsciiEscapes& escapes) {
    return WriteUnits<true>(at, text, text + bufferSize, escapes);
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
