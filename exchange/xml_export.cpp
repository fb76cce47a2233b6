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

#include "exchange/import_export.h"
#include "learning/day_numbers.h"
#include "platform/clock.h"
#include "platform/screen_seam.h"
#include "platform/text_stream.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/text_codec.h"

namespace remnexa {

using namespace std::literals;

namespace {

// The ASCII units written as they are: all but the terminator, the three
// characters of markup, the carriage return (written as a reference, so that
// other parsers do not fold it into the line end) and the control characters
// that XML cannot hold.
constexpr std::array<bool, 128> PlainUnits = [] {
    std::array<bool, 128> plain{};
    for (int c = 1; c < 128; ++c)
        plain[c] = c != '<' && c != '>' && c != '&' && (c >= 0x20 || c == '\t' || c == '\n');
    return plain;
}();

// Copies the plain ASCII units at the start of [p, last) to `out` in steps of
// sixteen (none where the processor has no SSE2) and returns their count. A
// zero in the packed bytes, from a terminator or from a unit beyond 0x7FFF
// (which packing saturates to zero), ends the run, and so does a control
// character other than tab and line feed.
size_t CopyPlainUnits(const char16_t* p, const char16_t* last, char* out) {
    size_t n = 0;
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>'), amp = _mm_set1_epi8('&');
    const __m128i zero = _mm_setzero_si128();
    const __m128i space = _mm_set1_epi8(0x20), tab = _mm_set1_epi8('\t'), lineFeed = _mm_set1_epi8('\n');
    while (last - (p + n) >= 16) {
        const __m128i front = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
        const __m128i back = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n + 8));
        // Units from 0x80 to 0x7FFF keep their high bit set after packing.
        const __m128i bytes = _mm_packus_epi16(front, back);
        const __m128i markup = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lt), _mm_cmpeq_epi8(bytes, gt)),
                                            _mm_or_si128(_mm_cmpeq_epi8(bytes, amp), _mm_cmpeq_epi8(bytes, zero)));
        const __m128i control = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_cmpeq_epi8(bytes, lineFeed)),
                                                 _mm_cmplt_epi8(bytes, space));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(bytes, markup), control)) != 0) break;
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
void AppendFactor(std::string& out, unsigned value, bool halfMore = false) {
    AppendNumber(out, value / 1000);
    unsigned rest = value % 1000;
    out += '.';
    out += static_cast<char>('0' + rest / 100);
    out += static_cast<char>('0' + rest / 10 % 10);
    out += static_cast<char>('0' + rest % 10);
    if (halfMore) out += '5';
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
    // The smallest written value that the import maps back to the stored one
    // (to its even part): the import takes 5.7 written units per 2 stored.
    int k = (std::clamp<int>(afactor, 1300, 3300) - 1300) / 2;
    int e = 1200 + (57 * k + 9) / 10;
    return static_cast<uint16_t>(std::clamp(e, 1200, 6900));
}

static bool AFactorIsOdd(uint16_t afactor) { return afactor > 1300 && afactor < 3300 && afactor % 2 != 0; }

uint16_t ExportUFactor(uint16_t afactor, uint8_t repetitions) {
    return repetitions == 1 ? 1000 : afactor;
}

size_t EscapeText(std::u16string_view source, std::string& destination) {
    // No character takes more than RemnexaCharMark plus a number
    // ("<?RemnexaChar 65535?>", 21 characters).
    // The worst case goes to a scratch buffer that keeps its size: growing
    // the destination by it would clear bytes for every unit.
    const size_t length = source.size();
    static thread_local std::vector<char> scratch;
    if (scratch.size() < 21 * length) scratch.resize(21 * length);
    char* const first = scratch.data();
    char* out = first;
    size_t marks = 0;
    auto reference = [&out](uint32_t code) {
        *out++ = '&';
        *out++ = '#';
        out = std::to_chars(out, out + 7, code).ptr;
        *out++ = ';';
    };
    // A unit that XML 1.0 cannot hold, not even as a reference.
    auto mark = [&out, &marks](char16_t unit) {
        out = std::copy_n("<?RemnexaChar ", 14, out);
        out = std::to_chars(out, out + 5, static_cast<unsigned>(unit)).ptr;
        out = std::copy_n("?>", 2, out);
        ++marks;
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
        } else if (c == u'\r') {
            out = std::copy_n("&#13;", 5, out);
        } else if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) {
            mark(c);
        } else if (platform::IsHighSurrogate(c) && p + 1 != last && platform::IsLowSurrogate(p[1])) {
            // One reference per character: a reference to a surrogate is not
            // a character and would make the file ill-formed.
            reference(platform::CombineSurrogates(c, p[1]));
            ++p;
        } else if (platform::IsSurrogate(c)) {
            mark(c);
        } else {
            reference(c);
        }
    }
    destination.append(first, static_cast<size_t>(out - first));
    return marks;
}

bool WriteXmlPrologue() {
    platform::LocalTime now = platform::GetLocalTime();
    char text[256];
    std::snprintf(text, sizeof text,
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                  "<!-- Created %d-%02d-%02d %d:%02d by RemnexaCE 4.00, build Mar 1, 2007 -->\n"
                  "<%s>\n  <Count>%d</Count>\n",
                  now.year, now.month, now.day, now.hour, now.minute, "RemnexaCollection",
                  Db.Index.ItemCount);
    return platform::WriteText(ExchangeFile, std::string_view(text));
}

bool WriteXmlElement() {
    static std::string out;
    const ElementHeader& header = Db.CurrentElement.Header;
    out.clear();
    out += "  <RemnexaElement>\n"sv;
    uint32_t id = JoinElementId(header.ElementIdLow, header.ElementIdHigh);
    if (id != 0) AppendField(out, "    <ID>"sv, "ID"sv, id);
    out += "    <Type>Item</Type>\n    <Content>\n      <Question>"sv;
    size_t marks = EscapeText({QuestionText(), TextLength(QuestionText(), TextBufferSize)}, out);
    out += "</Question>\n      <Answer>"sv;
    marks += EscapeText({AnswerText(), TextLength(AnswerText(), TextBufferSize)}, out);
    ExchangeReport.MarkedCharacters += static_cast<int32_t>(marks);
    out += "</Answer>\n    </Content>\n"sv;
    if (header.State != Dismissed) {
        out += "    <LearningData>\n"sv;
        if (header.Interval != 0) AppendField(out, "      <Interval>"sv, "Interval"sv, header.Interval);
        AppendField(out, "      <Repetitions>"sv, "Repetitions"sv, header.Repetitions);
        AppendField(out, "      <Lapses>"sv, "Lapses"sv, header.Lapses);
        if (header.LastRepetition != 0) {
            const DateRecord date = DateFromDay(header.LastRepetition);
            out += "      <LastRepetition>"sv;
            AppendTwoDigits(out, date.Day);
            out += '.';
            AppendTwoDigits(out, date.Month);
            out += '.';
            AppendNumber(out, date.Year);
            out += "</LastRepetition>\n"sv;
        }
        out += "      <AFactor>"sv;
        // An odd AFactor gets half a thousandth more (4.6205), which the
        // import adds back; other readers see nearly the same number.
        AppendFactor(out, ExportAFactor(header.AFactor), AFactorIsOdd(header.AFactor));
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
