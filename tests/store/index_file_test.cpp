// The index file and the rebuild, through real files in a temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/element_swap.h"
#include "store/index_file.h"
#include "store/settings_file.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace remnexa {
namespace {

using testing::AddStoredItem;
using testing::DropDatabase;
using testing::ElementRecordBytes;
using testing::IndexFileBytes;
using testing::OpenDatabaseFiles;
using testing::ReadBytes;
using testing::RecordingScreen;
using testing::TempFolder;
using testing::WriteBytes;

// One piece of a hand-made element file: a record with this Ordinal and State
// (question "q<number of the record>", in Unicode), or raw bytes.
struct Piece {
    uint16_t ordinal = 0;
    uint8_t state = Pending;
    // When this is not empty, WriteElementFile writes these bytes as they are and ignores ordinal
    // and state; when it is empty, the piece is a record.
    std::string raw;
};

Piece Record(uint16_t ordinal, uint8_t state = Pending) { return Piece{ordinal, state, {}}; }
Piece Raw(std::string bytes) { return Piece{0, Pending, std::move(bytes)}; }

// Puts a zero byte after each character, which is little-endian UTF-16 for ASCII text only: "q0"
// becomes 71 00 30 00, so a text takes two bytes a character.
std::string Utf16Bytes(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

class IndexFileTest : public ::testing::Test {
protected:
    void SetUp() override { UTF8 = 1; }
    // This also runs when a failed ASSERT ends a test early, so the next test does not start with
    // this one's open files and table.
    void TearDown() override { DropDatabase(); }

    // Writes the element file; returns the offset of each record piece (raw
    // pieces get no number).
    std::vector<uint32_t> WriteElementFile(const std::vector<Piece>& pieces) {
        std::string file;
        std::vector<uint32_t> offsets;
        for (const Piece& piece : pieces) {
            if (!piece.raw.empty()) {
                file += piece.raw;
                continue;
            }
            ElementHeader header;
            header.Ordinal = piece.ordinal;
            header.State = piece.state;
            header.AFactor = NewItemAFactor;
            // Interval carries the record's number in the file. The rebuild takes it into the
            // table, so a test can tell from the table alone which record an item came from.
            header.Interval = uint16_t(offsets.size());
            // The offset has to be noted before the record is appended, while the file's size is
            // still the record's start. From here on offsets.size() - 1 is the record's number,
            // the same value Interval got one line earlier.
            offsets.push_back(uint32_t(file.size()));
            file += ElementRecordBytes(header, Utf16Bytes("q" + std::to_string(offsets.size() - 1)), "");
        }
        WriteBytes(base + ".rdb", file);
        return offsets;
    }

    // Must stay above base: members are initialised in the order they are declared, and base is
    // built from folder.
    TempFolder folder;
    std::string base = folder.Path("deck");
};

struct RebuildCase {
    const char* name;
    std::vector<Piece> pieces;
    // Read it as place to record: {1, 2, 0} says that item 0 is the file's second record, item 1
    // the third and item 2 the first.
    std::vector<int> order;  // record numbers in table order after the rebuild
};

TEST_F(IndexFileTest, RebuildPlacesRecordsByOrdinal) {
    // A record with a free Ordinal inside the table is sorted by it. Duplicates and Ordinals from
    // 30000 up go behind those, in file order and not by Ordinal. With Ordinals 5, 40000, 5, 2 the
    // sorted part is record 3 (Ordinal 2) and record 0 (Ordinal 5); then come record 1 (40000) and
    // record 2 (the second 5), which gives {3, 0, 1, 2}. Gaps between Ordinals are closed up.
    const RebuildCase cases[] = {
        {"creation order", {Record(2), Record(0), Record(1)}, {1, 2, 0}},
        {"duplicate goes after the highest Ordinal",
         {Record(1), Record(0), Record(5), Record(1), Record(2), Record(3), Record(4)},
         {1, 0, 4, 5, 6, 2, 3}},
        {"abandoned copy then the newer one", {Record(AbandonedOrdinal), Record(1), Record(0)}, {2, 1}},
        {"deleted item dropped", {Record(0), Record(1, Deleted), Record(2)}, {0, 2}},
        {"Ordinals beyond the table", {Record(0), Record(65000), Record(1), Record(30000)}, {0, 2, 1, 3}},
        {"beyond the table and a duplicate, in file order", {Record(5), Record(40000), Record(5), Record(2)},
         {3, 0, 1, 2}},
        {"skipped Ordinals leave no empty item", {Record(0), Record(3), Record(7)}, {0, 1, 2}},
        {"garbage between records", {Record(0), Raw(std::string("\x07\x00\x99\x41\xff\xff", 6)), Record(1)},
         {0, 1}},
        {"zero-filled gap", {Record(0), Raw(std::string(100, '\0')), Record(1)}, {0, 1}},
        {"empty file", {}, {}},
    };
    for (const RebuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> offsets = WriteElementFile(c.pieces);
        ASSERT_TRUE(OpenDatabaseFiles(base));
        // Set in memory only, since no record of the element file carries it. The rebuild fills
        // the table anew but has to leave this field alone.
        Db.Index.FirstLearningDay = 4321;
        ASSERT_TRUE(RebuildIndex());
        // An ASSERT, because the loop below reads the table at each place the case expects.
        ASSERT_EQ(Db.Index.ItemCount, c.order.size());
        EXPECT_EQ(Db.Index.FirstLearningDay, 4321);
        for (size_t i = 0; i < c.order.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Db.ItemTable[i].Offset, offsets[c.order[i]]);
            ASSERT_TRUE(LoadElement(int16_t(i)));
            // The expected text is built from a single digit, so a case can hold at most ten
            // records.
            EXPECT_EQ(std::u16string(QuestionText()), u"q" + std::u16string(1, char16_t(u'0' + c.order[i])));
        }
        DropDatabase();
    }
}

// A record appended last, whose Ordinal runs ahead of the records the file
// holds (after many deletes and duplicates), is taken where it starts: not a
// window two bytes into it whose fields happen to read as a record (its
// LastRepetition the real AFactor, its question the real one without 'q').
// Found by killing remnexa-cli at random while it added items.
TEST_F(IndexFileTest, RebuildTakesALastRecordWhereItStartsEvenWithAnOrdinalAheadOfTheFile) {
    std::string file;
    ElementHeader header;
    header.AFactor = NewItemAFactor;
    for (uint16_t i = 0; i < 3; ++i) {
        header.Ordinal = i;
        const std::string n = std::to_string(295 + i);
        file += ElementRecordBytes(header, Utf16Bytes("q" + n), Utf16Bytes("a" + n));
    }
    const uint32_t last = uint32_t(file.size());
    // The file holds four records, so this Ordinal is far ahead of them. Gaps are closed up, and
    // the item still lands at place 3.
    header.Ordinal = 1084;
    file += ElementRecordBytes(header, Utf16Bytes("q298"), Utf16Bytes("a298"));
    WriteBytes(base + ".rdb", file);
    ASSERT_TRUE(OpenDatabaseFiles(base));
    ASSERT_TRUE(RebuildIndex());
    ASSERT_EQ(Db.Index.ItemCount, 4);
    // The offset is compared as well as the texts: a record taken two bytes too late would show
    // here as last + 2.
    EXPECT_EQ(Db.ItemTable[3].Offset, last);
    ASSERT_TRUE(LoadElement(3));
    EXPECT_EQ(std::u16string(QuestionText()), u"q298");
    EXPECT_EQ(std::u16string(AnswerText()), u"a298");
}

// Files written elsewhere may hold slack: the old text bytes behind an element
// that was rewritten in place with shorter texts, described by no header.
TEST_F(IndexFileTest, RebuildStepsOverSlackOfAShrinkInPlace) {
    const struct { const char* name; std::string slack; } cases[] = {
        {"Unicode text", Utf16Bytes("old text that was longer")},
        {"Compressed Unicode text", std::string(40, char(0xE1))},
        {"Cyrillic text", std::string("\x10\x04\x01\x04\x30\x04\x03\x04", 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ElementHeader header;
        header.AFactor = NewItemAFactor;
        std::string file = ElementRecordBytes(header, Utf16Bytes("q0"), "");
        header.Ordinal = 1;
        // The slack follows straight after the record with Ordinal 1, whose header counts only
        // "ab". For the first case the rebuild has to get past 48 bytes (24 characters) before it
        // meets the record with Ordinal 2.
        file += ElementRecordBytes(header, Utf16Bytes("ab"), "") + c.slack;
        for (uint16_t ordinal : {2, 3}) {
            header.Ordinal = ordinal;
            header.QuestionLength = 0;
            file += ElementRecordBytes(header, Utf16Bytes("q" + std::to_string(ordinal)), "");
        }
        WriteBytes(base + ".rdb", file);
        ASSERT_TRUE(OpenDatabaseFiles(base));
        ASSERT_TRUE(RebuildIndex());
        // Exactly four: the slack must neither become an item nor hide the records behind it.
        ASSERT_EQ(Db.Index.ItemCount, 4);
        const char16_t* questions[] = {u"q0", u"ab", u"q2", u"q3"};
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(LoadElement(int16_t(i)));
            EXPECT_EQ(std::u16string(QuestionText()), questions[i]);
        }
        DropDatabase();
    }
}

TEST_F(IndexFileTest, RebuildFillsAFullTableAndLeavesTheRestOut) {
    std::vector<Piece> pieces;
    // Writes Capacity + 1 records with Ordinals falling from 30000 to 0. The first one's Ordinal
    // is just beyond the table, and the others fill every place, so that record is the one left
    // out.
    for (int i = 0; i <= Capacity; ++i) pieces.push_back(Record(uint16_t(Capacity - i)));
    WriteElementFile(pieces);
    ASSERT_TRUE(OpenDatabaseFiles(base));
    ASSERT_TRUE(RebuildIndex());
    EXPECT_EQ(Db.Index.ItemCount, Capacity);
    EXPECT_EQ(Db.ItemTable[Capacity - 1].Interval, 1);  // Ordinal 29999, the second record
    EXPECT_EQ(Db.ItemTable[0].Interval, Capacity);      // Ordinal 0, the last record
}

TEST_F(IndexFileTest, RebuildShowsTheBusyBox) {
    WriteElementFile({Record(0, Memorized), Record(1, Dismissed), Record(2, Drill)});
    ASSERT_TRUE(OpenDatabaseFiles(base));
    {
        // Catches the screen calls made while it is in scope, so both rebuilds below are counted
        // by the same recorder.
        RecordingScreen screen;
        ASSERT_TRUE(RebuildIndex());
        EXPECT_EQ(screen.Count("ShowBusyBox()"), 1);
        EXPECT_EQ(screen.Count("HideBusyBox()"), 1);
        EXPECT_FALSE(BusyBoxShown());
        // The Ordinals 0, 1 and 2 are taken, so the next item gets 3.
        EXPECT_EQ(Db.Index.NextOrdinal, 3);

        screen.Clear();
        // The box is already up when the second rebuild starts. A rebuild hides only a box that it
        // has shown itself; otherwise it would take away its caller's.
        ShowBusyBox();
        ASSERT_TRUE(RebuildIndex());
        EXPECT_TRUE(BusyBoxShown());
        EXPECT_EQ(screen.Count("HideBusyBox()"), 0);
        // Comes after the count above, which would otherwise include this call, and leaves no box
        // shown for later tests.
        HideBusyBox();
    }
}

// Every cut of a good file rebuilds to the records that are whole, and never
// crashes or invents an item; a record cut inside its texts is cut off.
TEST_F(IndexFileTest, TruncatedElementFileKeepsWhatCanBeRead) {
    std::vector<uint32_t> offsets = WriteElementFile({Record(0), Record(1), Record(2)});
    std::string whole = ReadBytes(base + ".rdb");
    // Cuts the file at each length from nothing to one byte short, so the last record is never
    // whole.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        WriteBytes(base + ".rdb", whole.substr(0, length));
        ASSERT_TRUE(OpenDatabaseFiles(base));
        ASSERT_TRUE(RebuildIndex());
        // A record is whole when its end, which is the next record's offset or the end of the
        // file, lies within the cut. Cut at offsets[1] + 5, the file holds one whole record:
        // offsets[1] is within the length, offsets[2] is not.
        int whole_records = 0;
        for (size_t i = 0; i < offsets.size(); ++i)
            if ((i + 1 < offsets.size() ? offsets[i + 1] : whole.size()) <= length) ++whole_records;
        // Torn means that the first record not whole still has its full header but lacks some of
        // its text. Only then does the rebuild shorten the file, back to that record's start; a
        // piece shorter than a header stays in the file.
        bool torn = whole_records < 3 && offsets[size_t(whole_records)] + ElementHeaderSize <= length;
        EXPECT_EQ(Db.Index.ItemCount, whole_records);
        for (int i = 0; i < whole_records; ++i) EXPECT_TRUE(LoadElement(int16_t(i)));
        EXPECT_EQ(ReadBytes(base + ".rdb").size(), torn ? offsets[size_t(whole_records)] : length);
        DropDatabase();
    }
}

// The last whole record before a torn append stays, whatever its AFactor (an
// item imported with an odd one), whether the header or the texts were cut.
TEST_F(IndexFileTest, TheLastWholeRecordBeforeATornOneIsKept) {
    ElementHeader low;
    low.AFactor = 120;
    low.Ordinal = 1;
    ElementHeader torn;
    torn.AFactor = NewItemAFactor;
    torn.Ordinal = 2;
    const std::string first = ElementRecordBytes(ElementHeader{0, 0, 0, 0, NewItemAFactor}, Utf16Bytes("one"), "");
    const std::string second = ElementRecordBytes(low, Utf16Bytes("two"), Utf16Bytes("2"));
    const std::string third = ElementRecordBytes(torn, Utf16Bytes("three, cut"), "");
    // The first cut ends inside the third record's header. The second keeps the header and four
    // bytes of text, which are two of the question's ten characters.
    for (size_t cut : {size_t(6), size_t(ElementHeaderSize + 4)}) {
        SCOPED_TRACE(cut);
        WriteBytes(base + ".rdb", first + second + third.substr(0, cut));
        ASSERT_TRUE(OpenDatabaseFiles(base));
        ASSERT_TRUE(RebuildIndex());
        ASSERT_EQ(Db.Index.ItemCount, 2);
        ASSERT_TRUE(LoadElement(1));
        EXPECT_EQ(std::u16string(QuestionText()), u"two");
        DropDatabase();
    }
}

TEST_F(IndexFileTest, GarbageElementFilesNeverCrash) {
    // A fixed seed makes rand_r give the same thirty files in each run on a platform, so a failure
    // can be repeated.
    unsigned seed = 7;
    for (int round = 0; round < 30; ++round) {
        std::string garbage(size_t(rand_r(&seed) % 4000), '\0');
        // About one byte in five is drawn from 0 to 4 and the rest from all values, so small
        // numbers are much more frequent than in evenly random bytes.
        for (char& c : garbage) c = char(rand_r(&seed) % 5 == 0 ? rand_r(&seed) % 5 : rand_r(&seed));
        WriteBytes(base + ".rdb", garbage);
        ASSERT_TRUE(OpenDatabaseFiles(base));
        ASSERT_TRUE(RebuildIndex());
        for (int i = 0; i < Db.Index.ItemCount; ++i) {
            // Garbage may read as a record by chance, so the number of items is not checked, only
            // that each starts inside the file. For an empty file this allows no item at all.
            EXPECT_LT(Db.ItemTable[i].Offset, garbage.size());
            // The result is ignored on purpose: a load may fail here, but it must return.
            LoadElement(int16_t(i));
        }
        DropDatabase();
    }
}

TEST_F(IndexFileTest, LargeSparseElementFileRebuildsToItsRecords) {
    std::vector<uint32_t> offsets = WriteElementFile({Record(0)});
    // Here truncate makes the file longer: it grows to 16 MiB, and the added part reads as zeros.
    // The rebuild must get through all of it without taking an item from the zeros.
    ASSERT_EQ(truncate((base + ".rdb").c_str(), 16 << 20), 0);
    ASSERT_TRUE(OpenDatabaseFiles(base));
    ASSERT_TRUE(RebuildIndex());
    EXPECT_EQ(Db.Index.ItemCount, 1);
}

struct IndexCase {
    const char* name;
    std::string bytes;
    bool loads;
};

TEST_F(IndexFileTest, LoadIndexAcceptsOnlyAValidIndex) {
    WriteElementFile({Record(0), Record(1)});
    IndexHeader header;
    header.ItemCount = 2;
    header.FirstLearningDay = 777;
    header.NextOrdinal = 2;
    ItemRecord records[2] = {{0, 3, 4, 0, Memorized, 0}, {22, 0, 0, 0, Pending, 0xFF}};
    // Changes a copy of the valid header and records, so each case starts from an index that loads
    // and differs from it only in what its lambda sets. Two records are passed on even where the
    // header gives another ItemCount.
    auto with = [&](auto change) {
        IndexHeader h = header;
        ItemRecord r[2] = {records[0], records[1]};
        change(h, r);
        return IndexFileBytes(h, r, 2);
    };
    std::string valid = IndexFileBytes(header, records, 2);
    IndexHeader empty;
    const IndexCase cases[] = {
        {"valid", valid, true},
        {"longer than needed", valid + std::string(30, 'x'), true},
        {"no items", IndexFileBytes(empty, nullptr, 0), true},
        {"zero bytes", "", false},
        {"one byte", "\x0c", false},
        {"header cut", valid.substr(0, 11), false},
        {"table cut", valid.substr(0, 30), false},
        {"HeaderSize 13", with([](IndexHeader& h, ItemRecord*) { h.HeaderSize = 13; }), false},
        {"marked stale", with([](IndexHeader& h, ItemRecord*) { h.RecordSize = 0; }), false},
        {"ElementHeaderSize 17", with([](IndexHeader& h, ItemRecord*) { h.ElementHeaderSize = 17; }), false},
        {"ItemCount 30001", with([](IndexHeader& h, ItemRecord*) { h.ItemCount = 30001; }), false},
        {"unknown state", with([](IndexHeader&, ItemRecord* r) { r[1].State = 7; }), false},
        {"Offset beyond the element file", with([](IndexHeader&, ItemRecord* r) { r[1].Offset = 5000; }), false},
        {"Offset inside the record before", with([](IndexHeader&, ItemRecord* r) { r[1].Offset = 10; }), false},
        {"two items on one record", with([](IndexHeader&, ItemRecord* r) { r[1].Offset = 0; }), false},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the index file changes from case to case; the element file written at the start
        // serves them all, and the Offset cases are judged against it.
        WriteBytes(base + ".rbi", c.bytes);
        ASSERT_TRUE(OpenDatabaseFiles(base));
        EXPECT_EQ(LoadIndex(), c.loads);
        if (c.loads && c.bytes == valid) {
            EXPECT_EQ(Db.Index.ItemCount, 2);
            EXPECT_EQ(Db.Index.FirstLearningDay, 777);
            EXPECT_EQ(Db.ItemTable[0].Interval, 3);
        }
        // The load refuses a stale index but still takes FirstLearningDay from its header.
        // RebuildIndex keeps the value it finds in memory, so the day outlives a rebuild that
        // follows.
        if (c.name == std::string("marked stale")) {
            EXPECT_EQ(Db.Index.FirstLearningDay, 777);
        }
        DropDatabase();
    }
}

// A load that leaves the check of its records for later keeps a table whose
// records overlap from every store until the check has run: the first write
// runs it, refuses, and leaves the element file as it was.
TEST_F(IndexFileTest, ADeferredCheckKeepsStoresOffOverlappingRecords) {
    const std::vector<uint32_t> offsets = WriteElementFile({Record(0), Record(1)});
    IndexHeader header;
    header.ItemCount = 2;
    header.NextOrdinal = 2;
    const ItemRecord sound[2] = {{offsets[0], 0, 0, 0, Pending, 0}, {offsets[1], 0, 0, 0, Pending, 1}};
    // Both items point at the first record, the overlap that a load with the full check refuses
    // outright.
    const ItemRecord shared[2] = {sound[0], {offsets[0], 0, 0, 0, Pending, 1}};
    const std::string elements = ReadBytes(base + ".rdb");

    WriteBytes(base + ".rbi", IndexFileBytes(header, sound, 2));
    ASSERT_TRUE(OpenDatabaseFiles(base));
    // With Deferred, success says nothing yet about overlaps: the table with the shared record
    // loads just as well below. The answer comes from LoadedRecordsStandApart or from the first
    // write.
    ASSERT_TRUE(LoadIndex(RecordCheck::Deferred));
    EXPECT_TRUE(LoadedRecordsStandApart());
    DropDatabase();

    WriteBytes(base + ".rbi", IndexFileBytes(header, shared, 2));
    ASSERT_TRUE(OpenDatabaseFiles(base));
    ASSERT_TRUE(LoadIndex(RecordCheck::Deferred));
    // Still false, because no check has run; loading an element for reading does not need one.
    EXPECT_FALSE(LoadedRecordsRefused());
    Db.CurrentItem = 1;
    ASSERT_TRUE(LoadElement(1));
    const std::u16string question = u"a longer question than q1";
    // The count is size() + 1 so that the terminating zero is copied too; without it the text
    // would run on into what the buffer held before.
    std::char_traits<char16_t>::copy(QuestionText(), question.c_str(), question.size() + 1);
    EXPECT_FALSE(StoreElement(1));
    // The refused store has run the check, and its outcome is remembered. The swap below is turned
    // away as well.
    EXPECT_TRUE(LoadedRecordsRefused());
    EXPECT_EQ(ReadBytes(base + ".rdb"), elements);
    ElementSwap swap;
    EXPECT_FALSE(SwapAllElements([](int) {}, swap));
    EXPECT_EQ(ReadBytes(base + ".rdb"), elements);

    // A rebuild is the way out of the refusal: it takes the items from the element file itself, so
    // each gets its own record and the check passes again.
    ASSERT_TRUE(RebuildIndex());
    EXPECT_TRUE(LoadedRecordsStandApart());
    EXPECT_EQ(Db.Index.ItemCount, 2);
    EXPECT_NE(Db.ItemTable[0].Offset, Db.ItemTable[1].Offset);
}

TEST_F(IndexFileTest, StoreMarksTheIndexStaleUntilSaveIndex) {
    WriteElementFile({});
    ASSERT_TRUE(OpenDatabaseFiles(base));
    // Set before the add, because the stale mark that the add writes takes the header's other
    // fields from memory. The file must show 55 although no save has run.
    Db.Index.FirstLearningDay = 55;
    AddStoredItem(u"a", u"b");
    std::string stale = ReadBytes(base + ".rbi");
    // Guards the decoding below, which reads a whole header from these bytes.
    ASSERT_GE(stale.size(), size_t(IndexHeaderSize));
    IndexHeader marked = DecodeIndexHeader(reinterpret_cast<const uint8_t*>(stale.data()));
    // A RecordSize of 0 is the stale mark, and LoadIndex refuses such a file.
    EXPECT_EQ(marked.RecordSize, 0);
    EXPECT_EQ(marked.FirstLearningDay, 55);

    Db.Index.FirstLearningDay = 56;
    // The index is already marked by the add, so this checks that marking it a second time
    // succeeds too. The save after it has to bring the new day, 56, into the file.
    ASSERT_TRUE(MarkIndexStale());
    ASSERT_TRUE(SaveIndex());
    std::string saved = ReadBytes(base + ".rbi");
    // One item was added, so a header and one record are the whole file.
    EXPECT_EQ(saved.size(), size_t(IndexHeaderSize + ItemRecordSize));
    DropDatabase();
    ASSERT_TRUE(OpenDatabaseFiles(base));
    ASSERT_TRUE(LoadIndex());
    EXPECT_EQ(Db.Index.ItemCount, 1);
    EXPECT_EQ(Db.Index.FirstLearningDay, 56);
    EXPECT_EQ(Db.Index.NextOrdinal, 1);
}

TEST_F(IndexFileTest, CompactionKeepsOrderAndSetsNextOrdinal) {
    Db.Index.ItemCount = 10;
    // Works on the table in memory with no file open. Each Offset is 20 times the old place, so it
    // tells where an entry came from.
    for (int i = 0; i < 10; ++i) Db.ItemTable[i] = ItemRecord{uint32_t(i * 20), 0, 0, 0, Pending, 0};
    Db.ItemTable[4].State = Deleted;
    CompactItemTable();
    EXPECT_EQ(Db.Index.ItemCount, 9);
    // Comes from the ten entries there were before the deleted one was dropped, not from the nine
    // that remain, so no Ordinal from 0 to 9 is given out again.
    EXPECT_EQ(Db.Index.NextOrdinal, 10);
    EXPECT_EQ(Db.ItemTable[3].Offset, 60u);
    // The entry from place 5 (5 * 20 = 100) has moved up into the gap, while place 3 above keeps
    // its 60.
    EXPECT_EQ(Db.ItemTable[4].Offset, 100u);

    Db.Index.ItemCount = 0;
    // An empty table starts the Ordinals over at 0, replacing the 10 left by the first call.
    CompactItemTable();
    EXPECT_EQ(Db.Index.NextOrdinal, 0);
}

}  // namespace
}  // namespace remnexa
