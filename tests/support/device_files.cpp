/*
 * Builds an element file and its index by random adds, edits and deletes, and scores how much of
 * them a reader got back. Generator keeps the live items next to the raw element bytes: records
 * are appended or overwritten in place, and the index is written once at the end from the live
 * items. CountRecovered later takes that same item list as the truth. The random numbers all come
 * from the seed, so equal options give equal files with the same standard library.
 */
#include "tests/support/device_files.h"

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

namespace remnexa::testing {

namespace {

// The device's two encodings, written here on their own so that the files do
// not depend on the codec under test.
std::string Encode(const std::u16string& text, bool unicode) {
    // U+00E9 becomes E9 00 in Unicode and 00 E9 in the compressed form, while 'a' becomes the
    // single byte E1 there. A zero unit takes the two-byte branch.
    std::string bytes;
    for (char16_t unit : text) {
        if (unicode) {
            bytes += char(unit & 0xFF);
            bytes += char(unit >> 8);
        } else if (unit >= 1 && unit <= 0x7F) {
            bytes += char(unit | 0x80);
        } else {
            bytes += char((unit >> 8) & 0x7F);
            bytes += char(unit & 0xFF);
        }
    }
    return bytes;
}

class Generator {
public:
    explicit Generator(const DeviceFileOptions& options) : options_(options), random_(options.seed) {}

    DeviceFile Run() {
        for (int i = 0; i < options_.items; ++i) Add();
        for (int i = 0; i < options_.edits; ++i) {
            // Of ten choices, 0 adds, 1 deletes, 2 and 3 edit with new texts, and 4 to 9 change
            // the learning data alone. An empty list forces an add, since Pick(0, -1) would be an
            // invalid range.
            const int choice = Pick(0, 9);
            if (file_.items.empty() || choice == 0) {
                Add();
            } else if (choice == 1) {
                Delete(Pick(0, int(file_.items.size()) - 1));
            } else {
                Edit(Pick(0, int(file_.items.size()) - 1), choice <= 3);
            }
        }
        // Runs after the last edit, because edits move items and the index must hold their final
        // offsets.
        WriteIndex();
        return file_;
    }

private:
    // Both ends are included, and low must not exceed high.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // Latin, Latin-1, Cyrillic or CJK (kept below 0x8000, which Compressed
    // Unicode cannot hold).
    std::u16string Text(int length) {
        static const std::u16string latin1 = u"àáâäçèéêëîïñóôöùúûüßÀÉÖÜ";
        // Chosen once, so a text keeps to one script; spaces are mixed in, but never as the first
        // unit.
        const int script = Pick(0, 3);
        std::u16string text;
        for (int i = 0; i < length; ++i) {
            if (Pick(0, 6) == 0 && i > 0) {
                text += u' ';
                continue;
            }
            switch (script) {
                case 0: text += char16_t(u'a' + Pick(0, 25)); break;
                case 1: text += Pick(0, 2) ? char16_t(u'a' + Pick(0, 25)) : latin1[size_t(Pick(0, int(latin1.size()) - 1))]; break;
                // Gives U+0410 to U+044F, and in about one case of ten U+0401, which lies outside
                // that range.
                case 2: text += Pick(0, 9) ? char16_t(0x0410 + Pick(0, 63)) : char16_t(0x0401); break;
                default: text += char16_t(0x4E00 + Pick(0, 0x2000)); break;
            }
        }
        return text;
    }

    void Learn(ElementHeader& header) {
        // Memorized is listed twice and so comes up in two cases of five.
        static const uint8_t states[] = {Pending, Drill, Memorized, Memorized, Dismissed};
        header.State = states[Pick(0, 4)];
        if (header.State == Pending) {
            header.Interval = header.LastRepetition = 0;
            header.AFactor = NewItemAFactor;
            return;
        }
        header.Interval = uint16_t(Pick(1, 400));
        header.LastRepetition = uint16_t(Pick(15500, 17000));
        header.AFactor = uint16_t(Pick(1300, 3200));
        header.Repetitions = uint8_t(Pick(1, 15));
        header.Lapses = uint8_t(Pick(0, 5));
    }

    // Writes the record of `item` at `offset`, over whatever lies there.
    void WriteRecord(DeviceItem& item, uint32_t offset) {
        const std::string question = Encode(item.question, options_.unicode);
        const std::string answer = Encode(item.answer, options_.unicode);
        // The lengths count encoded bytes, not units, and must be set before the header is encoded
        // below.
        item.header.QuestionLength = uint16_t(question.size());
        item.header.AnswerLength = uint16_t(answer.size());
        uint8_t header[ElementHeaderSize];
        EncodeElementHeader(item.header, header);
        std::string record(reinterpret_cast<const char*>(header), ElementHeaderSize);
        record += question + answer;
        // The pad byte is whatever the device's buffer held there.
        if (record.size() % 2) record += char(Pick(0, 255));
        // With the pad byte each record has an even size, so appended records start at even
        // offsets. The file grows here when the record reaches past its end.
        if (file_.elements.size() < offset + record.size()) file_.elements.resize(offset + record.size());
        // A shorter record leaves the tail of the old one behind it, as slack between records.
        file_.elements.replace(offset, record.size(), record);
        item.offset = offset;
    }

    void Add() {
        DeviceItem item;
        item.question = Text(Pick(1, 40));
        item.answer = Text(Pick(1, 80));
        item.header.AFactor = NewItemAFactor;
        item.header.Ordinal = nextOrdinal_++;
        if (Pick(0, 1)) Learn(item.header);
        WriteRecord(item, uint32_t(file_.elements.size()));
        file_.items.push_back(item);
    }

    void Edit(int which, bool newTexts) {
        DeviceItem& item = file_.items[size_t(which)];
        // Read before the texts change, while the header still has the lengths last written. Space
        // given up by an earlier, shorter edit is therefore not counted, and an item that grows
        // again may move although its old place could hold it.
        const uint32_t oldExtent = TextExtent(item.header.QuestionLength, item.header.AnswerLength);
        if (newTexts) {
            // Mostly shorter, which leaves slack; sometimes longer, which moves.
            const bool shorter = Pick(0, 2) != 0;
            auto resize = [&](std::u16string& text, int longest) {
                // The upper limits are never below the current length: questions start with at
                // most 40 units and grow to 60, answers start with at most 80 and grow to 120. The
                // range is therefore valid.
                const int length = shorter ? Pick(0, int(text.size())) : Pick(int(text.size()), longest);
                text = Text(std::max(length, 1));
            };
            resize(item.question, 60);
            resize(item.answer, 120);
        }
        Learn(item.header);
        // Measured in encoded bytes, because fewer units can need more room: 10 Latin letters take
        // 10 bytes in the compressed form, 8 CJK units take 16.
        const uint32_t newExtent = TextExtent(uint16_t(Encode(item.question, options_.unicode).size()),
                                              uint16_t(Encode(item.answer, options_.unicode).size()));
        if (newExtent <= oldExtent) {
            WriteRecord(item, item.offset);
            return;
        }
        // Marks the old record before the move, since WriteRecord sets item.offset to the new
        // place and the old one would be lost.
        file_.elements[item.offset + 10] = char(0xFF);
        file_.elements[item.offset + 11] = char(0xFF);
        WriteRecord(item, uint32_t(file_.elements.size()));
    }

    void Delete(int which) {
        DeviceItem& item = file_.items[size_t(which)];
        item.header.State = Deleted;
        // The record stays in the element file with the state Deleted, while the item leaves the
        // list and so gets no index record.
        WriteRecord(item, item.offset);
        // Taken before the erase, so the deleted item still counts: deleting one of 5 items sets
        // 5, with 4 left.
        nextOrdinal_ = uint16_t(file_.items.size());
        file_.items.erase(file_.items.begin() + which);
    }

    void WriteIndex() {
        IndexHeader header;
        header.ItemCount = uint16_t(file_.items.size());
        header.FirstLearningDay = 15400;
        header.NextOrdinal = nextOrdinal_;
        uint8_t bytes[IndexHeaderSize];
        EncodeIndexHeader(header, bytes);
        file_.index.assign(reinterpret_cast<const char*>(bytes), IndexHeaderSize);
        // Index records follow the order of the list and repeat the interval, last repetition and
        // state of the element headers.
        for (const DeviceItem& item : file_.items) {
            ItemRecord record{item.offset, item.header.Interval, item.header.LastRepetition, 0, item.header.State, 0};
            uint8_t recordBytes[ItemRecordSize];
            EncodeItemRecord(record, recordBytes);
            file_.index.append(reinterpret_cast<const char*>(recordBytes), ItemRecordSize);
        }
    }

    DeviceFileOptions options_;
    std::mt19937 random_;
    DeviceFile file_;
    uint16_t nextOrdinal_ = 0;
};

}  // namespace

DeviceFile MakeDeviceFile(const DeviceFileOptions& options) { return Generator(options).Run(); }

std::string StaleIndex(const DeviceFile& file) {
    // Works on a copy; apart from the two bytes changed below, the index stays as it was written.
    std::string index = file.index;
    index[2] = index[3] = '\0';  // RecordSize 0
    return index;
}

Recovery CountRecovered(const DeviceFile& file, const std::vector<ReadItem>& read) {
    // Counts items by texts and state, so duplicates are matched one for one; order and other
    // learning data are not compared. If A is expected twice and A, A, A, B are read, the third A
    // and B are invented and nothing is lost.
    std::map<std::tuple<std::u16string, std::u16string, uint8_t>, int> expected;
    for (const DeviceItem& item : file.items) ++expected[{item.question, item.answer, item.header.State}];
    Recovery recovery;
    for (const ReadItem& item : read) {
        auto found = expected.find({item.question, item.answer, item.state});
        if (found == expected.end() || found->second == 0)
            ++recovery.invented;
        else
            --found->second;
    }
    // What is left unmatched was never read: A expected twice and read once adds 1.
    for (const auto& [texts, count] : expected) recovery.lost += count;
    return recovery;
}

}  // namespace remnexa::testing
