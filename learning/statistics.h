// The texts of the statistics area and the item block.
#pragma once

#include "platform/screen_seam.h"

namespace remnexa {

// Computes every text (nothing when Ratio is not 0) and hands them to the shell.
void RefreshStatistics();
StatisticsTexts ComputeStatisticsTexts();

}  // namespace remnexa
