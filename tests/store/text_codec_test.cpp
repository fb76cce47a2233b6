/*
 * Runs EncodeText and DecodeText against fixed bytes, in both encodings that the global UTF8
 * selects: 0 for one or two bytes a unit, 1 for two bytes a unit, low byte first. A table of cases
 * goes through the codec in both directions. The other tests probe its limits: the lost bit 15,
 * lengths that cut a unit, zero length, and texts longer than the buffer. Tests that encode or
 * decode set UTF8 first, and both fixtures reset the settings afterwards.
 */
#include "store/text_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/records.h"
#include "store/settings_file.h"

namespace remnexa {
namespace {

using Bytes = std::vector<uint8_t>;

struct CodecCase {
    const char* name;
    uint8_t utf8;
    std::u16string text;
    Bytes bytes;
};

// GoogleTest finds this by argument lookup and shows the case name in a failure; without it the
// struct would be dumped as raw bytes.
void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.name; }

class TextCodecTable : public ::testing::TestWithParam<CodecCase> {
protected:
    // UTF8 is a global, so a value set by one test would otherwise carry over to the next one in
    // the same process.
    void TearDown() override { ResetSettingsToStart(); }
};

TEST_P(TextCodecTable, EncodesToTheBytesAndDecodesBack) {
    const CodecCase& c = GetParam();
    UTF8 = c.utf8;
    // Two bytes a unit is the most either encoding needs. The 0xCC fill shows below whether
    // EncodeText wrote past its count; the empty cases check this at out[0].
    Bytes out(2 * MaxTextLength, 0xCC);
    const uint16_t count = EncodeText(out.data(), c.text.c_str());
    ASSERT_EQ(count, c.bytes.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + count), c.bytes);
    EXPECT_EQ(out[count], 0xCC) << "nothing follows the last byte";

    Bytes source = c.bytes;
    // Keeps one readable byte after the counted ones, and gives the empty cases a real address to
    // decode from.
    source.push_back(0);  // slack
    // The fill is not zero, so the comparison below ends in the right place only if DecodeText
    // writes the terminator itself.
    std::vector<char16_t> text(TextBufferSize, u'?');
    const uint8_t* end = DecodeText(text.data(), source.data(), count);
    EXPECT_EQ(end, source.data() + count);
    EXPECT_EQ(std::u16string(text.data()), c.text);
}

// With UTF8 0, units 1 to 0x7F take one byte with bit 7 set: 'a' 0x61 becomes 0xE1 and 0x7F
// becomes 0xFF. From 0x80 on a unit takes two bytes, high byte first, so 0x0416 becomes 04 16.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextCodecTable,
    ::testing::Values(
        CodecCase{"CompressedAscii", 0, u"abc", {0xE1, 0xE2, 0xE3}},
        CodecCase{"UnicodeAscii", 1, u"abc", {0x61, 0x00, 0x62, 0x00, 0x63, 0x00}},
        CodecCase{"CompressedLatin1", 0, u"\u00E9", {0x00, 0xE9}},
        CodecCase{"CompressedCyrillic", 0, u"\u0416", {0x04, 0x16}},
        CodecCase{"CompressedMixed", 0, u"a\u0416\u007F\u0080",
                  {0xE1, 0x04, 0x16, 0xFF, 0x00, 0x80}},
        CodecCase{"UnicodeHighUnits", 1, u"\u9000\uFFFF", {0x00, 0x90, 0xFF, 0xFF}},
        CodecCase{"CompressedEmpty", 0, u"", {}},
        CodecCase{"UnicodeEmpty", 1, u"", {}}),
    [](const ::testing::TestParamInfo<CodecCase>& info) { return std::string(info.param.name); });

class TextCodec : public ::testing::Test {
protected:
    void TearDown() override { ResetSettingsToStart(); }
};

// A set bit 7 marks a one-byte unit, so the first byte of a pair must have it clear. The high byte
// 0x90 is therefore written as 0x10, and the pair 10 00 reads back as 0x1000.
TEST_F(TextCodec, CompressedUnicodeLosesBit15) {
    UTF8 = 0;
    uint8_t out[4];
    ASSERT_EQ(EncodeText(out, u"\u9000"), 2);
    EXPECT_EQ(out[0], 0x10);
    EXPECT_EQ(out[1], 0x00);
    char16_t text[4];
    DecodeText(text, out, 2);
    EXPECT_EQ(text[0], u'\u1000');
    EXPECT_EQ(text[1], 0);
}

// TextFitsEncoding tells exactly which texts come back unchanged.
TEST_F(TextCodec, TextFitsEncodingTellsWhatComesBack) {
    for (uint8_t utf8 : {0, 1}) {
        UTF8 = utf8;
        // The counter is 32 bits wide because a 16-bit one would wrap at 0xFFFF and never end the
        // loop. It starts at 1, since a zero unit would end the string built from `back` early.
        for (uint32_t unit = 1; unit <= 0xFFFF; ++unit) {
            const std::u16string text = {u'a', static_cast<char16_t>(unit)};
            uint8_t bytes[8] = {};
            char16_t back[TextBufferSize];
            DecodeText(back, bytes, EncodeText(bytes, std::u16string_view(text)));
            ASSERT_EQ(TextFitsEncoding(text), std::u16string(back) == text) << utf8 << " " << unit;
        }
    }
}

TEST_F(TextCodec, CompressedLongTextsWithOneWideUnit) {
    // Long ASCII texts are encoded in runs: a wide unit at the edges of a run,
    // including one whose bit 15 is set, must still take two bytes.
    UTF8 = 0;
    // These positions cover both ends of the text and the places next to multiples of 16.
    for (size_t at : {0, 5, 15, 16, 17, 31, 40, 47}) {
        for (char16_t wide : {u'\u0080', u'\u0416', u'\u9000', u'\uFFFF'}) {
            std::u16string text(48, u'k');
            text[at] = wide;
            Bytes expected(48, 0xEB);  // 'k' with bit 7 set
            expected[at] = static_cast<uint8_t>((wide >> 8) & 0x7F);
            // The wide unit adds one byte, so 48 units give 49 bytes. For 0x9000 at 16, byte 16 is
            // 0x10, byte 17 is 0x00, and the remaining 0xEB bytes move up by one.
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at) + 1, static_cast<uint8_t>(wide & 0xFF));
            Bytes out(2 * MaxTextLength, 0xCC);
            const uint16_t count = EncodeText(out.data(), text.c_str());
            EXPECT_EQ(Bytes(out.begin(), out.begin() + count), expected) << "wide unit at " << at;
            // And back, through the runs of one-byte units of the decoder
            // (bit 15 is not kept).
            expected.push_back(0);  // slack
            std::vector<char16_t> decoded(TextBufferSize, u'?');
            DecodeText(decoded.data(), expected.data(), static_cast<uint16_t>(expected.size() - 1));
            text[at] = static_cast<char16_t>(wide & 0x7FFF);
            EXPECT_EQ(std::u16string(decoded.data()), text) << "wide unit at " << at;
        }
    }
}

TEST_F(TextCodec, TextLengthInABuffer) {
    std::vector<char16_t> buffer(40, u'x');
    // Puts the only zero at different places, among them both sides of 8, in a buffer otherwise
    // full of 'x'.
    for (size_t end : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(16), size_t(39)}) {
        std::fill(buffer.begin(), buffer.end(), u'x');
        buffer[end] = 0;
        EXPECT_EQ(TextLength(buffer.data(), buffer.size()), end);
    }
    std::fill(buffer.begin(), buffer.end(), u'x');
    EXPECT_EQ(TextLength(buffer.data(), buffer.size()), buffer.size()) << "no terminator";
    // The second argument bounds the search: with no zero in the first 3 units the result is 3.
    EXPECT_EQ(TextLength(buffer.data(), 3), 3u);
}

// Five bytes hold two whole units and half of a third. The returned pointer still covers the odd
// byte, so a text stored behind it would be read from the right place.
TEST_F(TextCodec, UnicodeOddLengthDropsTheLastByte) {
    UTF8 = 1;
    const uint8_t source[] = {0x61, 0x00, 0x62, 0x00, 0x63};
    char16_t text[8];
    const uint8_t* end = DecodeText(text, source, 5);
    EXPECT_EQ(end, source + 5);
    EXPECT_EQ(std::u16string(text), u"ab");
}

TEST_F(TextCodec, CompressedPairCutByTheLengthTakesOneByteMore) {
    UTF8 = 0;
    // Question "a" + the first byte of a pair (length 2), then the answer "z".
    const uint8_t buffer[] = {0xE1, 0x04, 0x16, 0xFA, 0x00};
    char16_t question[8];
    char16_t answer[8];
    // Length 2 ends between 04 and 16. The decoder finishes the pair and returns buffer + 3, so
    // the answer starts at 0xFA, which is 'z' (0x7A) with bit 7 set.
    const uint8_t* next = DecodeText(question, buffer, 2);
    EXPECT_EQ(next, buffer + 3);
    EXPECT_EQ(std::u16string(question), u"a\u0416");
    const uint8_t* end = DecodeText(answer, next, 1);
    EXPECT_EQ(end, buffer + 4);
    EXPECT_EQ(std::u16string(answer), u"z");
}

TEST_F(TextCodec, ZeroLengthReturnsTheSourceUnchanged) {
    for (uint8_t utf8 : {0, 1}) {
        UTF8 = utf8;
        const uint8_t source[] = {0xE1};
        char16_t text[2] = {u'x', u'x'};
        EXPECT_EQ(DecodeText(text, source, 0), source);
        EXPECT_EQ(text[0], 0);
    }
}

TEST_F(TextCodec, OtherEncodingDecodesToOtherTextWithoutError) {
    UTF8 = 1;
    uint8_t bytes[8];
    const uint16_t count = EncodeText(bytes, u"abc");
    UTF8 = 0;
    char16_t text[TextBufferSize];
    const uint8_t* end = DecodeText(text, bytes, count);
    EXPECT_EQ(end, bytes + count);
    // The bytes 61 00 62 00 63 00 have bit 7 clear throughout, so they are read as three pairs
    // with the high byte first: 0x6100, 0x6200, 0x6300.
    EXPECT_EQ(std::u16string(text), u"\u6100\u6200\u6300");
}

// A hostile length decodes to more units than the text buffer holds: the
// decoder keeps the first MaxTextLength and still consumes every byte.
TEST_F(TextCodec, LongCompressedTextStopsAtTheBuffer) {
    UTF8 = 0;
    Bytes source(MaxEncodedTextLength + 1, 0xE1);  // 19998 one-byte characters + slack
    std::vector<char16_t> text(TextBufferSize, u'?');
    const uint8_t* end = DecodeText(text.data(), source.data(), MaxEncodedTextLength);
    EXPECT_EQ(end, source.data() + MaxEncodedTextLength);
    EXPECT_EQ(std::u16string(text.data()), std::u16string(MaxTextLength, u'a'));
}

TEST_F(TextCodec, LongUnicodeTextStopsAtTheBuffer) {
    UTF8 = 1;
    // 65535 is the largest 16-bit length and is odd: 32767 units of 0x4141 and one byte over,
    // which the returned end must also cover.
    Bytes source(65535, 0x41);
    std::vector<char16_t> text(TextBufferSize, u'?');
    const uint8_t* end = DecodeText(text.data(), source.data(), 65535);
    EXPECT_EQ(end, source.data() + 65535);
    EXPECT_EQ(std::u16string(text.data()), std::u16string(MaxTextLength, u'\u4141'));
}

TEST_F(TextCodec, FullTextRoundTripsInBothEncodings) {
    std::u16string full;
    // The units stay between 0x20 and 0x701F, below bit 15, so the same text survives both
    // encodings.
    for (int i = 0; i < MaxTextLength; ++i) full.push_back(static_cast<char16_t>(0x20 + i % 0x7000));
    for (uint8_t utf8 : {0, 1}) {
        UTF8 = utf8;
        Bytes buffer(ElementBufferSize);
        const uint16_t count = EncodeText(buffer.data(), full.c_str());
        EXPECT_LE(count, MaxEncodedTextLength);
        std::vector<char16_t> text(TextBufferSize);
        EXPECT_EQ(DecodeText(text.data(), buffer.data(), count), buffer.data() + count);
        EXPECT_EQ(std::u16string(text.data()), full) << "UTF8 " << int(utf8);
    }
}

}  // namespace
}  // namespace remnexa
