// Swapping question and answer of every item of the open database.
#pragma once

namespace remnexa {

// Swaps the texts of every item, item by item, with the "Working" box and the progress text
// "Q <-> A: %d". Learning data are not touched. An item whose element cannot
// be loaded is left as it is (never overwritten with another item's texts),
// and their number is shown: "%d items could not be read and were left as
// they were." (MainWindow, warning icon); a failed store shows ShowStoreError.
// Returns the number of items whose element could not be loaded, or -1 when
// no database is open.
int SwapAllItems();

}  // namespace remnexa
