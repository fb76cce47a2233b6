/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions, on well-formed and malformed
 * text. A table of decode cases drives one parameterised test, which compares the decoded units
 * and the separately computed length with the same expected string. The encoding tests go from
 * single strings, through appending with an escape table, to texts that put one special unit at
 * each place of a block. The last test sends a long string through both directions and expects it
 * back unchanged.
 */
#include "platform/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace remnexa::platform {
namespace {

struct DecodeCase {
    const char* name;
    // Strings that carry their length, not pointers, so that a case may hold a zero in the middle.
    std::string utf8;
    std::u16string utf16;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class Utf8Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decoding, GivesTheExpectedUnits) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    // The length must agree with the decoder on malformed input too: the four bytes F0 9F 98 80
    // count as 2 units, and the cut-off F0 9F 98 as 1.
    EXPECT_EQ(Utf16Length(c.utf8), c.utf16.size());
}

// A cut-off but so far valid sequence gives one U+FFFD, so E2 82 before z is a single replacement.
// Bytes that can't start or continue a valid sequence are replaced one by one: E0 80 AF gives
// three, because E0 needs A0 to BF after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decoding,
    ::testing::Values(
        DecodeCase{"Ascii", "abc", u"abc"},
        DecodeCase{"TwoAndThreeBytes", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
        DecodeCase{"OutsideTheBasicPlane", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        DecodeCase{"LoneContinuationByte", "a\x80z", u"a\uFFFDz"},
        DecodeCase{"TruncatedSequenceKeepsFollowingAscii", "\xE2\x82z", u"\uFFFDz"},
        DecodeCase{"TruncatedAtEnd", "ab\xF0\x9F\x98", u"ab\uFFFD"},
        DecodeCase{"OverlongSlash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        DecodeCase{"OverlongThreeBytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"AboveMaximum", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"InvalidLeadByte", "\xFFx", u"\uFFFDx"},
        DecodeCase{"EmbeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16ToUtf8, EncodesPairsAndReplacesLoneSurrogates) {
    EXPECT_EQ(Utf16ToUtf8(u"\u00E9\xD83D\xDE00"), "\xC3\xA9\xF0\x9F\x98\x80");
    // The literal is split before "a" because a hex escape takes every hex digit that follows, and
    // a is one.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"a"), "\xEF\xBF\xBD" "a");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
    // The first high surrogate must not swallow the second: two units give two replacements of
    // three bytes.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(2, char16_t(0xD800))), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(AppendUtf16AsUtf8, AppendsAndWritesTheEscapesOfAsciiOnly) {
    AsciiEscapes escapes;
    escapes.Set('\x01', "\\u0001");  // six bytes, the longest an escape may be
    escapes.Set('a', "A");
    std::string out = "x";
    // The é and the pair pass through unchanged although a table is given.
    AppendUtf16AsUtf8(out, u"a\u00E9\xD83D\xDE00" u"b", &escapes);
    EXPECT_EQ(out, "xA\xC3\xA9\xF0\x9F\x98\x80" "b");
    // Every unit escaped at full length, and a lone surrogate at the end.
    const std::u16string controls = std::u16string(1000, char16_t(1)) + char16_t(0xD800);
    out = "y";
    AppendUtf16AsUtf8(out, controls, &escapes);
    // The result is 1 + 1000 * 6 + 3 = 6004 bytes, so room for the longest escapes is needed
    // throughout.
    std::string expected = "y";
    for (int i = 0; i < 1000; ++i) expected += "\\u0001";
    EXPECT_EQ(out, expected + "\xEF\xBF\xBD");
    out.clear();
    // Without a table the control character is written as it is.
    AppendUtf16AsUtf8(out, u"\x01" "a");
    EXPECT_EQ(out, "\x01" "a");
}

// Texts walked sixteen and eight units at a time: a unit at each place of a
// block, at the edges of printable ASCII and beyond, gives what unit-by-unit
// gives (25 units: one block of sixteen, then one of eight).
TEST(AppendUtf16AsUtf8, EveryUnitAtEveryPlaceOfABlock) {
    AsciiEscapes escapes;
    escapes.Set('"', "Q");
    escapes.Set('\\', "B");
    escapes.Set('\x01', "\\u0001");
    constexpr size_t length = 25;
    // 0x7F7F consists of two bytes that each look like ASCII, and the low byte of 0xFF20 is a
    // space, so a check on bytes instead of whole units would show here.
    for (char16_t unit : {u'\x00', u'\x01', u'\x1F', u' ', u'"', u'\\', u'~', u'\x7F', u'\x80', u'\xFF', u'\u0100',
                          u'\u7F7F', u'\uFF20', u'\uFFFF'}) {
        for (size_t place = 0; place < length; ++place) {
            std::u16string text(length, u'a');
            text[place] = unit;
            // The range test comes first, so the table is asked about ASCII only. An empty view
            // means no escape.
            const std::string_view escape = unit < 0x80 && escapes.Escaped(unit) ? escapes.Of(unit) : "";
            const std::string expected = std::string(place, 'a') +
                                         (escape.empty() ? Utf16ToUtf8(std::u16string(1, unit)) : std::string(escape)) +
                                         std::string(length - 1 - place, 'a');
            std::string out;
            AppendUtf16AsUtf8(out, text, &escapes);
            EXPECT_EQ(out, expected) << "unit " << unsigned{unit} << " at " << place;
            // The same text ending at its first zero, in a buffer that holds more.
            std::u16string buffer = text + u'\0' + u"zzzzzzzzzzzzzzzz";
            char written[192];
            std::fill(std::begin(written), std::end(written), '#');
            // The size given reaches past the zero, so the writer has to stop at the zero by
            // itself. At most 24 + 6 = 30 bytes are written, which keeps end + 16 inside the
            // array.
            const char* end = WriteUtf16AsUtf8(written, buffer.c_str(), buffer.size(), escapes);
            // When the unit itself is zero, the text ends at its place.
            const std::string upToZero = unit == 0 ? std::string(place, 'a') : expected;
            EXPECT_EQ(std::string(written, static_cast<size_t>(end - written)), upToZero) << "unit " << unsigned{unit} << " at " << place;
            // At most the sixteen bytes from the end on are written over.
            const std::string_view after(end + 16, static_cast<size_t>(std::end(written) - end - 16));
            EXPECT_EQ(after.find_first_not_of('#'), std::string_view::npos)
                << "unit " << unsigned{unit} << " at " << place;
        }
    }
}

TEST(Utf16ToUtf8, RoundTripsEveryScalarValue) {
    std::u16string all;
    for (char32_t code = 1; code <= 0x10FFFF; ++code) {
        // Surrogates are not scalar values and would come back as U+FFFD.
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        if (code >= 0x10000) {
            // For 0x1F600 the offset is 0xF600: its upper bits 0x3D give D83D and its lower ten
            // bits 0x200 give DE00.
            all += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            all += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            all += static_cast<char16_t>(code);
        }
    }
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(all)), all);
}

}  // namespace
}  // namespace remnexa::platform
