// Leeches: items failed so often (Lapses at or above a threshold) that
// learning them the usual way does not work; the user is shown which.
#pragma once

#include <cstdint>

namespace remnexa {

inline constexpr int DefaultLeechThreshold = 8;
// Where the threshold is kept in the registry store: the value "Threshold"
// (a whole number from 1 to 255) of this key.
inline constexpr const char* LeechKey = "Software\\Apps\\Remnexa\\Leeches";
inline constexpr const char* LeechThresholdName = "Threshold";

// The threshold from the registry store; DefaultLeechThreshold when it is
// missing or not a whole number from 1 to 255.
int LeechThreshold();
// Keeps `threshold` (1 to 255) in the registry store; false when it is out
// of range or the write fails.
bool SetLeechThreshold(int threshold);

inline bool IsLeech(uint8_t lapses, int threshold) { return lapses >= threshold; }

}  // namespace remnexa
