// The scan of the element file for its records.
//
// An element file is a chain of records from offset 0, but not a clean one:
// the device rewrites an element that shrinks in place and leaves the rest of
// its old extent as slack, old text bytes that no header describes. Text can
// look like a header, so the scan trusts what it knows and doubts the rest:
//  1. Anchors: every offset of the index table that starts a plausible record
//     is a record. Of two anchors where one lies inside the other's record, the
//     one that looks less like a record is refused.
//  2. From each record the chain goes on at its end. A header there is taken
//     when it looks like a record (lengths the encoding can produce, a known
//     state, an Ordinal the file's records can have reached, an AFactor of a
//     learned item, texts that read as text) and does not itself read as text
//     in the database's encoding: slack is text, while a real header holds
//     zeros and small numbers. A header that is no text but fails the rest is
//     taken when its end chains (the end of the file, an anchor or another
//     record): an imported item may hold control characters or odd values.
//     After slack the scan searches on at even offsets for a header that
//     passes every test and chains, or is followed by slack of its own.
//  3. When every anchor held, the table is whole: the stretches between anchors
//     hold deleted and abandoned records and slack, none of them an item the
//     table lacks, and are not searched. Only the part behind the last anchor
//     is, for items added after the table was written.
//  4. The last record may be cut off by the end of the file (a kill during an
//     append): when no record lies inside it, its start is reported and it
//     makes no item, so that an unfinished store never turns up as an
//     unreadable or cut item.
//  5. Zero-filled stretches (a sparse or zeroed file) are stepped over by the
//     run, not two bytes at a time.
#include "store/element_scan.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/file.h"
#include "platform/utf.h"
#include "store/damage.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/records.h"
#include "store/settings_file.h"

namespace remnexa {

namespace {

constexpr uint16_t MinimumLearnedAFactor = 1000;

// Sequential reading of headers with few system calls.
struct ScanReader {
    static constexpr size_t Size = 1 << 18;
    uint8_t data[Size];
    uint64_t start = 0;  // file offset of data[0]
    size_t length = 0;
    bool failed = false;

    // `count` bytes at `offset` (count <= 2 * 19998 + 18), or nullptr when the file ends
    // before them (or on an error).
    const uint8_t* At(uint64_t offset, size_t count) {
        if (offset < start || offset + count > start + length) {
            start = offset;
            length = 0;
            int64_t got = -1;
            if (platform::SeekFile(Db.ElementFile, offset)) got = platform::ReadFile(Db.ElementFile, data, Size);
            if (got < 0) {
                failed = true;
                return nullptr;
            }
            length = size_t(got);
            if (length < count) return nullptr;
        }
        return data + (offset - start);
    }
};

bool TextUnit(uint32_t unit) {
    if (unit < 0x20) return unit == u'\t' || unit == u'\n' || unit == u'\r';
    if (unit >= 0x7F && unit < 0xA0) return false;
    return unit != 0xFFFE && unit != 0xFFFF;
}

bool ReadsAsUnicodeText(const uint8_t* bytes) {
    // Every unit a text unit, the last first: in a header those (Lapses,
    // ElementIdHigh, Repetitions, State) are mostly zero.
    for (int i = ElementHeaderSize - 2; i >= 0; i -= 2)
        if (!TextUnit(uint16_t(bytes[i] | bytes[i + 1] << 8))) return false;
    for (int i = 0; i < ElementHeaderSize; i += 2) {
        const uint16_t unit = uint16_t(bytes[i] | bytes[i + 1] << 8);
        const bool high = platform::IsHighSurrogate(unit);
        const bool low = platform::IsLowSurrogate(unit);
        const bool last = i + 2 == ElementHeaderSize;
        if (high && !last) {
            const uint16_t next = uint16_t(bytes[i + 2] | bytes[i + 3] << 8);
            if (!platform::IsLowSurrogate(next)) return false;
        }
        if (low && i > 0) {
            const uint16_t before = uint16_t(bytes[i - 2] | bytes[i - 1] << 8);
            if (!platform::IsHighSurrogate(before)) return false;
        }
    }
    return true;
}

// Decoding from `from`, which may lie behind the first byte of a pair.
bool ReadsAsCompressedText(const uint8_t* bytes, int from) {
    for (int i = from; i < ElementHeaderSize;) {
        if (bytes[i] & 0x80) {
            if (!TextUnit(bytes[i] & 0x7Fu)) return false;
            ++i;
            continue;
        }
        if (i + 1 == ElementHeaderSize) return true;  // a pair cut by the window
        const uint16_t unit = uint16_t(bytes[i] << 8 | bytes[i + 1]);
        if (unit < 0xA0 || !TextUnit(unit)) return false;
        i += 2;
    }
    return true;
}

// True when `length` bytes decode to whole characters that a user types: no
// control characters but tab and line ends, no lone surrogates, no cut pair.
bool IsCleanText(const uint8_t* bytes, uint32_t length) {
    if (UTF8) {
        if (length & 1) return false;
        for (uint32_t i = 0; i < length; i += 2) {
            const uint16_t unit = uint16_t(bytes[i] | bytes[i + 1] << 8);
            if (!TextUnit(unit)) return false;
            if (platform::IsHighSurrogate(unit)) {
                if (i + 2 >= length) return false;
                const uint16_t next = uint16_t(bytes[i + 2] | bytes[i + 3] << 8);
                if (!platform::IsLowSurrogate(next)) return false;
                i += 2;
            } else if (platform::IsLowSurrogate(unit)) {
                return false;
            }
        }
        return true;
    }
    for (uint32_t i = 0; i < length;) {
        if (bytes[i] & 0x80) {
            if (!TextUnit(bytes[i] & 0x7Fu)) return false;
            ++i;
            continue;
        }
        if (i + 1 == length) return false;
        const uint16_t unit = uint16_t(bytes[i] << 8 | bytes[i + 1]);
        if (unit < 0xA0 || !TextUnit(unit)) return false;
        i += 2;
    }
    return true;
}

// True when the 18 bytes read as text of the database's encoding: slack, not
// a header.
bool ReadsAsText(const uint8_t* bytes) {
    if (UTF8) return ReadsAsUnicodeText(bytes);
    return ReadsAsCompressedText(bytes, 0) || ReadsAsCompressedText(bytes, 1);
}

// What a header of the device or of this program holds, apart from its State.
bool LooksLikeRecordBesidesState(const ElementHeader& header) {
    if (!HasPlausibleLengths(header)) return false;
    if (UTF8 && ((header.QuestionLength | header.AnswerLength) & 1)) return false;
    if (header.Ordinal == AbandonedOrdinal) return true;
    return header.Ordinal < Capacity && header.AFactor >= MinimumLearnedAFactor;
}

// The abandoned record that a store of this program writes over the room
// an element freed when it shrank in place (EncodeFiller).
bool IsFiller(const ElementHeader& header) {
    return header.Ordinal == AbandonedOrdinal && header.State == Deleted &&
           (header.Interval | header.LastRepetition | header.AFactor | header.ElementIdLow | header.Repetitions |
            header.Lapses | header.ElementIdHigh) == 0;
}

// The first byte that is not zero, or bytes + size; whole blocks are passed
// by the library's comparison.
const uint8_t* FirstNonZero(const uint8_t* bytes, size_t size) {
    static const uint8_t zeros[4096] = {};
    size_t at = 0;
    while (at + sizeof zeros <= size && std::memcmp(bytes + at, zeros, sizeof zeros) == 0) at += sizeof zeros;
    while (at < size && bytes[at] == 0) ++at;
    return bytes + at;
}

uint64_t RecordEnd(uint64_t offset, const ElementHeader& header) {
    return offset + ElementHeaderSize + TextExtent(header.QuestionLength, header.AnswerLength);
}

class Scanner {
public:
    Scanner(ScanReader& reader, uint64_t fileSize, ElementScan& scan)
        : reader_(reader), fileSize_(fileSize), limit_(std::min<uint64_t>(fileSize, NeverStored)), scan_(scan) {}

    void Run(std::vector<uint32_t> table, std::vector<uint32_t> older) {
        KeepAnchors(table, older);
        // A full table's worth: room reserved but not filled costs no memory.
        scan_.records.reserve(std::max<size_t>(anchors_.size(), Capacity));
        const bool whole = scan_.anchorsRefused == 0;
        uint64_t position = 0;
        bool chained = true;  // `position` is 0 or the end of the record before
        size_t next = 0;
        while (position + ElementHeaderSize <= limit_ && !reader_.failed) {
            while (next < anchors_.size() && anchors_[next].offset < position) ++next;
            const bool anchorAhead = next < anchors_.size();
            if (anchorAhead && anchors_[next].offset == position) {
                const ElementHeader header = anchors_[next].Header();
                if (RecordEnd(position, header) > fileSize_) {
                    // A record found inside it tells that this was no header:
                    // the scan goes on from there, and nothing is cut off.
                    ++next;
                    const uint64_t found = Search(position + 2, limit_);
                    if (found == limit_) {
                        scan_.tornStart = position;
                        break;
                    }
                    position = Take(found);
                    chained = true;
                    continue;
                }
                position = Take(position, header);
                chained = true;
                ++next;
                continue;
            }
            const uint64_t bound = anchorAhead ? anchors_[next].offset : limit_;
            if (whole && anchorAhead) {
                position = bound;
                chained = false;
                continue;
            }
            ElementHeader header;
            // In step a header that chains is taken once it passes the looser
            // tests (the common case, which reads no texts); one that does not
            // chain must pass the tests of a search.
            // A header that Chains has passed already need not be tested again.
            const bool chainedHere = position == chainedAt_;
            if (chainedHere) header = chainedHeader_;
            const bool passed = chainedHere || UnnamedRecordAt(position, header, Test::Chained);
            if (chained && passed) {
                const uint64_t end = RecordEnd(position, header);
                // Two headers cannot start within 18 bytes: a looser one with
                // a record that passes every test just behind it is a window
                // over the end of slack and the start of that record.
                // (Looked for only behind a header unlike a learned item's.)
                const bool chains = end <= bound && Chains(end, bound) &&
                                    (LooksLearned(header) ||
                                     !StrongHeaderWithin(position, bound, ChainsExactly(end, bound)));
                const bool strict = !chains && UnnamedRecordAt(position, header, Test::Searching);
                // Cut off by the end of the file: an append a kill interrupted,
                // unless a record follows inside it (then it was no header).
                if (strict && !anchorAhead && end > fileSize_ && Search(position + 2, limit_) == limit_) {
                    scan_.tornStart = position;
                    break;
                }
                if (end <= bound && (chains || strict)) {
                    position = Take(position, header);
                    continue;
                }
            }
            if (chained && DamagedStateChains(position, bound)) {
                position = Take(position);
                continue;
            }
            const uint64_t found = Search(chained ? position + 2 : position, bound);
            if (found == bound) {
                position = bound;
                chained = false;
                continue;
            }
            position = Take(found);
            chained = true;
        }
    }

private:
    bool HeaderAt(uint64_t offset, ElementHeader& header, const uint8_t** bytes = nullptr) {
        if (offset + ElementHeaderSize > limit_) return false;
        const uint8_t* at = reader_.At(offset, ElementHeaderSize);
        if (at == nullptr) return false;
        header = DecodeElementHeader(at);
        if (bytes != nullptr) *bytes = at;
        return true;
    }

    // How much a header that no anchor names must prove.
    enum class Test {
        Searching,  // found out of step: a learned item's AFactor and Ordinal, texts that read as text
        Chained,    // where the record before ends, and its own end chains: a header that is no text
    };

    // A header that no anchor names, taken for a record (its State known).
    bool UnnamedRecordAt(uint64_t offset, ElementHeader& header, Test test) {
        const uint8_t* bytes = nullptr;
        return HeaderAt(offset, header, &bytes) && IsKnownState(header.State) &&
               UnnamedLooksLikeRecord(offset, header, bytes, test);
    }

    // Besides the State: a header that is no text; found out of step, also
    // one whose texts read as text and whose Ordinal the records this file
    // can hold could have reached.
    bool UnnamedLooksLikeRecord(uint64_t offset, const ElementHeader& header, const uint8_t* bytes, Test test) {
        if (!HasPlausibleLengths(header) || ReadsAsText(bytes)) return false;
        if (UTF8 && ((header.QuestionLength | header.AnswerLength) & 1)) return false;
        // In step, with a chain to prove it, the texts may hold anything:
        // control characters of an imported item, another encoding.
        if (test == Test::Chained) return true;
        if (!LooksLearned(header)) return false;
        // The filler that covers the room an in-place shrink freed holds old
        // bytes at any alignment, not texts of its own.
        if (IsFiller(header)) return true;
        const uint32_t length = uint32_t(header.QuestionLength) + header.AnswerLength;
        // Without texts there is nothing to read as text: found out of step,
        // such a header is more likely a window over other bytes.
        if (length == 0) return false;
        if (offset + ElementHeaderSize + length > fileSize_) return true;
        const uint8_t* texts = reader_.At(offset + ElementHeaderSize, length);
        return texts != nullptr && IsCleanText(texts, header.QuestionLength) &&
               IsCleanText(texts + header.QuestionLength, header.AnswerLength);
    }

    // True when a record ending at `end` is followed by the end of the file,
    // the anchor `bound` or another record.
    bool Chains(uint64_t end, uint64_t bound) {
        if (end == fileSize_ || end == bound) return true;
        // Too few bytes for a header: a header cut off by the end of the file.
        if (bound == limit_ && end + ElementHeaderSize > fileSize_) return true;
        ElementHeader next;
        if (end >= bound || !UnnamedRecordAt(end, next, Test::Chained)) return false;
        chainedAt_ = end;
        chainedHeader_ = next;
        const uint64_t nextEnd = RecordEnd(end, next);
        if (nextEnd <= (bound < limit_ ? bound : fileSize_)) return true;
        // A record cut off by the end of the file (a torn append) follows.
        return bound == limit_ && UnnamedRecordAt(end, next, Test::Searching);
    }

    // The tests of a search that read no texts: a learned item's AFactor, an
    // Ordinal that the records this file can hold could have reached.
    bool LooksLearned(const ElementHeader& header) const {
        return LooksLikeRecordBesidesState(header) &&
               (header.Ordinal == AbandonedOrdinal || header.Ordinal < fileSize_ / ElementHeaderSize);
    }

    // True when a record ending at `end` is followed by exactly the end of the
    // file, the anchor `bound` or a whole record: not merely by fewer bytes
    // than a header, which Chains also takes (a torn header).
    bool ChainsExactly(uint64_t end, uint64_t bound) {
        if (end == fileSize_ || end == bound) return true;
        ElementHeader next;
        return end < bound && UnnamedRecordAt(end, next, Test::Chained) &&
               RecordEnd(end, next) <= (bound < limit_ ? bound : fileSize_);
    }

    // True when a header that a search would take (it passes every test and
    // chains, or is followed by slack) starts within the 18 bytes behind `offset`.
    // Behind a header that chains exactly (`exact`), only one that chains
    // exactly as well counts: a window that merely ends a few bytes before
    // the end of the file is no reason to doubt a record that ends at it.
    bool StrongHeaderWithin(uint64_t offset, uint64_t bound, bool exact) {
        for (uint64_t inner = offset + 2; inner < offset + ElementHeaderSize && inner + ElementHeaderSize <= bound;
             inner += 2) {
            ElementHeader header;
            if (!UnnamedRecordAt(inner, header, Test::Searching)) continue;
            const uint64_t end = RecordEnd(inner, header);
            if (end > bound) continue;
            if (exact ? ChainsExactly(end, bound) : Chains(end, bound) || FollowedBySlack(end, bound)) return true;
        }
        return false;
    }

    // True when the bytes at `end` read as text: the slack of a record that
    // shrank (or the last few bytes before `bound`).
    bool FollowedBySlack(uint64_t end, uint64_t bound) {
        if (end + ElementHeaderSize > bound) return true;
        const uint8_t* bytes = reader_.At(end, ElementHeaderSize);
        return bytes != nullptr && ReadsAsText(bytes);
    }

    // A record in the chain whose State byte alone is damaged: kept when it
    // chains, so that its texts are not lost.
    bool DamagedStateChains(uint64_t offset, uint64_t bound) {
        ElementHeader header;
        const uint8_t* bytes = nullptr;
        // A damaged State is a doubt already: the rest must pass every test.
        if (!HeaderAt(offset, header, &bytes) || IsKnownState(header.State) ||
            !UnnamedLooksLikeRecord(offset, header, bytes, Test::Searching))
            return false;
        const uint64_t end = RecordEnd(offset, header);
        return end <= bound && Chains(end, bound);
    }

    // The first even offset from `from` below `bound` where a record starts
    // that chains; `bound` when there is none.
    uint64_t Search(uint64_t from, uint64_t bound) {
        for (uint64_t offset = from; offset + ElementHeaderSize <= bound;) {
            ElementHeader header;
            const uint8_t* bytes = nullptr;
            if (!HeaderAt(offset, header, &bytes)) return bound;
            if (std::all_of(bytes, bytes + ElementHeaderSize, [](uint8_t b) { return b == 0; })) {
                offset = PastZeros(offset, bound);
                continue;
            }
            if (UnnamedRecordAt(offset, header, Test::Searching)) {
                const uint64_t end = RecordEnd(offset, header);
                if (end <= bound && (Chains(end, bound) || FollowedBySlack(end, bound))) return offset;
            }
            offset += 2;
        }
        return bound;
    }

    // The first even offset behind the zero bytes from `offset` at which a
    // header can start that holds a non-zero byte.
    uint64_t PastZeros(uint64_t offset, uint64_t bound) {
        uint64_t position = offset;
        while (position < bound) {
            const uint8_t* bytes = reader_.At(position, 1);
            if (bytes == nullptr) break;
            const size_t available = size_t(std::min<uint64_t>(reader_.start + reader_.length, bound) - position);
            const uint8_t* nonZero = FirstNonZero(bytes, available);
            position += uint64_t(nonZero - bytes);
            if (nonZero != bytes + available) break;
            // A whole block of zeros: a hole of a sparse file is passed at once.
            position = std::max(position, std::min(platform::NextDataOffset(Db.ElementFile, position), bound));
        }
        scan_.zeroBytes += position - offset;
        uint64_t next = position >= offset + ElementHeaderSize ? position - (ElementHeaderSize - 1) : offset + 2;
        next += next & 1;
        return std::max(next, offset + 2);
    }

    // Notes the record at `offset`; returns its end.
    uint64_t Take(uint64_t offset) {
        ElementHeader header;
        HeaderAt(offset, header);
        return Take(offset, header);
    }
    uint64_t Take(uint64_t offset, const ElementHeader& header) {
        const bool known = IsKnownState(header.State);
        scan_.records.push_back({uint32_t(offset), header.Ordinal, header.Interval, header.LastRepetition,
                                 known ? header.State : uint8_t(Pending), !known});
        return RecordEnd(offset, header);
    }

    // Step 1: the anchors that start records, sorted, none inside another.
    // Only refusals among the offsets of the table count against it.
    void KeepAnchors(std::vector<uint32_t>& table, std::vector<uint32_t>& older) {
        // Offset and a bit that is clear when the table names it, so that of
        // equal offsets the one the table names comes first.
        std::vector<uint64_t> anchors;
        anchors.reserve(table.size() + older.size());
        for (uint32_t offset : table) anchors.push_back(uint64_t(offset) << 1);
        for (uint32_t offset : older) anchors.push_back(uint64_t(offset) << 1 | 1);
        // What the table and the older offsets held is in `anchors` now.
        std::vector<uint32_t>().swap(table);
        std::vector<uint32_t>().swap(older);
        anchors_.reserve(anchors.size());
        if (!std::is_sorted(anchors.begin(), anchors.end())) std::sort(anchors.begin(), anchors.end());
        uint64_t keptEnd = 0;
        bool keptNamed = false;
        for (size_t k = 0; k < anchors.size(); ++k) {
            const uint32_t anchor = uint32_t(anchors[k] >> 1);
            const bool named = (anchors[k] & 1) == 0;
            if (k > 0 && anchors[k - 1] >> 1 == anchor) {
                if (named) ++scan_.anchorsRefused;  // two items on one record
                continue;
            }
            ElementHeader header;
            if ((anchor & 1) || !HeaderAt(anchor, header) || !HasPlausibleLengths(header)) {
                if (named) ++scan_.anchorsRefused;
                continue;
            }
            if (!anchors_.empty() && anchor < keptEnd) {
                // One of the two is no record start: the table is not whole
                // when it named either.
                if (named || keptNamed) ++scan_.anchorsRefused;
                if (Strong(anchors_.back().offset) || !Strong(anchor)) continue;
                anchors_.pop_back();
            }
            anchors_.push_back({anchor, header.QuestionLength, header.AnswerLength, header.Interval,
                                header.LastRepetition, header.Ordinal, header.State});
            keptEnd = RecordEnd(anchor, header);
            keptNamed = named;
        }
    }

    // True when the header at `offset` looks like a record in every way a
    // header without an anchor must.
    bool Strong(uint64_t offset) {
        ElementHeader header;
        const uint8_t* bytes = nullptr;
        return HeaderAt(offset, header, &bytes) && LooksLikeRecordBesidesState(header) && !ReadsAsText(bytes);
    }

    ScanReader& reader_;
    uint64_t fileSize_;
    uint64_t limit_;  // records beyond a 32-bit Offset cannot be reached
    ElementScan& scan_;
    // What the scan takes of an anchor's header, in 16 bytes: the table of
    // a full database holds 30000 of them.
    struct Anchor {
        uint32_t offset;
        uint16_t questionLength, answerLength, interval, lastRepetition, ordinal;
        uint8_t state;
        ElementHeader Header() const {
            ElementHeader header;
            header.QuestionLength = questionLength;
            header.AnswerLength = answerLength;
            header.Interval = interval;
            header.LastRepetition = lastRepetition;
            header.Ordinal = ordinal;
            header.State = state;
            return header;
        }
    };
    std::vector<Anchor> anchors_;
    uint64_t chainedAt_ = NeverStored;  // a header that passed the Chained test
    ElementHeader chainedHeader_;       // and what it holds
};

}  // namespace

ScanReader& FreshReader() {
    static ScanReader reader;
    reader.start = 0;
    reader.length = 0;
    reader.failed = false;
    return reader;
}

bool ScanElementFile(std::vector<uint32_t> table, std::vector<uint32_t> older, ElementScan& scan) {
    scan = ElementScan{};
    uint64_t fileSize = 0;
    if (!Db.ElementFile.IsOpen() || !platform::FileSize(Db.ElementFile, fileSize)) return false;
    ScanReader& reader = FreshReader();
    Scanner(reader, fileSize, scan).Run(std::move(table), std::move(older));
    return !reader.failed;
}

namespace {

// Where the record at `offset` ends by its header; a header that cannot be
// read, or whose lengths no encoder makes, claims no more than its own bytes.
// Read in place: the open walks every record's header this way.
uint64_t ClaimedEnd(ScanReader& reader, uint32_t offset) {
    const uint64_t own = uint64_t(offset) + ElementHeaderSize;
    const uint8_t* bytes = reader.At(offset, ElementHeaderSize);
    if (bytes == nullptr) return own;
    const unsigned questionLength = bytes[0] | bytes[1] << 8, answerLength = bytes[2] | bytes[3] << 8;
    // HasPlausibleLengths without decoding the rest: lengths an encoder
    // makes, and not every byte zero (no field set).
    uint64_t first, second;
    uint16_t last;
    std::memcpy(&first, bytes, 8);
    std::memcpy(&second, bytes + 8, 8);
    std::memcpy(&last, bytes + 16, 2);
    if (questionLength > MaxEncodedTextLength || answerLength > MaxEncodedTextLength || (first | second | last) == 0)
        return own;
    return own + TextExtent(uint16_t(questionLength), uint16_t(answerLength));
}

bool CutOff(uint16_t item, uint32_t offset) {
    return Damaged("item " + std::to_string(item) + ": its texts run past the end of the element file (offset " +
                   std::to_string(offset) + ")");
}

}  // namespace

bool TableRecordsEndInside(const ItemRecord* table, uint16_t count) {
    uint64_t fileSize = 0;
    if (!platform::FileSize(Db.ElementFile, fileSize)) return true;
    const uint64_t longest = ElementHeaderSize + TextExtent(MaxEncodedTextLength, MaxEncodedTextLength);
    const uint64_t from = fileSize > longest ? fileSize - longest : 0;
    // Offset and item number in one key, sorted by offset: the reads go
    // forward through the last stretch of the file.
    std::vector<uint64_t> last;
    for (uint16_t i = 0; i < count; ++i)
        if (table[i].Offset != NeverStored && table[i].Offset >= from) last.push_back(uint64_t(table[i].Offset) << 16 | i);
    std::sort(last.begin(), last.end());
    ScanReader& reader = FreshReader();
    bool inside = true;
    for (const uint64_t key : last)
        if (ClaimedEnd(reader, uint32_t(key >> 16)) > fileSize) inside = CutOff(uint16_t(key), uint32_t(key >> 16));
    return inside;
}

bool TableRecordsStandApart(const ItemRecord* table, uint16_t count) {
    uint64_t fileSize = 0;
    if (!platform::FileSize(Db.ElementFile, fileSize)) return true;
    ScanReader& reader = FreshReader();
    bool apart = true;
    bool first = true;
    uint32_t previousOffset = 0;
    uint64_t previousEnd = 0;
    uint16_t previous = 0;
    // The records in file order, and of one offset in item order.
    const auto next = [&](uint32_t offset, uint16_t item) {
        auto damaged = [&](const std::string& what) {
            return Damaged("item " + std::to_string(item) + ": " + what + " (offset " + std::to_string(offset) + ")");
        };
        const bool repeated = !first && offset == previousOffset;
        const bool inside = !first && offset < previousEnd;
        first = false;
        previousOffset = offset;
        if (repeated) {
            apart = damaged("shares its element record with item " + std::to_string(previous));
            return;
        }
        if (inside) apart = damaged("its offset lies inside the element record of item " + std::to_string(previous));
        const uint64_t end = ClaimedEnd(reader, offset);
        // Cut off by the end of the file: an append would land inside it.
        if (end > fileSize) apart = CutOff(item, offset);
        if (end > previousEnd) {
            previousEnd = end;
            previous = item;
        }
    };
    // A table in file order (the usual one) is walked as it stands.
    bool inFileOrder = true;
    uint32_t last = 0;
    for (uint16_t i = 0; i < count && inFileOrder; ++i) {
        if (table[i].Offset == NeverStored) continue;
        inFileOrder = table[i].Offset >= last;
        last = table[i].Offset;
    }
    if (inFileOrder) {
        for (uint16_t i = 0; i < count; ++i)
            if (table[i].Offset != NeverStored) next(table[i].Offset, i);
        return apart;
    }
    // Offset and item number in one key, sorted by offset.
    std::vector<uint64_t> stored;
    stored.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
        if (table[i].Offset != NeverStored) stored.push_back(uint64_t(table[i].Offset) << 16 | i);
    std::sort(stored.begin(), stored.end());
    for (const uint64_t key : stored) next(uint32_t(key >> 16), uint16_t(key));
    return apart;
}

}  // namespace remnexa
