// The element file: one element at a time between the file and the
// CurrentElement.
//
// Stores are arranged so that a kill at any moment loses nothing already
// stored and a later rebuild finds only whole records:
// - every store is one write of whole records, then a sync; an in-place store
//   that fails puts the bytes it wrote over back, and an append that fails
//   cuts the file back to where it ended;
// - with deferred syncs (the window) the sync of an in-place store runs on a
//   thread of its own, and the next store or the close waits for it; one that
//   failed puts the item's bytes and index record back;
// - nothing is written into files that were removed or replaced meanwhile;
// - an element that shrinks in place covers the freed room with an abandoned
//   filler record, or moves to the end when the room is too small for one;
// - an element that grows is appended first; only then is the old copy marked
//   abandoned (a kill between leaves a duplicate, never a loss);
// - a record that could not be loaded is never written over: the next store of
//   its item appends a new record and leaves the old bytes as they are;
// - a record whose load was refused by the device (a failed seek or read) may
//   be whole: its item is not stored until a load succeeds, or the texts read
//   as empty would take the place of the stored ones;
// - a store whose mark, write or sync fails reports failure.
#include "store/element_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/background_sync.h"
#include "platform/screen_seam.h"
#include "store/damage.h"
#include "store/database.h"
#include "store/index_file.h"
#include "store/item_counters.h"
#include "store/settings_file.h"
#include "store/text_codec.h"

namespace remnexa {

namespace {

// The Offset of the record the last LoadElement could not read, or NeverStored.
uint32_t DamagedOffset = NeverStored;
// Set with DamagedOffset when a seek or a read failed rather than the record.
bool DamageIsReadError = false;

// One record (header and both texts) and a filler header, written in one call.
uint8_t StoreBuffer[ElementHeaderSize + ElementBufferSize + ElementHeaderSize];
// The bytes an in-place store writes over, put back when the store fails.
uint8_t OverwrittenBytes[sizeof StoreBuffer];

// Deferred syncs (DeferStoreSyncs): the sync of the last in-place store runs
// on a thread of its own; until FinishStoreSync has seen it through, the
// bytes that store wrote over are kept to be put back if it fails.
bool SyncsDeferred = false;
platform::BackgroundSync StoreSync;
bool StoreSyncPending = false;
int16_t PendingIndex = 0;
uint32_t PendingOffset = 0;
int64_t PendingOldSize = 0;

// The read-ahead of loads in file order (BeginFileOrderLoads): ReadAheadSize
// bytes of the element file from ReadAheadStart. Every write empties it.
bool ReadAheadOn = false;
uint8_t ReadAheadBlock[1 << 16];
uint64_t ReadAheadStart = 0;
uint64_t ReadAheadSize = 0;

bool WriteAt(platform::File& file, uint64_t offset, const void* buffer, uint64_t size) {
    ReadAheadSize = 0;
    return platform::SeekFile(file, offset) &&
           platform::WriteFile(file, buffer, size) == int64_t(size);
}

// `readError` is set when the device failed the seek or the read, and left
// alone when the file merely ends early.
bool ReadStoredHeader(uint32_t offset, ElementHeader& header, bool& readError) {
    uint8_t bytes[ElementHeaderSize];
    int64_t got = -1;
    if (platform::SeekFile(Db.ElementFile, offset)) got = platform::ReadFile(Db.ElementFile, bytes, ElementHeaderSize);
    if (got < 0) readError = true;
    if (got != ElementHeaderSize) return false;
    header = DecodeElementHeader(bytes);
    return true;
}

// Up to `size` bytes at `offset` through the read-ahead block, which is read
// anew from `offset` when it does not hold them all (a block holds any whole
// record). The count got, short at the end of the file; -1 when the device
// failed the seek or the read.
bool ReadAheadHolds(uint64_t offset, uint64_t size) {
    return offset >= ReadAheadStart && offset + size <= ReadAheadStart + ReadAheadSize;
}

// The read-ahead block read anew from `offset`; false when the device failed.
bool ReadAheadFrom(uint64_t offset) {
    ReadAheadSize = 0;
    if (!platform::SeekFile(Db.ElementFile, offset)) return false;
    const int64_t got = platform::ReadFile(Db.ElementFile, ReadAheadBlock, sizeof ReadAheadBlock);
    if (got < 0) return false;
    ReadAheadStart = offset;
    ReadAheadSize = uint64_t(got);
    return true;
}

int64_t ReadAhead(uint64_t offset, uint8_t* buffer, uint64_t size) {
    if (!ReadAheadHolds(offset, size) && !ReadAheadFrom(offset)) return -1;
    const uint64_t available = std::min(size, ReadAheadStart + ReadAheadSize - offset);
    std::memcpy(buffer, ReadAheadBlock + (offset - ReadAheadStart), available);
    return int64_t(available);
}

// The header of the record a load reads, as ReadStoredHeader.
bool ReadLoadedHeader(uint32_t offset, ElementHeader& header, bool& readError) {
    if (!ReadAheadOn) return ReadStoredHeader(offset, header, readError);
    uint8_t bytes[ElementHeaderSize];
    const int64_t got = ReadAhead(offset, bytes, ElementHeaderSize);
    if (got < 0) readError = true;
    if (got != ElementHeaderSize) return false;
    header = DecodeElementHeader(bytes);
    return true;
}

// The texts of the record at `offset` whose header was just read: the count
// got, or -1 when the device failed. `texts` is where they are: the
// ElementBuffer, or in Unicode the read-ahead block itself (its decoder reads
// nothing past the texts, so the copy would buy nothing).
int64_t ReadLoadedTexts(uint32_t offset, uint16_t extent, const uint8_t*& texts) {
    uint8_t* buffer = Db.CurrentElement.ElementBuffer;
    texts = buffer;
    // Without the read-ahead the file stands right after that header.
    if (!ReadAheadOn) return platform::ReadFile(Db.ElementFile, buffer, extent);
    const uint64_t start = uint64_t(offset) + ElementHeaderSize;
    if (UTF8 != 0 && ReadAheadHolds(start, extent)) {
        texts = ReadAheadBlock + (start - ReadAheadStart);
        return extent;
    }
    return ReadAhead(start, buffer, extent);
}

// The header of a new item, with the learning data the ItemRecord holds.
ElementHeader NewItemHeader(int16_t index) {
    const ItemRecord& record = Db.ItemTable[index];
    ElementHeader header;
    header.Interval = record.Interval;
    header.LastRepetition = record.LastRepetition;
    header.AFactor = NewItemAFactor;
    header.Ordinal = uint16_t(index);
    header.State = record.State;
    return header;
}

void ClearTexts() {
    Db.CurrentElement.QuestionText[0] = u'\0';
    Db.CurrentElement.AnswerText[0] = u'\0';
}

// The number of code units the Compressed Unicode decoder makes of `length`
// bytes at `source`, and in `consumed` the bytes it takes (one more than
// `length` when a pair is cut).
size_t CompressedUnits(const uint8_t* source, uint16_t length, size_t& consumed) {
    size_t units = 0;
    consumed = 0;
    while (consumed < length) {
        consumed += (source[consumed] & 0x80) ? 1 : 2;
        ++units;
    }
    return units;
}

// True when both texts decode to no more units than the text buffers hold, so
// that a load followed by a store cannot cut them. Unicode always fits: a
// length of at most 19998 bytes is at most 9999 units.
bool TextsFitBuffers(uint16_t questionLength, uint16_t answerLength) {
    if (UTF8) return true;
    size_t consumed = 0;
    const uint8_t* buffer = Db.CurrentElement.ElementBuffer;
    if (CompressedUnits(buffer, questionLength, consumed) > size_t(MaxTextLength)) return false;
    size_t answerConsumed = 0;
    return CompressedUnits(buffer + consumed, answerLength, answerConsumed) <= size_t(MaxTextLength);
}

// Where an append goes: the end of the file, at an even offset. False when the
// record would not be reachable through a 32-bit Offset.
bool AppendPosition(uint64_t end, uint64_t recordSize, uint32_t& offset) {
    end += end & 1;
    if (end + recordSize > NeverStored) return false;
    offset = uint32_t(end);
    return true;
}

// A header with AbandonedOrdinal whose texts cover `room` bytes (room >= 18).
void EncodeFiller(uint32_t room, uint8_t* out) {
    ElementHeader filler;
    uint32_t rest = room - ElementHeaderSize;
    filler.QuestionLength = uint16_t(std::min<uint32_t>(rest, MaxEncodedTextLength));
    filler.AnswerLength = uint16_t(rest - filler.QuestionLength);
    filler.Ordinal = AbandonedOrdinal;
    filler.State = Deleted;
    EncodeElementHeader(filler, out);
}

}  // namespace

bool IsPlausibleElementHeader(const ElementHeader& header) {
    return IsKnownState(header.State) && HasPlausibleLengths(header);
}

bool DatabaseFilesInPlace() {
    // Files that OpenDatabase did not open (an import's new element file,
    // the tests) are not checked.
    if (Db.ElementFile.IsOpen() && !Db.OpenedElementPath.empty() && !platform::StillAtPath(Db.ElementFile, Db.OpenedElementPath))
        return false;
    return !Db.IndexFile.IsOpen() || Db.OpenedIndexPath.empty() || platform::StillAtPath(Db.IndexFile, Db.OpenedIndexPath);
}

bool LoadElement(int16_t index) {
    FlushElement();
    DamagedOffset = NeverStored;
    DamageIsReadError = false;
    Db.CurrentElement.Header = ElementHeader{};
    if (!Db.DatabaseOpen || index < 0 || index >= Capacity) {
        ClearTexts();
        return false;
    }
    const ItemRecord& record = Db.ItemTable[index];
    if (record.Offset == NeverStored) {
        Db.CurrentElement.Header = NewItemHeader(index);
        ClearTexts();
        return true;
    }

    ElementHeader header;
    bool readError = false;
    // Names the damage of this item's record (built only when there is some).
    auto damaged = [&](const std::string& what) {
        return Damaged("item " + std::to_string(index) + ": " + what + " (offset " + std::to_string(record.Offset) + ")");
    };
    bool headerRead = ReadLoadedHeader(record.Offset, header, readError);
    if (!headerRead)
        damaged("its element record cannot be read");
    else if (!HasPlausibleLengths(header))
        headerRead = damaged("no element record starts at its offset");
    bool loaded = false;
    const uint8_t* texts = nullptr;
    if (headerRead) {
        uint16_t extent = TextExtent(header.QuestionLength, header.AnswerLength);
        const int64_t got = ReadLoadedTexts(record.Offset, extent, texts);
        if (got < 0) readError = true;
        if (got == extent) {
            // The decoder may read one byte past a cut pair: give it defined bytes.
            if (texts == Db.CurrentElement.ElementBuffer) {
                Db.CurrentElement.ElementBuffer[extent] = 0;
                Db.CurrentElement.ElementBuffer[extent + 1] = 0;
            }
            loaded = TextsFitBuffers(header.QuestionLength, header.AnswerLength);
            if (!loaded) damaged("its texts hold more characters than a text can");
        } else {
            damaged(got < 0 ? "its texts cannot be read" : "its texts run past the end of the element file");
        }
        // A damaged State byte costs the state, not the texts.
        if (loaded && !IsKnownState(header.State)) {
            Damaged("item " + std::to_string(index) + ": unknown state " + std::to_string(header.State) +
                    " in its element record (offset " + std::to_string(record.Offset) + "), read as Pending");
            header.State = Pending;
        }
    }
    if (!loaded) {
        // Keep the learning data of a readable header; the texts read as empty
        // and the record is left alone by the next store.
        Db.CurrentElement.Header = headerRead ? header : NewItemHeader(index);
        Db.CurrentElement.Header.QuestionLength = 0;
        Db.CurrentElement.Header.AnswerLength = 0;
        ClearTexts();
        DamagedOffset = record.Offset;
        DamageIsReadError = readError;
        return false;
    }
    Db.CurrentElement.Header = header;
    const uint8_t* next = DecodeText(Db.CurrentElement.QuestionText, texts, header.QuestionLength);
    DecodeText(Db.CurrentElement.AnswerText, next, header.AnswerLength);
    return true;
}

bool StoreElement(int16_t index) {
    if (!Db.DatabaseOpen || !Db.ElementFile.IsOpen() || index < 0 || index >= Capacity) return false;
    // A file moved over ours, or ours deleted: what is written would be lost.
    if (!DatabaseFilesInPlace()) return false;
    // A table whose records overlap would have a store write over another item.
    if (!LoadedRecordsStandApart()) return false;
    // The store before this one is on the disk before anything else is written.
    if (!FinishStoreSync()) return false;
    ItemRecord& record = Db.ItemTable[index];
    // The CurrentElement does not hold what the record holds: keep the record.
    if (DamageIsReadError && record.Offset == DamagedOffset) return false;
    // Without the mark on disk a kill would leave a valid index behind the change.
    if (!MarkIndexStale()) return false;
    ElementHeader& header = Db.CurrentElement.Header;

    // The buffers are zero-terminated whatever a caller left in them.
    Db.CurrentElement.QuestionText[MaxTextLength] = u'\0';
    Db.CurrentElement.AnswerText[MaxTextLength] = u'\0';
    uint8_t* texts = StoreBuffer + ElementHeaderSize;
    uint16_t questionLength = EncodeText(texts, Db.CurrentElement.QuestionText);
    uint16_t answerLength = EncodeText(texts + questionLength, Db.CurrentElement.AnswerText);
    header.QuestionLength = questionLength;
    header.AnswerLength = answerLength;
    header.Interval = record.Interval;
    header.LastRepetition = record.LastRepetition;
    uint16_t extent = TextExtent(questionLength, answerLength);
    if (extent > questionLength + answerLength) texts[extent - 1] = 0;
    EncodeElementHeader(header, StoreBuffer);
    std::memcpy(Db.CurrentElement.ElementBuffer, texts, extent);
    uint32_t recordSize = ElementHeaderSize + extent;

    // The old extent is that of the record on disk, so a header in memory that
    // belongs to another record can never make a write spill into a neighbour.
    bool append = record.Offset == NeverStored || record.Offset == DamagedOffset;
    ElementHeader stored;
    bool readError = false;
    if (!append && (!ReadStoredHeader(record.Offset, stored, readError) || !HasPlausibleLengths(stored) ||
                    stored.Ordinal == AbandonedOrdinal))
        append = true;
    // An old copy that could not be read cannot be retired: it would stay live beside the new one.
    if (readError) return false;
    uint32_t oldExtent = append ? 0 : TextExtent(stored.QuestionLength, stored.AnswerLength);
    uint32_t freed = oldExtent > extent ? oldExtent - extent : 0;
    bool moveOld = !append && (extent > oldExtent || (freed > 0 && freed < ElementHeaderSize));

    if (!append && !moveOld) {
        uint32_t size = recordSize;
        if (freed > 0) {
            EncodeFiller(freed, StoreBuffer + recordSize);
            size += ElementHeaderSize;
        }
        // A write that fails part-way (a full disk) would leave the item half
        // old, half new: the old bytes go back, so the store fails as a whole.
        // (A record cut off by the end of the file has fewer bytes to put back.)
        int64_t old = -1;
        if (platform::SeekFile(Db.ElementFile, record.Offset)) old = platform::ReadFile(Db.ElementFile, OverwrittenBytes, size);
        if (old < 0) return false;
        if (SyncsDeferred && WriteAt(Db.ElementFile, record.Offset, StoreBuffer, size)) {
            StoreSync.Request(Db.ElementFile.fd);
            StoreSyncPending = true;
            PendingIndex = index;
            PendingOffset = record.Offset;
            PendingOldSize = old;
            return true;
        }
        if (!SyncsDeferred && WriteAt(Db.ElementFile, record.Offset, StoreBuffer, size) && platform::SyncFile(Db.ElementFile))
            return true;
        if (WriteAt(Db.ElementFile, record.Offset, OverwrittenBytes, uint64_t(old))) platform::SyncFile(Db.ElementFile);
        return false;
    }

    uint64_t end = 0;
    uint32_t offset = 0;
    if (!platform::SeekEnd(Db.ElementFile, end) || !AppendPosition(end, recordSize, offset)) return false;
    if (!WriteAt(Db.ElementFile, offset, StoreBuffer, recordSize) || !platform::SyncFile(Db.ElementFile)) {
        // A record cut off by a full disk would turn up as an unreadable or
        // cut item: the file goes back to where it ended.
        if (platform::TruncateFile(Db.ElementFile, end)) platform::SyncFile(Db.ElementFile);
        return false;
    }
    uint32_t oldOffset = record.Offset;
    record.Offset = offset;
    if (DamagedOffset == oldOffset) DamagedOffset = NeverStored;
    if (moveOld) {
        // The new copy is on disk: only now retire the old one.
        stored.Ordinal = AbandonedOrdinal;
        uint8_t bytes[ElementHeaderSize];
        EncodeElementHeader(stored, bytes);
        if (WriteAt(Db.ElementFile, oldOffset, bytes, ElementHeaderSize)) platform::SyncFile(Db.ElementFile);
    }
    return true;
}

void DeferStoreSyncs(bool defer) {
    FinishStoreSync();
    SyncsDeferred = defer;
}

bool FinishStoreSync() {
    if (!StoreSyncPending) return true;
    StoreSyncPending = false;
    if (StoreSync.Finish()) return true;
    // The item goes back to what it held before that store, in both of its
    // records, as a store whose sync failed at once would have left it (the
    // command then takes back what it changed in the table).
    const platform::SavedError error = platform::SavedLastError();
    if (WriteAt(Db.ElementFile, PendingOffset, OverwrittenBytes, uint64_t(PendingOldSize))) platform::SyncFile(Db.ElementFile);
    ItemRecord& record = Db.ItemTable[PendingIndex];
    if (PendingOldSize >= ElementHeaderSize && record.Offset == PendingOffset) {
        const ElementHeader old = DecodeElementHeader(OverwrittenBytes);
        record.Interval = old.Interval;
        record.LastRepetition = old.LastRepetition;
        UncountState(record.State);
        record.State = old.State;
        CountState(record.State);
    }
    platform::RestoreLastError(error);
    return false;
}

bool FlushElement() {
    bool stored = true;
    if (Db.CurrentElement.ElementDirty && !StoreElement(int16_t(Db.CurrentElement.LoadedItem))) {
        ShowStoreError();
        stored = false;
        // An item still current may be loaded again as the empty item it is in
        // the table: its slot must stay.
        if (Db.CurrentItem != Db.CurrentElement.LoadedItem) TakeBackFailedAdd(Db.CurrentElement.LoadedItem);
    }
    Db.CurrentElement.ElementDirty = false;
    Db.CurrentElement.LoadedItem = Db.CurrentItem;
    return stored;
}

void TakeBackFailedAdd(uint16_t index) {
    const ItemRecord& record = Db.ItemTable[index];
    if (index + 1 != Db.Index.ItemCount || record.Offset != NeverStored || record.State != Pending) return;
    --Db.Index.ItemCount;
    if (uint16_t(Db.CurrentElement.Header.Ordinal + 1) == Db.Index.NextOrdinal) --Db.Index.NextOrdinal;
}

void ShowStoreError() {
    std::string text = "Error while storing the item!";
    if (!DatabaseFilesInPlace()) text += "\n" + std::string(FilesGoneText);
    if (LoadedRecordsRefused()) text += "\n" + std::string(IndexDamagedText);
    ShowMessage(MessageOwner::MainWindow, text, MessageIcon::Error);
}

void BeginFileOrderLoads() {
    ReadAheadOn = true;
    ReadAheadSize = 0;
}

const uint8_t* FileOrderBytes(uint64_t offset, uint64_t size) {
    if (!ReadAheadOn || size > sizeof ReadAheadBlock) return nullptr;
    if (!ReadAheadHolds(offset, size) && (!ReadAheadFrom(offset) || size > ReadAheadSize)) return nullptr;
    return ReadAheadBlock + (offset - ReadAheadStart);
}

void EndFileOrderLoads() {
    ReadAheadOn = false;
    ReadAheadSize = 0;
}

bool DatabaseExists(const std::string& basePath) {
    platform::File file;
    if (platform::OpenFile(file, basePath + ".rdb", platform::OpenMode::ReadShared)) {
        platform::CloseFile(file);
        return true;
    }
    // Held open for writing (by us or another program): it exists all the same.
    return platform::LastError() == platform::ErrorSharingViolation;
}

}  // namespace remnexa
