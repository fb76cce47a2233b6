// The statistics window's figures at full capacity: 30000 items (the bench
// database of bench_database.h) and a review log of 100000 grades, about
// three years of a hundred grades a day, each line as the program writes
// it. Timed: the items' headers read, the log read, and the whole
// figures, each beside the time to read the element file once.
//
//   statistics_bench [FOLDER]   FOLDER on a disk (default: $TMPDIR or /tmp)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_database.h"
#include "bench/bench_timing.h"
#include "learning/day_numbers.h"
#include "learning/review_log_reader.h"
#include "learning/statistics_figures.h"
#include "platform/file.h"
#include "store/database.h"
#include "store/element_headers.h"
#include "store/index_file.h"

using namespace remnexa;
using bench::BestMilliseconds;

namespace {

constexpr int LogGrades = 100000;

void WriteLog(const std::string& path, DayNumber today) {
    std::ofstream log(path, std::ios::binary);
    for (int i = 0; i < LogGrades; ++i) {
        const int day = today - (LogGrades - i) / 100;
        log << "{\"time\":\"2026-12-22T15:20:05+01:00\",\"day\":" << day << ",\"ordinal\":" << i % Capacity
            << ",\"element\":0,\"grade\":" << i % 6
            << ",\"before\":{\"state\":\"ToRepeat\",\"interval\":6,\"last\":" << day - 6
            << ",\"afactor\":2500,\"repetitions\":1,\"lapses\":0},\"after\":{\"state\":\"Memorized\",\"interval\":15,"
               "\"last\":"
            << day << ",\"afactor\":2500,\"repetitions\":2,\"lapses\":0}}\n";
    }
}

void Report(const char* what, double ms, double read, const char* name, const char* goal) {
    std::printf("%-52s %10.2f ms  (%6.2f x one read)\n", what, ms, ms / read);
    std::printf("RESULT %s %.4f element_file_read %.4f %s\n", name, ms, read, goal);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    const std::string base = folder + "/statistics_bench";
    if (!bench::MakeBenchDatabase(base, Capacity) || !OpenDatabase(base, DatabaseOpenMode::ReadWrite) ||
        !RebuildIndex()) {
        std::fprintf(stderr, "cannot make %s\n", base.c_str());
        return 1;
    }
    DatabasePath = base;
    const DayNumber today = Today();
    WriteLog(ReviewLogPath(base), today);

    uint64_t size = 0;
    platform::FileSize(Db.ElementFile, size);
    std::vector<char> bytes(size);
    const double read = BestMilliseconds([&] {
        platform::SeekFile(Db.ElementFile, 0);
        platform::ReadFile(Db.ElementFile, bytes.data(), size);
    });
    std::printf("%d items, element file %llu bytes, review log %llu bytes\n", Db.Index.ItemCount,
                static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(std::filesystem::file_size(ReviewLogPath(base))));
    std::printf("%-52s %10.2f ms\n", "read the element file once (best of 5)", read);
    size_t headers = 0, reviews = 0;
    Report("the headers of every item (best of 5)",
           BestMilliseconds([&] { headers = ReadItemHeaders().size(); }), read, "statistics.headers", "x2");
    Report("the review log of 100000 grades (best of 5)",
           BestMilliseconds([&] { reviews = ReadReviewLog(ReviewLogPath(base)).Reviews.size(); }), read,
           "statistics.review_log", "-");
    Report("every figure of the statistics window (best of 5)",
           BestMilliseconds([&] { ComputeStatisticsFigures(today); }), read, "statistics.figures", "-");
    CloseDatabase();
    DeleteDatabaseFiles(base);
    std::filesystem::remove(ReviewLogPath(base));
    return headers == Capacity && reviews == LogGrades ? 0 : 1;
}
