/*
 * Pins down the byte layout of the three stored record kinds and the arithmetic beside them. A
 * layout test fills a struct, encodes it into a buffer of the record's size and compares that with
 * bytes written out by hand, so a wrong width, order or byte order fails even if the encoder and
 * decoder agree with each other. Decoding the same buffer then has to give the fields back. The
 * other tests cover the padding of text extents and the splitting of element ids into a 16-bit and
 * an 8-bit part.
 */
#include "store/records.h"

#include <gtest/gtest.h>

#include <vector>

namespace remnexa {
namespace {

std::vector<uint8_t> Bytes(const uint8_t* data, size_t size) {
    return std::vector<uint8_t>(data, data + size);
}

TEST(Records, ItemRecordBytesAreLittleEndianFieldByField) {
    ItemRecord record;
    record.Offset = 0x12345678;
    record.Interval = 0x0102;
    record.LastRepetition = 0x2603;  // day 9731
    record.Reserved = 0xBEEF;
    record.State = ToRepeat;
    record.RebuildMark = RebuildMarkFilled;
    uint8_t out[ItemRecordSize];
    EncodeItemRecord(record, out);
    // Offset takes four bytes, Interval, LastRepetition and Reserved two each, State and
    // RebuildMark one each: 12 in all. The last two bytes also fix ToRepeat as 3 and
    // RebuildMarkFilled as 0xFF in the stored form.
    const std::vector<uint8_t> expected = {0x78, 0x56, 0x34, 0x12, 0x02, 0x01,
                                           0x03, 0x26, 0xEF, 0xBE, 0x03, 0xFF};
    EXPECT_EQ(Bytes(out, sizeof out), expected);
    // Where tables are compared as they stand in memory, a record holds its encoding.
    if constexpr (ItemRecordsLookStored) {
        // The size is taken from the struct, not from ItemRecordSize, so padding inside the struct
        // would fail here as well as a different byte order.
        EXPECT_EQ(Bytes(reinterpret_cast<const uint8_t*>(&record), sizeof record), expected);
    }

    const ItemRecord back = DecodeItemRecord(out);
    EXPECT_EQ(back.Offset, record.Offset);
    EXPECT_EQ(back.Interval, record.Interval);
    EXPECT_EQ(back.LastRepetition, record.LastRepetition);
    EXPECT_EQ(back.Reserved, record.Reserved);
    EXPECT_EQ(back.State, record.State);
    EXPECT_EQ(back.RebuildMark, record.RebuildMark);
}

TEST(Records, NeverStoredOffsetIsAllOnes) {
    ItemRecord record;
    record.Offset = NeverStored;
    uint8_t out[ItemRecordSize];
    EncodeItemRecord(record, out);
    // The offset is the first field, so the first four bytes are enough; the other fields keep
    // their defaults and are not compared.
    EXPECT_EQ(Bytes(out, 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(DecodeItemRecord(out).Offset, NeverStored);
}

TEST(Records, ElementHeaderBytesAreLittleEndianFieldByField) {
    ElementHeader header;
    header.QuestionLength = 3;
    header.AnswerLength = 0x0104;
    header.Interval = 15;
    header.LastRepetition = 9922;  // 1 March 2007
    header.AFactor = 2500;
    header.Ordinal = AbandonedOrdinal;
    header.ElementIdLow = 0xA1B2;
    header.State = Memorized;
    header.Repetitions = 7;
    header.Lapses = 255;
    header.ElementIdHigh = 0x42;
    uint8_t out[ElementHeaderSize];
    EncodeElementHeader(header, out);
    // The element id is stored in two places: its low part at bytes 12 and 13 (B2 A1), its high
    // part in the last byte (42). AbandonedOrdinal has to come out as FF FF, and 2500 is 0x09C4,
    // stored as C4 09.
    const std::vector<uint8_t> expected = {0x03, 0x00, 0x04, 0x01, 0x0F, 0x00, 0xC2, 0x26, 0xC4,
                                           0x09, 0xFF, 0xFF, 0xB2, 0xA1, 0x02, 0x07, 0xFF, 0x42};
    EXPECT_EQ(Bytes(out, sizeof out), expected);

    const ElementHeader back = DecodeElementHeader(out);
    EXPECT_EQ(back.QuestionLength, header.QuestionLength);
    EXPECT_EQ(back.AnswerLength, header.AnswerLength);
    EXPECT_EQ(back.Interval, header.Interval);
    EXPECT_EQ(back.LastRepetition, header.LastRepetition);
    EXPECT_EQ(back.AFactor, header.AFactor);
    EXPECT_EQ(back.Ordinal, header.Ordinal);
    EXPECT_EQ(back.ElementIdLow, header.ElementIdLow);
    EXPECT_EQ(back.State, header.State);
    EXPECT_EQ(back.Repetitions, header.Repetitions);
    EXPECT_EQ(back.Lapses, header.Lapses);
    EXPECT_EQ(back.ElementIdHigh, header.ElementIdHigh);
}

TEST(Records, IndexHeaderBytesAreLittleEndianFieldByField) {
    IndexHeader header;
    header.ItemCount = 30000;  // 0x7530
    header.FirstLearningDay = 10228;
    header.NextOrdinal = 0x0203;
    uint8_t out[IndexHeaderSize];
    EncodeIndexHeader(header, out);
    // The first three words are the sizes 12, 12 and 18, which the test never assigns: a fresh
    // IndexHeader has to be stored with them. 10228 is 0x27F4, stored as F4 27.
    const std::vector<uint8_t> expected = {0x0C, 0x00, 0x0C, 0x00, 0x12, 0x00,
                                           0x30, 0x75, 0xF4, 0x27, 0x03, 0x02};
    EXPECT_EQ(Bytes(out, sizeof out), expected);

    const IndexHeader back = DecodeIndexHeader(out);
    EXPECT_EQ(back.HeaderSize, 12);
    EXPECT_EQ(back.RecordSize, 12);
    EXPECT_EQ(back.ElementHeaderSize, 18);
    EXPECT_EQ(back.ItemCount, 30000);
    EXPECT_EQ(back.FirstLearningDay, 10228);
    EXPECT_EQ(back.NextOrdinal, 0x0203);
}

TEST(Records, DecodingReadsEveryByteOfAForeignRecord) {
    // Bytes that no encoder wrote: each field must come from its own offset.
    uint8_t in[ElementHeaderSize];
    // Each byte holds 0x10 plus its own position, so a value tells where it was read: the answer
    // length at bytes 2 and 3 gives 0x1312.
    for (int i = 0; i < ElementHeaderSize; ++i) in[i] = static_cast<uint8_t>(0x10 + i);
    const ElementHeader h = DecodeElementHeader(in);
    EXPECT_EQ(h.QuestionLength, 0x1110);
    EXPECT_EQ(h.AnswerLength, 0x1312);
    EXPECT_EQ(h.Interval, 0x1514);
    EXPECT_EQ(h.LastRepetition, 0x1716);
    EXPECT_EQ(h.AFactor, 0x1918);
    EXPECT_EQ(h.Ordinal, 0x1B1A);
    EXPECT_EQ(h.ElementIdLow, 0x1D1C);
    EXPECT_EQ(h.State, 0x1E);
    EXPECT_EQ(h.Repetitions, 0x1F);
    EXPECT_EQ(h.Lapses, 0x20);
    EXPECT_EQ(h.ElementIdHigh, 0x21);
    // Encoding the decoded header again has to give all 18 bytes back, which shows that no byte is
    // dropped or normalized on the way.
    uint8_t again[ElementHeaderSize];
    EncodeElementHeader(h, again);
    EXPECT_EQ(Bytes(again, sizeof again), Bytes(in, sizeof in));
}

// 3 + 4 = 7 is raised to 8, while 3 + 5 = 8 stays. 19998 + 19998 = 39996 is above 32767, so the
// extent must not pass through a signed 16-bit value.
TEST(Records, TextExtentAddsAPadByteToAnOddSum) {
    struct Case { uint16_t question, answer, extent; };
    const Case cases[] = {
        {0, 0, 0}, {3, 4, 8}, {3, 5, 8}, {1, 0, 2}, {10, 0, 10},
        {19998, 19998, 39996}, {19999, 0, 20000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextExtent(c.question, c.answer), c.extent) << c.question << "+" << c.answer;
    }
}

// The low part is the remainder by 65535 and the high part the quotient, not the upper bits: 65535
// splits into 0 and 1, and 65536 into 1 and 1. The largest id that fits is 255 * 65535 + 65534 =
// 16776959.
TEST(Records, ElementIdSplitsWithMultiplier65535) {
    struct Case { uint32_t value; uint16_t low; uint8_t high; };
    const Case cases[] = {
        {0, 0, 0}, {1, 1, 0}, {65534, 65534, 0}, {65535, 0, 1}, {65536, 1, 1},
        {16776959, 65534, 255}, {16776960, 0, 0},  // 256 * 65535: the high part wraps
    };
    for (const Case& c : cases) {
        // Both outputs start with values that no case expects, so a part left unwritten is
        // noticed, also where the right result is 0.
        uint16_t low = 0xDEAD;
        uint8_t high = 0xAD;
        SplitElementId(c.value, low, high);
        EXPECT_EQ(low, c.low) << c.value;
        EXPECT_EQ(high, c.high) << c.value;
    }
    EXPECT_EQ(JoinElementId(0, 1), 65535u);
    EXPECT_EQ(JoinElementId(65534, 0), 65534u);
    EXPECT_EQ(JoinElementId(65534, 255), 16776959u);
    // Splitting never yields a low part of 65535, but joining accepts it: 255 * 65535 + 65535 =
    // 16776960.
    EXPECT_EQ(JoinElementId(65535, 255), 16776960u);  // a low part a file may hold
}

TEST(Records, ElementIdSurvivesSplitAndJoinUpTo16776959) {
    for (uint32_t value : {1u, 12345u, 65535u, 131070u, 8388608u, 16776958u, 16776959u}) {
        uint16_t low;
        uint8_t high;
        SplitElementId(value, low, high);
        EXPECT_EQ(JoinElementId(low, high), value);
    }
    uint16_t low;
    uint8_t high;
    // One past the limit, the quotient 256 wraps to 0 and the remainder is 0, so joining gives 0
    // instead of the id.
    SplitElementId(16776960u, low, high);
    EXPECT_NE(JoinElementId(low, high), 16776960u);
}

}  // namespace
}  // namespace remnexa
