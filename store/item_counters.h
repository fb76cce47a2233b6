// The four counters of the open database (Db.MemorizedCount, ToRepeatCount,
// DrillCount, DismissedCount): which of them an item in a state counts
// toward, and their adjustment when an item changes state. The recount from
// the table, which also makes due items ToRepeat, is the learning engine's
// (learning/counters.h).
#pragma once

#include <cstdint>

namespace remnexa {

// The counters an item in a state counts toward, as bits.
enum StateCounter : uint8_t {
    CountsMemorized = 1,
    CountsToRepeat = 2,
    CountsDrill = 4,
    CountsDismissed = 8,
};
// Every item learnt (Memorized, ToRepeat, Drill) counts in MemorizedCount;
// ToRepeat, Drill and Dismissed items count in their own counter too. Pending,
// Deleted and an unknown state count nowhere.
uint8_t CountersOf(uint8_t state);

// Counter adjustment for an item leaving (Uncount) or entering (Count) a
// state. Uncounting never takes a counter below 0.
void UncountState(uint8_t state);
void CountState(uint8_t state);
// An item moving from one state to another: only the counters the two states
// do not share change, so a shared counter already at 0 stays at 0.
void MoveCountedState(uint8_t from, uint8_t to);

}  // namespace remnexa
