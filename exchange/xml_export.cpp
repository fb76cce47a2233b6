#include "exchange/xml_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "exchange/exchange_commands.h"
#include "learning/day_numbers.h"
#include "platform/clock.h"
#include "platform/text_stream.h"
#include "store/database.h"
#include "store/screen_seam.h"
#include "store/text_codec.h"

namespace remnexa {

using namespace std::literals;

namespace {

constexpr uint32_t ReplacementCharacter = 0xFFFD;

// The ASCII units written as they are: all but the terminator and the three
// characters of markup.
constexpr std::array<bool, 128> PlainUnits = [] {
    std::array<bool, 128> plain{};
    for (int c = 1; c < 128; ++c) plain[c] = c != '<' && c != '>' && c != '&';
    return plain;
}();

// Copies the plain ASCII units at the start of [p, last) to `out` in steps of
// sixteen (none where the processor has no SSE2) and returns their count. A
// zero in the packed bytes, from a terminator or from a unit beyond 0x7FFF
// (which packing saturates to zero), ends the run.
size_t CopyPlainUnits(const char16_t* p, const char16_t* last, char* out) {
    size_t n = 0;
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>'), amp = _mm_set1_epi8('&');
    const __m128i zero = _mm_setzero_si128();
    while (last - (p + n) >= 16) {
        const __m128i front = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
        const __m128i back = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n + 8));
        // Units from 0x80 to 0x7FFF keep their high bit set after packing.
        const __m128i bytes = _mm_packus_epi16(front, back);
        const __m128i markup = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lt), _mm_cmpeq_epi8(bytes, gt)),
                                            _mm_or_si128(_mm_cmpeq_epi8(bytes, amp), _mm_cmpeq_epi8(bytes, zero)));
        if (_mm_movemask_epi8(_mm_or_si128(bytes, markup)) != 0) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), bytes);
        n += 16;
    }
#else
    (void)p;
    (void)last;
    (void)out;
#endif
    return n;
}

void AppendNumber(std::string& out, long long value) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// At least two digits, as "%02d" writes them.
void AppendTwoDigits(std::string& out, int value) {
    if (value >= 0 && value < 10) out += '0';
    AppendNumber(out, value);
}

// A factor stored as an integer is written divided by 1000 with three decimals.
void AppendFactor(std::string& out, unsigned value) {
    AppendNumber(out, value / 1000);
    unsigned rest = value % 1000;
    out += '.';
    out += static_cast<char>('0' + rest / 100);
    out += static_cast<char>('0' + rest / 10 % 10);
    out += static_cast<char>('0' + rest % 10);
}

// "<name>value</name>" on a line of its own; `open` is the indent and the start tag.
void AppendField(std::string& out, std::string_view open, std::string_view name, long long value) {
    out += open;
    AppendNumber(out, value);
    out += "</"sv;
    out += name;
    out += ">\n"sv;
}

bool Write(const std::string& text) { return platform::WriteText(ExchangeFile, std::string_view(text)); }

}  // namespace

uint16_t ExportAFactor(uint16_t afactor) {
    int h = (static_cast<int>(afactor) - 1300) * 1000 / 2000;
    int e = 1200 + h * 5700 / 1000;
    return static_cast<uint16_t>(std::clamp(e, 1200, 6900));
}

uint16_t ExportUFactor(uint16_t afactor, uint8_t repetitions) {
    return repetitions == 1 ? 1000 : afactor;
}

void EscapeText(std::u16string_view source, std::string& destination) {
    // No character takes more than eight: "&#65535;", or "&#1114111;" for a
    // surrogate pair.
    // The worst case goes to a scratch buffer that keeps its size: growing
    // the destination by it would clear eight bytes for every unit.
    const size_t length = source.size();
    static thread_local std::vector<char> scratch;
    if (scratch.size() < 8 * length) scratch.resize(8 * length);
    char* const first = scratch.data();
    char* out = first;
    auto reference = [&out](uint32_t code) {
        *out++ = '&';
        *out++ = '#';
        out = std::to_chars(out, out + 7, code).ptr;
        *out++ = ';';
    };
    const char16_t* const last = source.data() + length;
    for (const char16_t* p = source.data(); p != last; ++p) {
        const size_t copied = CopyPlainUnits(p, last, out);
        p += copied;
        out += copied;
        // The plain units left before the next one that needs more, one by one.
        while (p != last && *p < 128 && PlainUnits[*p]) *out++ = static_cast<char>(*p++);
        if (p == last) break;
        const char16_t c = *p;
        if (c == 0) break;  // a terminator inside the view ends the text
        if (c == u'<') {
            out = std::copy_n("&lt;", 4, out);
        } else if (c == u'>') {
            out = std::copy_n("&gt;", 4, out);
        } else if (c == u'&') {
            out = std::copy_n("&amp;", 5, out);
        } else if (c >= 0xD800 && c <= 0xDBFF && p + 1 != last && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            // One reference per character: a reference to a surrogate is not
            // a character and would make the file ill-formed.
            reference(0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (p[1] - 0xDC00));
            ++p;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            reference(ReplacementCharacter);
        } else {
            reference(c);
        }
    }
    destination.append(first, static_cast<size_t>(out - first));
}

bool WriteXmlPrologue() {
    platform::LocalTime now = platform::GetLocalTime();
    char text[256];
    std::snprintf(text, sizeof text,
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                  "<!-- Created %d-%02d-%02d %d:%02d by RemnexaCE 4.00, build Mar 1, 2007 -->\n"
                  "<%s>\n  <Count>%d</Count>\n",
                  now.year, now.month, now.day, now.hour, now.minute, "RemnexaCollection",
                  Index.ItemCount);
    return platform::WriteText(ExchangeFile, std::string_view(text));
}

bool WriteXmlElement() {
    static std::string out;
    const ElementHeader& header = CurrentElement.Header;
    out.clear();
    out += "  <RemnexaElement>\n"sv;
    uint32_t id = JoinElementId(header.ElementIdLow, header.ElementIdHigh);
    if (id != 0) AppendField(out, "    <ID>"sv, "ID"sv, id);
    out += "    <Type>Item</Type>\n    <Content>\n      <Question>"sv;
    EscapeText({QuestionText(), TextLength(QuestionText(), TextBufferSize)}, out);
    out += "</Question>\n      <Answer>"sv;
    EscapeText({AnswerText(), TextLength(AnswerText(), TextBufferSize)}, out);
    out += "</Answer>\n    </Content>\n"sv;
    if (header.State != Dismissed) {
        out += "    <LearningData>\n"sv;
        if (header.Interval != 0) AppendField(out, "      <Interval>"sv, "Interval"sv, header.Interval);
        AppendField(out, "      <Repetitions>"sv, "Repetitions"sv, header.Repetitions);
        AppendField(out, "      <Lapses>"sv, "Lapses"sv, header.Lapses);
        if (header.LastRepetition != 0) {
            DateFromDay(header.LastRepetition);
            out += "      <LastRepetition>"sv;
            AppendTwoDigits(out, DateScratch.Day);
            out += '.';
            AppendTwoDigits(out, DateScratch.Month);
            out += '.';
            AppendNumber(out, DateScratch.Year);
            out += "</LastRepetition>\n"sv;
        }
        out += "      <AFactor>"sv;
        AppendFactor(out, ExportAFactor(header.AFactor));
        out += "</AFactor>\n      <UFactor>"sv;
        AppendFactor(out, ExportUFactor(header.AFactor, header.Repetitions));
        out += "</UFactor>\n    </LearningData>\n"sv;
    }
    out += "  </RemnexaElement>\n"sv;
    bool written = Write(out);
    if (BusyBoxShown()) {
        // Once per item: built without the cost of a formatted print.
        std::string text = "Writing XML: ";
        AppendNumber(text, header.Ordinal);
        SetBusyStatus(text);
    }
    return written;
}

bool WriteXmlEpilogue() {
    return platform::WriteText(ExchangeFile, std::string_view("</RemnexaCollection>\n"));
}

}  // namespace remnexa
