// The records of a database: ItemRecord (index file and ItemTable),
// ElementHeader (element file) and IndexHeader (head of the index file).
// Encoded and decoded field by field in little-endian order; docs/ gives the
// byte layouts.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace remnexa {

inline constexpr int Capacity = 30000;               // items per database
inline constexpr int TextBufferSize = 10000;         // UTF-16 units per text, terminator included
inline constexpr int MaxTextLength = TextBufferSize - 1;
inline constexpr int StoredTextLimit = 10000;        // bytes per text older files keep within
inline constexpr int MaxEncodedTextLength = 19998;   // bytes per text the encoders can produce
inline constexpr int ElementBufferSize = 40000;
inline constexpr int ElementHeaderSize = 18;
inline constexpr int ItemRecordSize = 12;
inline constexpr int IndexHeaderSize = 12;
inline constexpr int PathBufferSize = 260;           // UTF-16 units, terminator included
inline constexpr int NameBufferSize = 128;
inline constexpr uint32_t NeverStored = 0xFFFFFFFFu; // ItemRecord Offset of an item never stored
inline constexpr uint16_t AbandonedOrdinal = 0xFFFF;
inline constexpr uint8_t RebuildMarkFilled = 0xFF;
inline constexpr uint16_t NewItemAFactor = 2500;
inline constexpr uint16_t NoItem = 0xFFFF;

enum ItemState : uint8_t {
    Pending = 0,
    Drill = 1,
    Memorized = 2,
    ToRepeat = 3,
    Dismissed = 4,
    Deleted = 16,
};

// One of the six states above: anything else in a record is damage. Inline:
// the scans of the element file ask it for every record.
inline bool IsKnownState(uint8_t state) { return state <= Dismissed || state == Deleted; }
// The name of a state as above ("Pending", ..., "Deleted"); "Unknown" for a
// value no state has.
const char* StateName(uint8_t state);

struct ItemRecord {
    uint32_t Offset = 0;
    uint16_t Interval = 0;
    uint16_t LastRepetition = 0;
    uint16_t Reserved = 0;
    uint8_t State = Pending;
    uint8_t RebuildMark = 0;
};

// On a little-endian machine an ItemRecord in memory holds exactly the bytes
// of its encoding (EncodeItemRecord), so tables can be compared whole.
inline constexpr bool ItemRecordsLookStored = std::endian::native == std::endian::little &&
                                              sizeof(ItemRecord) == ItemRecordSize &&
                                              std::has_unique_object_representations_v<ItemRecord>;

struct ElementHeader {
    uint16_t QuestionLength = 0;
    uint16_t AnswerLength = 0;
    uint16_t Interval = 0;
    uint16_t LastRepetition = 0;
    uint16_t AFactor = 0;
    uint16_t Ordinal = 0;
    uint16_t ElementIdLow = 0;
    uint8_t State = Pending;
    uint8_t Repetitions = 0;
    uint8_t Lapses = 0;
    uint8_t ElementIdHigh = 0;
};

struct IndexHeader {
    uint16_t HeaderSize = IndexHeaderSize;
    uint16_t RecordSize = ItemRecordSize;
    uint16_t ElementHeaderSize = remnexa::ElementHeaderSize;
    uint16_t ItemCount = 0;
    uint16_t FirstLearningDay = 0;
    uint16_t NextOrdinal = 0;
};

void EncodeItemRecord(const ItemRecord& record, uint8_t* out);      // 12 bytes
ItemRecord DecodeItemRecord(const uint8_t* in);
void EncodeElementHeader(const ElementHeader& header, uint8_t* out); // 18 bytes
ElementHeader DecodeElementHeader(const uint8_t* in);
void EncodeIndexHeader(const IndexHeader& header, uint8_t* out);     // 12 bytes
IndexHeader DecodeIndexHeader(const uint8_t* in);

// QuestionLength + AnswerLength, plus 1 when odd, in 16 bits. Inline: the
// scans of the element file take it for every record.
inline uint16_t TextExtent(uint16_t questionLength, uint16_t answerLength) {
    const auto sum = static_cast<uint16_t>(questionLength + answerLength);
    return static_cast<uint16_t>(sum + (sum & 1));
}

// ElementId = ElementIdHigh * 65535 + ElementIdLow; 0 = none.
uint32_t JoinElementId(uint16_t low, uint8_t high);
void SplitElementId(uint32_t value, uint16_t& low, uint8_t& high);

}  // namespace remnexa
