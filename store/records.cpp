// Field-by-field little-endian encoding of the three record types. The byte
// layouts are in docs/file_formats.md.
#include "store/records.h"

namespace remnexa {

namespace {

void Put16(uint8_t* out, uint16_t value) {
    // Shifts instead of a memory copy give the low byte first on any machine, and `out` needs no
    // alignment.
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
}

uint16_t Get16(const uint8_t* in) {
    return static_cast<uint16_t>(in[0] | (in[1] << 8));
}

uint32_t Get32(const uint8_t* in) {
    // Each byte is widened to 32 unsigned bits before its shift. As a plain int, a top byte of
    // 0x80 or more would be shifted into the sign bit; NeverStored has such a byte.
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
           (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}

}  // namespace

const char* StateName(uint8_t state) {
    switch (state) {
    case Pending: return "Pending";
    case Drill: return "Drill";
    case Memorized: return "Memorized";
    case ToRepeat: return "ToRepeat";
    case Dismissed: return "Dismissed";
    case Deleted: return "Deleted";
    default: return "Unknown";
    }
}

// The offsets follow the order of the struct's members without gaps. ItemRecordsLookStored relies
// on this when tables are compared whole, so a change to either side must be made to both, and to
// DecodeItemRecord.
void EncodeItemRecord(const ItemRecord& record, uint8_t* out) {
    Put32(out + 0, record.Offset);
    Put16(out + 4, record.Interval);
    Put16(out + 6, record.LastRepetition);
    Put16(out + 8, record.Reserved);
    out[10] = record.State;
    out[11] = record.RebuildMark;
}

// Takes the bytes as they stand: a damaged State comes through unchanged, for the caller to test
// with IsKnownState. `in` must hold 12 readable bytes.
ItemRecord DecodeItemRecord(const uint8_t* in) {
    ItemRecord record;
    record.Offset = Get32(in + 0);
    record.Interval = Get16(in + 4);
    record.LastRepetition = Get16(in + 6);
    record.Reserved = Get16(in + 8);
    record.State = in[10];
    record.RebuildMark = in[11];
    return record;
}

// The two halves of the element id lie apart, the low one at 12 and the high one in the last byte.
void EncodeElementHeader(const ElementHeader& header, uint8_t* out) {
    Put16(out + 0, header.QuestionLength);
    Put16(out + 2, header.AnswerLength);
    Put16(out + 4, header.Interval);
    Put16(out + 6, header.LastRepetition);
    Put16(out + 8, header.AFactor);
    Put16(out + 10, header.Ordinal);
    Put16(out + 12, header.ElementIdLow);
    out[14] = header.State;
    out[15] = header.Repetitions;
    out[16] = header.Lapses;
    out[17] = header.ElementIdHigh;
}

ElementHeader DecodeElementHeader(const uint8_t* in) {
    ElementHeader header;
    header.QuestionLength = Get16(in + 0);
    header.AnswerLength = Get16(in + 2);
    header.Interval = Get16(in + 4);
    header.LastRepetition = Get16(in + 6);
    header.AFactor = Get16(in + 8);
    header.Ordinal = Get16(in + 10);
    header.ElementIdLow = Get16(in + 12);
    header.State = in[14];
    header.Repetitions = in[15];
    header.Lapses = in[16];
    header.ElementIdHigh = in[17];
    return header;
}

void EncodeIndexHeader(const IndexHeader& header, uint8_t* out) {
    Put16(out + 0, header.HeaderSize);
    Put16(out + 2, header.RecordSize);
    Put16(out + 4, header.ElementHeaderSize);
    Put16(out + 6, header.ItemCount);
    Put16(out + 8, header.FirstLearningDay);
    Put16(out + 10, header.NextOrdinal);
}

// The three sizes come from the bytes and replace the struct's defaults, so a caller can compare
// them with the constants of this build.
IndexHeader DecodeIndexHeader(const uint8_t* in) {
    IndexHeader header;
    header.HeaderSize = Get16(in + 0);
    header.RecordSize = Get16(in + 2);
    header.ElementHeaderSize = Get16(in + 4);
    header.ItemCount = Get16(in + 6);
    header.FirstLearningDay = Get16(in + 8);
    header.NextOrdinal = Get16(in + 10);
    return header;
}

// The factor is 65535, not 65536, so this is no plain joining of bits: low 4465 and high 1 give
// 70000.
uint32_t JoinElementId(uint16_t low, uint8_t high) {
    return static_cast<uint32_t>(high) * 65535u + low;
}

// Undoes JoinElementId: 70000 gives high 1 and low 4465. The remainder keeps low at 65534 or less.
// The value must be below 16776960 (256 * 65535), or the quotient no longer fits the 8 bits of
// high.
void SplitElementId(uint32_t value, uint16_t& low, uint8_t& high) {
    low = static_cast<uint16_t>(value % 65535u);
    high = static_cast<uint8_t>(value / 65535u);
}

}  // namespace remnexa
