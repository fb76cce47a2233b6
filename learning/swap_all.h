// Swapping question and answer of every item of the open database.
#pragma once

namespace remnexa {

// Swaps the texts of every item in one replacement of the element file
// (SwapAllElements), and those it cannot swap there item by item, with the
// "Working" box and the progress text "Q <-> A: %d". Learning data are not touched. An item whose element cannot
// be loaded is left as it is (never overwritten with another item's texts),
// and their number is shown: "%d items could not be read and were left as
// they were." (MainWindow, warning icon). When the swapped copy of the
// element file cannot be written or put in place, nothing is swapped and
// SwapFailedText is shown with the reason (error icon); a failed store of an
// item swapped on its own shows ShowStoreError.
// Returns the number of items whose element could not be loaded, or -1 when
// no database is open.
int SwapAllItems();

inline constexpr const char* SwapFailedText =
    "No item was swapped: the swapped copy of the element file could not be written.";

}  // namespace remnexa
