// Swap all as one replacement of the element file.
//
// Rewriting 30000 records in place, each synced, costs 30000 syncs; without
// the syncs a kill could cut a record where the write crosses a page: a
// header saying "swapped" over texts that are not. So the swapped records go
// into a new file beside the old one, in file order with everything between
// them copied as it is, so that every offset stays; the new file is synced,
// renamed over the old one and the folder synced. Until the rename the old
// file is untouched; after it the new one is whole.
#include "store/element_swap.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/file.h"
#include "platform/file_replace.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/records.h"
#include "store/text_codec.h"

namespace remnexa {

namespace {

// The copy is written in blocks of this size.
constexpr uint64_t BlockSize = 1 << 20;
uint8_t Block[BlockSize];
// One swapped record: header and both texts.
uint8_t Swapped[ElementHeaderSize + ElementBufferSize];

struct Copy {
    platform::File& to;
    uint64_t used = 0;

    bool Flush() {
        const bool ok = used == 0 || platform::WriteFile(to, Block, used) == int64_t(used);
        used = 0;
        return ok;
    }
    bool Put(const uint8_t* bytes, uint64_t size) {
        while (size > 0) {
            if (used == BlockSize && !Flush()) return false;
            const uint64_t part = std::min(size, BlockSize - used);
            std::memcpy(Block + used, bytes, part);
            used += part;
            bytes += part;
            size -= part;
        }
        return true;
    }
    // The bytes of the element file from `from` up to `end` (to its end when
    // `end` is NeverStored), read straight into the block.
    bool CopyFrom(uint64_t from, uint64_t end) {
        if (from >= end) return true;
        if (!platform::SeekFile(Db.ElementFile, from)) return false;
        while (from < end) {
            if (used == BlockSize && !Flush()) return false;
            const uint64_t want = std::min(end - from, BlockSize - used);
            const int64_t got = platform::ReadFile(Db.ElementFile, Block + used, want);
            if (got < 0) return false;
            if (got == 0) return end == NeverStored;
            used += uint64_t(got);
            from += uint64_t(got);
        }
        return true;
    }
};

// The loaded element's record with question and answer exchanged, as
// StoreElement would write it, into Swapped; its size, or 0 when it would not
// keep the extent of the record loaded.
uint32_t EncodeSwapped(const ItemRecord& record) {
    const ElementHeader& loaded = Db.CurrentElement.Header;
    uint8_t* texts = Swapped + ElementHeaderSize;
    const uint16_t questionLength = EncodeText(texts, AnswerText());
    const uint16_t answerLength = EncodeText(texts + questionLength, QuestionText());
    const uint16_t extent = TextExtent(questionLength, answerLength);
    if (extent != TextExtent(loaded.QuestionLength, loaded.AnswerLength)) return 0;
    if (extent > questionLength + answerLength) texts[extent - 1] = 0;
    ElementHeader header = loaded;
    header.QuestionLength = questionLength;
    header.AnswerLength = answerLength;
    header.Interval = record.Interval;
    header.LastRepetition = record.LastRepetition;
    EncodeElementHeader(header, Swapped);
    return ElementHeaderSize + extent;
}

// Writes the swapped copy into `file`; false on a failed read or write.
bool WriteSwappedCopy(platform::File& file, const std::function<void(int)>& progress, ElementSwap& swap) {
    const uint16_t count = ClampedItemCount();
    // The items in file order; those never stored last.
    std::vector<std::pair<uint32_t, uint16_t>> order;
    order.reserve(count);
    for (uint16_t i = 0; i < count; ++i) order.emplace_back(Db.ItemTable[i].Offset, i);
    std::sort(order.begin(), order.end());

    Copy copy{file};
    uint64_t copied = 0;  // the element file is copied up to here
    bool ok = true;
    BeginFileOrderLoads();
    for (size_t n = 0; n < order.size() && ok; ++n) {
        const auto [offset, index] = order[n];
        progress(int(n));
        if (offset == NeverStored) continue;
        // A record inside the one before (a damaged table) is left to the store.
        if (offset < copied) {
            swap.left.push_back(index);
            continue;
        }
        if (!LoadElement(int16_t(index))) {
            ++swap.unreadable;
            continue;
        }
        const uint32_t size =
            Db.CurrentElement.Header.Ordinal == AbandonedOrdinal ? 0 : EncodeSwapped(Db.ItemTable[index]);
        if (size == 0) {
            swap.left.push_back(index);
            continue;
        }
        ok = copy.CopyFrom(copied, offset) && copy.Put(Swapped, size);
        copied = uint64_t(offset) + size;
    }
    EndFileOrderLoads();
    return ok && copy.CopyFrom(copied, NeverStored) && copy.Flush();
}

}  // namespace

bool SwapAllElements(const std::function<void(int)>& progress, ElementSwap& swap) {
    swap = ElementSwap{};
    if (!Db.DatabaseOpen || Db.DatabaseReadOnly || !Db.ElementFile.IsOpen()) {
        platform::SetLastError(platform::ErrorOther);
        return false;
    }
    // The records are read from the file: an edit not stored yet goes first,
    // and so does the sync of the store before (one that failed has put its
    // item back, and is told as the next store would tell it).
    FlushElement();
    if (!FinishStoreSync()) ShowStoreError();
    if (!DatabaseFilesInPlace()) return false;
    // The copy holds only the records the table names: a table whose records
    // overlap misses others, which the copy would lose.
    if (!LoadedRecordsStandApart()) {
        platform::SetLastError(platform::ErrorOther);
        return false;
    }
    if (ClampedItemCount() == 0) return true;
    if (Db.OpenedElementPath.empty()) {
        for (uint16_t i = 0; i < ClampedItemCount(); ++i) swap.left.push_back(i);
        return true;
    }
    // A link is kept: its target is replaced.
    const std::string target = platform::ResolveLinks(Db.OpenedElementPath);
    platform::DeleteLeftoversBeside(target);
    std::string temporary;
    // A folder that takes no new file (while the file itself may be written)
    // still gets the swap, item by item in place.
    if (!platform::CreateFileBeside(target, temporary)) {
        for (uint16_t i = 0; i < ClampedItemCount(); ++i) swap.left.push_back(i);
        return true;
    }
    platform::File file;
    bool ok = platform::OpenFile(file, temporary, platform::OpenMode::OpenExisting) &&
              WriteSwappedCopy(file, progress, swap) && platform::SyncFile(file) && DatabaseFilesInPlace() &&
              platform::RenameFile(temporary, target);
    if (!ok) {
        const platform::SavedError error = platform::SavedLastError();
        platform::CloseFile(file);
        platform::DeleteFile(temporary);
        platform::RestoreLastError(error);
        swap = ElementSwap{};  // nothing was swapped, and nothing is left to swap
        return false;
    }
    // The new file holds the lock from its open on, so no other program got
    // in between; the old one is gone from its path.
    platform::CloseFile(Db.ElementFile);
    Db.ElementFile = file;
    swap.replaced = true;
    return platform::SyncFolderOf(target);
}

}  // namespace remnexa
