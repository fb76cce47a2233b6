// The texts of the statistics area and the item block.
#pragma once

#include <string>

namespace remnexa {

// Texts of the statistics area and the item block.
struct StatisticsTexts {
    std::string SummaryLine1, SummaryLine2;
    std::string Memorized, Pending, ToRepeat;
    std::string ItemLabel0;        // "Number:" or "Elem. ID:"; empty = keep the label as it is
    std::string ItemValues[5];     // number, status, last rep, interval, next
    // "Leech: failed 9 times" when the current item's Lapses reach the leech
    // threshold (learning/leeches.h), else empty.
    std::string ItemLeech;
};

// Tells the screen that the texts changed (nothing when Ratio is not 0:
// the statistics are not shown then).
void RefreshStatistics();
StatisticsTexts ComputeStatisticsTexts();

}  // namespace remnexa
