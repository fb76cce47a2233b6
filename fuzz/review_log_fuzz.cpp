// The review log: read as the statistics read it, beside an empty database.
// Whatever the file holds, the reader must not crash or hang, must count
// only grades and days it can stand for, and the figures built on it must
// add up.
//
// Input: the review log (NAME.rlog).
#include <numeric>

#include "fuzz/fuzz_support.h"
#include "learning/review_log_reader.h"
#include "learning/statistics_figures.h"
#include "store/database.h"

using namespace remnexa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = fuzz::FuzzPath("deck");
    fuzz::ResetDatabase();
    fuzz::WriteInput(ReviewLogPath(base), data, size);

    const ReviewLog log = ReadReviewLog(ReviewLogPath(base));
    fuzz::Check(log.Found && !log.ReadFailed, "a regular file read as no log");
    fuzz::Check(log.Skipped <= log.Lines, "more lines skipped than read");
    fuzz::Check(static_cast<long>(log.Reviews.size()) + log.Undone + log.Skipped <= log.Lines,
                "more grades and undos than lines");
    for (const Review& review : log.Reviews)
        fuzz::Check(review.Day >= 1 && review.Grade <= 5, "a grade or day no line can hold");

    // The whole input as one line: the line reader alone.
    ReviewLogLine line;
    if (ParseReviewLogLine(std::string_view(reinterpret_cast<const char*>(data), size), line))
        fuzz::Check(line.Day >= 1 && line.Grade <= 5, "a line taken with a grade or day out of range");

    fuzz::OpenFiles(base);
    Db.DatabaseOpen = true;
    DatabasePath = base;
    for (const DayNumber today : {DayNumber{1}, DayNumber{17158}, DayNumber{65535}}) {
        const StatisticsFigures figures = ComputeStatisticsFigures(today);
        fuzz::Check(figures.Reviews.size() == figures.Passed.size(), "the grades and passes of different days");
        const long counted = std::accumulate(figures.Reviews.begin(), figures.Reviews.end(), 0L);
        fuzz::Check(counted <= figures.Totals.ReviewsLogged, "more grades on the days than in the log");
        for (size_t k = 0; k < figures.Reviews.size(); ++k)
            fuzz::Check(figures.Passed[k] <= figures.Reviews[k], "more passes than grades on a day");
    }
    fuzz::ResetDatabase();
    return 0;
}
