// Reading the review log, NAME.rlog beside the database: one JSON object a
// line for every grade and every undo of a grade (docs/review_log.md). The
// statistics count the grades that were not taken back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "learning/day_numbers.h"
#include "learning/review_log.h"  // ReviewLogPath

namespace remnexa {

// What the statistics take from one line of the log. Unknown fields are
// ignored; `element` and `ordinal` are -1 when the line has none.
struct ReviewLogLine {
    DayNumber Day = 0;
    uint8_t Grade = 0;
    bool Undo = false;
    int64_t Element = -1;
    int64_t Ordinal = -1;
};

// Reads one line (without its line feed). False when it is not one complete
// JSON object with a whole-number `day` from 1 to 65535 and a whole-number
// `grade` from 0 to 5 (a torn or damaged line).
bool ParseReviewLogLine(std::string_view line, ReviewLogLine& parsed);

// A grade that counts: not taken back by an undo.
struct Review {
    DayNumber Day = 0;
    uint8_t Grade = 0;
};

struct ReviewLog {
    bool Found = false;        // something is at the path: false only when the log is missing
    bool ReadFailed = false;   // it could not be opened (a folder, no permission) or a read failed
                               // part-way: the lines before the failure count
    long Lines = 0;            // lines read, the skipped ones included
    long Skipped = 0;          // lines that are no grade or undo line, and a last line without its line feed
    long Undone = 0;           // undo lines that took a grade back
    std::vector<Review> Reviews;  // the grades not taken back, in the order of the log
};

// The longest line taken; a longer one is skipped as damaged.
inline constexpr size_t MaxReviewLogLine = 16384;

// Reads the log at `path`, a regular file, without a lock (the window may be
// appending to it). A missing log gives an empty one. Every line is kept
// while the undo lines are matched (24 bytes a line). An undo line takes back the latest grade line before it of
// the same item (`element` and `ordinal` equal) that is not taken back yet;
// an undo with no such grade takes nothing back.
ReviewLog ReadReviewLog(const std::string& path);

}  // namespace remnexa
