// The four counters of the open database (MemorizedCount, ToRepeatCount,
// DrillCount, DismissedCount) and which of them an item in a state counts
// toward: a Memorized item counts as memorized; a Drill or a ToRepeat item
// counts in its own counter and as memorized; a Dismissed item as dismissed;
// Pending and Deleted items count nowhere.
#pragma once

#include <cstdint>

namespace remnexa {

// Counter adjustment for an item leaving (Uncount) or entering (Count) a
// state. Uncounting never takes a counter below 0.
void UncountState(uint8_t state);
void CountState(uint8_t state);

}  // namespace remnexa
