// The review log NAME.rlog beside the database: one JSON line per grade and
// per undo of a grade, appended and synced. docs/review_log.md gives the
// format. Nothing that reads the database reads the log, and a log that
// cannot be written never stops learning.
#pragma once

#include <cstdint>
#include <string>

#include "store/records.h"

namespace remnexa {

// The learning data of an item that a log line gives before and after.
struct LearningData {
    uint8_t State = Pending;
    uint16_t Interval = 0;
    uint16_t LastRepetition = 0;
    uint16_t AFactor = NewItemAFactor;
    uint8_t Repetitions = 0;
    uint8_t Lapses = 0;

    bool operator==(const LearningData&) const = default;
};

// The learning data of an item from its two records: State, Interval and
// LastRepetition from the ItemRecord, the rest from the ElementHeader.
LearningData LearningDataOf(const ItemRecord& record, const ElementHeader& header);

struct ReviewLine {
    uint16_t Day = 0;  // Today() when the grade was given (or taken back)
    uint16_t Ordinal = 0;
    uint32_t ElementId = 0;  // JoinElementId of the header; 0 = none
    uint8_t Grade = 0;       // the grade given, or the one taken back
    bool Undo = false;
    LearningData Before, After;
};

// base path + ".rlog".
std::string ReviewLogPath(const std::string& basePath);
// The line for `line` with the local time `time`, ending with "\n".
std::string ReviewLineText(const ReviewLine& line, const std::string& time);
// Appends the line, stamped with the local time, to the log of the open
// database (DatabasePath) and syncs it. A failure is told once per open
// database (warning icon) and otherwise ignored: the grade stands. False when
// the line did not reach the log.
bool AppendReviewLine(const ReviewLine& line);
// Removes the log of `basePath`: a new database made under that name starts
// without the old one's reviews.
void DeleteReviewLog(const std::string& basePath);

}  // namespace remnexa
