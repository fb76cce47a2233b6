#include "exchange/xml_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "exchange/exchange_report.h"
#include "exchange/import_export.h"
#include "learning/day_numbers.h"
#include "platform/screen_seam.h"
#include "platform/text_stream.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/text_codec.h"

namespace remnexa {

using namespace std::literals;

namespace {

int32_t NextChar() { return platform::ReadTextChar(ExchangeFile); }

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The leading-number rule: white space, an optional sign, digits; stops at
// the first other character. No digits give 0. Saturates at 32 bits.
int32_t LeadingNumber(const char16_t* text) {
    while (IsSpace(*text)) ++text;
    bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+') ++text;
    int64_t value = 0;
    for (; IsDigit(*text); ++text) value = std::min<int64_t>(value * 10 + (*text - u'0'), INT64_C(1) << 32);
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The AFactor field as a decimal fraction, times 1000, truncated toward zero,
// read digit by digit so that every three-decimal value is exact. `halfMore`
// tells whether the digits beyond the thousandths make half a thousandth or
// more (the export marks an odd AFactor so). Saturates far outside any AFactor.
int64_t ThousandthsOf(const char16_t* text, bool& halfMore) {
    halfMore = false;
    while (IsSpace(*text)) ++text;
    const bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+') ++text;
    int64_t value = 0;
    for (; IsDigit(*text); ++text) value = std::min<int64_t>(value * 10 + (*text - u'0'), INT64_C(1) << 40);
    value *= 1000;
    if (*text == u'.') {
        ++text;
        for (int64_t scale = 100; scale > 0 && IsDigit(*text); scale /= 10, ++text) value += (*text - u'0') * scale;
        halfMore = IsDigit(*text) && *text >= u'5';
    }
    if (negative) {
        halfMore = false;
        value = -value;
    }
    return value;
}

// Reads "%hu.%hu.%hu" as day, month and year. A date that cannot be read
// whole, or that no DayNumber holds, gives 0 (no date).
DayNumber LastRepetitionOf(const char16_t* text) {
    unsigned parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && *text++ != u'.') return 0;
        while (IsSpace(*text)) ++text;
        if (*text == u'+') ++text;
        if (!IsDigit(*text)) return 0;
        unsigned value = 0;
        for (; IsDigit(*text); ++text) value = std::min(value * 10 + (*text - u'0'), 65536u);
        parts[i] = value;
    }
    // DayFromDate gives 0 for an impossible date or one outside the DayNumbers.
    return DayFromDate(static_cast<int>(parts[2]), static_cast<int>(parts[1]), static_cast<int>(parts[0]));
}

// Appends the character of a reference; false when the code is no character.
bool AppendCode(int64_t code, char16_t*& out) {
    if (code <= 0 || code > 0x10FFFF) return false;
    if (code > 0xFFFF) {
        *out++ = platform::HighSurrogateOf(static_cast<char32_t>(code));
        *out++ = platform::LowSurrogateOf(static_cast<char32_t>(code));
    } else {
        // Surrogates come from files that wrote one reference per code unit;
        // the two halves join again in the text.
        *out++ = static_cast<char16_t>(code);
    }
    return true;
}

// The reference whose number starts at `number` (just behind "&#") and whose
// ';' is at `semicolon`. False when it gives no character.
bool DecodeReference(const char16_t* number, const char16_t* semicolon, char16_t*& out) {
    if (*number == u'x' || *number == u'X') {
        int64_t code = 0;
        const char16_t* p = number + 1;
        for (; p < semicolon && HexValue(*p) >= 0; ++p) code = std::min<int64_t>(code * 16 + HexValue(*p), 0x110000);
        return p > number + 1 && AppendCode(code, out);
    }
    return AppendCode(LeadingNumber(number), out);
}

// The first ';' in [text, end) before any terminator, or nullptr.
const char16_t* FindSemicolon(const char16_t* text, const char16_t* end) {
    for (; text != end && *text != 0; ++text)
        if (*text == u';') return text;
    return nullptr;
}

bool StartsWith(const char16_t* text, const char16_t* end, std::u16string_view prefix) {
    return static_cast<size_t>(end - text) >= prefix.size() && std::u16string_view(text, prefix.size()) == prefix;
}

// The first '&' or terminator in [p, end), or end: eight units at a time
// where the processor has SSE2.
const char16_t* FindEntityOrEnd(const char16_t* p, const char16_t* end) {
#if defined(__SSE2__)
    const __m128i amp = _mm_set1_epi16(u'&'), zero = _mm_setzero_si128();
    for (; end - p >= 8; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, amp), _mm_cmpeq_epi16(units, zero)));
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    for (; p != end; ++p)
        if (*p == u'&' || *p == 0) return p;
    return end;
}

// The tag text equals `name` (as the texts up to their terminators compare),
// without measuring the tag first.
bool TagIs(const char16_t* tag, std::u16string_view name) {
    // A shorter tag ends at its terminator, which no unit of a name equals.
    for (size_t i = 0; i < name.size(); ++i)
        if (tag[i] != name[i]) return false;
    return tag[name.size()] == 0;
}

void ShowXmlProgress() {
    if (!BusyBoxShown()) return;
    // Once per item: built without the cost of a formatted print.
    char text[64];
    char* const end = text + sizeof text;
    char* p = std::copy_n("XML Passed: ", 12, text);
    p = std::to_chars(p, end, Db.Index.ItemCount).ptr;
    p = std::copy_n("    Skipped: ", 13, p);
    p = std::to_chars(p, end, ExchangeReport.SkippedCount).ptr;
    SetBusyStatus(std::string(text, p));
}

}  // namespace

int ReadTag(char16_t* buffer) {
    int32_t c = NextChar();
    bool endTag = c == u'/';
    if (endTag) c = NextChar();
    buffer[0] = 0;
    if (c < 0 || c == u'>') return 0;
    buffer[0] = static_cast<char16_t>(c);
    // The rest of the name in bulk; a full buffer still takes a '>' that
    // follows at once, and any other character after it is read and lost.
    bool found = false;
    int n = 1 + static_cast<int>(platform::ReadTextUntil(ExchangeFile, u'>', buffer + 1, TagBufferSize - 2, found));
    buffer[n] = 0;
    if (!found && (n < TagBufferSize - 1 || NextChar() != u'>')) return 0;
    return endTag ? -n : n;
}

bool FindNextElement() {
    char16_t tag[TagBufferSize];
    for (;;) {
        if (!platform::SkipTextUntil(ExchangeFile, u'<')) return false;
        int length = ReadTag(tag);
        if (length > 0 && TagIs(tag, u"RemnexaElement"sv)) {
            ExchangeReport.KnownShape = true;
            return true;
        }
        if (length > 0 && TagIs(tag, u"RemnexaCollection"sv)) ExchangeReport.KnownShape = true;
        if (length < 0 && TagIs(tag, u"RemnexaCollection"sv)) return false;
    }
}

bool NextChildTag(char16_t* buffer, std::u16string_view parent) {
    for (;;) {
        if (!platform::SkipTextUntil(ExchangeFile, u'<')) return false;
        int length = ReadTag(buffer);
        if (length > 0) return true;
        if (length < 0 && TagIs(buffer, parent)) return false;
    }
}

namespace {

// The unit of a "?RemnexaChar N?" mark (a processing instruction the export
// writes for a unit that XML cannot hold), or -1 when the tag is none.
int32_t MarkedUnit(const char16_t* tag, int length) {
    constexpr std::u16string_view prefix = u"?RemnexaChar ";
    if (length < static_cast<int>(prefix.size()) + 2 || tag[length - 1] != u'?' ||
        std::u16string_view(tag, prefix.size()) != prefix)
        return -1;
    int32_t unit = 0;
    int digits = 0;
    for (int i = static_cast<int>(prefix.size()); i < length - 1; ++i, ++digits) {
        if (!IsDigit(tag[i]) || digits == 5) return -1;
        unit = unit * 10 + (tag[i] - u'0');
    }
    // Only the units the export writes so: any other stays text.
    const bool unholdable = (unit > 0 && unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') ||
                            platform::IsSurrogate(static_cast<char32_t>(unit)) || unit == 0xFFFE || unit == 0xFFFF;
    return digits > 0 && unholdable ? unit : -1;
}

}  // namespace

int ReadContent(char16_t* destination, int capacity, std::u16string_view name) {
    char16_t tag[TagBufferSize];
    int n = 0;
    for (;;) {
        // The text up to the next '<' in bulk; a full buffer still takes a
        // tag that follows at once, and any other character is read and lost.
        bool found = false;
        n += static_cast<int>(platform::ReadTextUntil(ExchangeFile, u'<', destination + n,
                                                       static_cast<size_t>(capacity - 1 - n), found));
        if (!found && (n < capacity - 1 || NextChar() != u'<')) break;
        int length = ReadTag(tag);
        if (length == 0) break;
        if (length < 0 && TagIs(tag, name)) break;
        if (const int32_t unit = length > 0 ? MarkedUnit(tag, length) : -1; unit >= 0) {
            if (n + 1 >= capacity - 1) break;
            destination[n++] = static_cast<char16_t>(unit);
            continue;
        }
        int textLength = std::abs(length);
        if (textLength + n + 3 >= capacity - 1) break;
        destination[n++] = u'<';
        if (length < 0) destination[n++] = u'/';
        std::copy_n(tag, textLength, destination + n);
        n += textLength;
        destination[n++] = u'>';
    }
    destination[n] = 0;
    return n;
}

void DecodeEntities(std::u16string_view source, char16_t* destination) {
    const char16_t* p = source.data();
    const char16_t* const end = p + source.size();
    char16_t* out = destination;
    for (;;) {
        // The text between entities is copied in runs.
        const char16_t* const entity = FindEntityOrEnd(p, end);
        out = std::copy(p, entity, out);
        p = entity;
        if (p == end || *p == 0) break;
        if (p + 1 != end && p[1] == u'#') {
            const char16_t* semicolon = FindSemicolon(p + 2, end);
            if (semicolon && DecodeReference(p + 2, semicolon, out)) {
                p = semicolon + 1;
                continue;
            }
        } else if (StartsWith(p, end, u"&lt"sv) || StartsWith(p, end, u"&gt"sv)) {
            *out++ = p[1] == u'l' ? u'<' : u'>';
            p += 3;
            if (p != end && *p == u';') ++p;
            continue;
        } else if (StartsWith(p, end, u"&amp"sv)) {
            // One pass: what follows the '&' it gives is text, so a stored
            // "&#233;" (written "&amp;#233;") comes back as it was.
            *out++ = u'&';
            p += 4;
            if (p != end && *p == u';') ++p;
            continue;
        }
        *out++ = u'&';
        ++p;
    }
    *out = 0;
}

uint16_t ImportAFactor(int64_t value) {
    value = std::clamp<int64_t>(value, -1000000, 1000000);
    int64_t r = 1300 + 2 * ((value - 1200) * 1000 / 5700);
    return static_cast<uint16_t>(std::clamp<int64_t>(r, 1300, 3300));
}

bool ImportXmlItems() {
    // The fields as written, with room for every text of up to MaxTextLength
    // characters as the export writes it (a reference takes up to eight).
    static char16_t question[RawTextSize], answer[RawTextSize], decoded[RawTextSize];
    char16_t id[ShortFieldSize], interval[ShortFieldSize], repetitions[ShortFieldSize];
    char16_t lapses[ShortFieldSize], lastRepetition[ShortFieldSize], afactor[ShortFieldSize];
    char16_t tag[TagBufferSize];
    const DayNumber today = Today();
    for (;;) {
        question[0] = answer[0] = 0;
        int questionLength = 0, answerLength = 0;
        id[0] = interval[0] = repetitions[0] = lapses[0] = lastRepetition[0] = afactor[0] = 0;
        if (!FindNextElement()) return true;
        bool tooLong = false;
        while (!tooLong && NextChildTag(tag, u"RemnexaElement"sv)) {
            if (TagIs(tag, u"ID"sv)) {
                ReadContent(id, ShortFieldSize, u"ID"sv);
            } else if (TagIs(tag, u"Content"sv)) {
                while (NextChildTag(tag, u"Content"sv)) {
                    const bool isQuestion = TagIs(tag, u"Question"sv);
                    if (!isQuestion && !TagIs(tag, u"Answer"sv)) continue;
                    int& length = isQuestion ? questionLength : answerLength;
                    length = ReadContent(isQuestion ? question : answer, RawTextSize,
                                         isQuestion ? u"Question"sv : u"Answer"sv);
                    if (length >= RawTextSize - 1) {
                        tooLong = true;
                        break;
                    }
                }
            } else if (TagIs(tag, u"LearningData"sv)) {
                const std::pair<std::u16string_view, char16_t*> fields[] = {
                    {u"Interval"sv, interval},
                    {u"Repetitions"sv, repetitions},
                    {u"Lapses"sv, lapses},
                    {u"LastRepetition"sv, lastRepetition},
                    {u"AFactor"sv, afactor},
                };
                while (NextChildTag(tag, u"LearningData"sv)) {
                    for (const auto& [name, buffer] : fields) {
                        if (TagIs(tag, name)) {
                            ReadContent(buffer, ShortFieldSize, name);
                            break;
                        }
                    }
                }
            }
        }
        // The limit counts the characters of the text, not those written.
        auto decodeInto = [&](const char16_t* raw, int rawLength, char16_t* text) {
            DecodeEntities({raw, static_cast<size_t>(rawLength)}, decoded);
            const size_t length = std::char_traits<char16_t>::length(decoded);
            if (length > static_cast<size_t>(MaxTextLength)) return false;
            std::copy_n(decoded, length + 1, text);
            return true;
        };
        if (!tooLong && (question[0] != 0 || answer[0] != 0))
            tooLong = !decodeInto(question, questionLength, QuestionText()) ||
                      !decodeInto(answer, answerLength, AnswerText());
        if (tooLong) {
            ++ExchangeReport.SkippedCount;
            ShowXmlProgress();
            continue;
        }
        if (question[0] == 0 && answer[0] == 0) continue;
        if (!TakeFoundItem()) continue;
        ++Db.Index.ItemCount;
        ElementHeader& header = Db.CurrentElement.Header;
        header = ElementHeader{};
        SplitElementId(static_cast<uint32_t>(LeadingNumber(id)), header.ElementIdLow, header.ElementIdHigh);
        header.Interval = static_cast<uint16_t>(LeadingNumber(interval));
        header.Repetitions = static_cast<uint8_t>(LeadingNumber(repetitions));
        header.Lapses = static_cast<uint8_t>(LeadingNumber(lapses));
        header.LastRepetition = LastRepetitionOf(lastRepetition);
        bool halfMore = false;
        header.AFactor = ImportAFactor(ThousandthsOf(afactor, halfMore));
        // Half a thousandth more marks an odd AFactor (the export writes 4.6205 for 2501).
        if (halfMore && header.AFactor < 3300) ++header.AFactor;
        header.Ordinal = static_cast<uint16_t>(Db.Index.ItemCount - 1);
        bool due = static_cast<int>(header.LastRepetition) + header.Interval <= today;
        if (afactor[0] == 0) {
            header.State = Dismissed;
        } else if (header.Repetitions > 0) {
            header.State = due ? ToRepeat : Memorized;
        } else if (header.Lapses > 0) {
            header.State = due ? Drill : Memorized;
        } else {
            header.State = Pending;
        }
        if (!WriteImportedElement()) return false;
        ShowXmlProgress();
    }
}

}  // namespace remnexa
