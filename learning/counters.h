// The recount of the four state counters, and the due rule.
#pragma once

#include <cstdint>

namespace remnexa {

// Recounts MemorizedCount, ToRepeatCount, DrillCount and DismissedCount from
// the ItemTable, turning due Memorized items into ToRepeat; then RefreshStatistics.
void RecountItems();
// LastRepetition + Interval <= today, without 16-bit wrap.
bool IsDue(uint16_t lastRepetition, uint16_t interval, uint16_t today);

}  // namespace remnexa
