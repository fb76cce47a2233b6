// Swap all in the element file: question and answer of every item exchanged
// in one replacement of the file, so that a kill leaves every item as it was
// or every item swapped, and the whole costs one sync instead of one per item.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace remnexa {

struct ElementSwap {
    int unreadable = 0;          // items whose element could not be loaded: left as they were
    std::vector<uint16_t> left;  // items the copy could not swap, for a swap item by item
    bool replaced = false;       // the swapped copy has taken the element file's place
};

// Stores the CurrentElement when it is dirty and sees a deferred store's sync
// through (ShowStoreError when it failed), then writes a copy of the open
// element file beside it in which the record of every item whose element
// loads holds question and answer exchanged, exactly as loading it,
// exchanging its texts and storing it would leave it; every other byte (the
// records of deleted and abandoned copies, slack) is copied as it is. The
// copy is synced and renamed over the element file, the folder is synced,
// and the database goes on in the new file; offsets and the ItemTable stay.
// `progress(n)` is called as the n-th item (counting from 0) is reached.
// Items never stored hold no texts and stay as they are. Listed in `left`:
// an item whose swapped record would not keep its extent (texts that change
// on the way through the text buffers) or whose record is an abandoned copy,
// and every item when the files were not opened by their path (OpenDatabase),
// so that nothing can be renamed over them, or when no file can be created
// beside the element file (a folder that is not writable).
// False when the copy could not be made or put in place (a full disk, a
// failed read, files removed or replaced meanwhile), with the reason in
// platform::LastError: the element file is then as it was, unless `replaced`
// says that only the folder sync after the rename failed.
bool SwapAllElements(const std::function<void(int)>& progress, ElementSwap& swap);

}  // namespace remnexa
