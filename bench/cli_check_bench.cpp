// remnexa-cli check and add, run as the user runs them: `check` of databases
// of N items (questions of about 60 characters, answers of about 120, one in
// five with non-ASCII text) beside one sequential read of the element file
// (`cat`), with the check's peak memory; and `add` in a loop beside a durable
// one-record append (`dd ... oflag=append conv=notrunc,fsync`), on the same disk,
// in databases of each size (the adds of all rounds fill the database up to
// N items: a database of 30000 is full). Each figure is the best of its rounds (fifteen
// for check, whose runs are short, five for the adds), the measurements
// taking turns.
//
//   cli_check_bench [N...]     default: 1000 10000 30000; the files go to $TMPDIR or /tmp
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_database.h"
#include "bench/bench_program.h"
#include "store/lifecycle.h"

namespace {

using namespace remnexa;
using bench::Clock;
using bench::MakeBenchDatabase;
using bench::ProgramRun;
using bench::RunProgram;
using bench::Seconds;

constexpr int AddsPerRound = 20;
constexpr int CheckRounds = 15;
constexpr int AddRounds = 5;

// The best of the rounds; failed once any round failed.
struct Figure {
    double best = 1e30;
    bool failed = false;
    void Add(const ProgramRun& run, int operations = 1) {
        if (run.seconds < 0) failed = true;
        best = std::min(best, run.seconds / operations);
    }
    double Milliseconds() const { return failed ? -1 : best * 1000; }
};

void Result(const std::string& name, const Figure& figure, const char* reference, const Figure& referenceFigure,
            const char* goal) {
    if (figure.failed || referenceFigure.failed) {
        std::printf("RESULT %s - %s - %s\n", name.c_str(), reference, goal);
        return;
    }
    std::printf("RESULT %s %.3f %s %.3f %s\n", name.c_str(), figure.Milliseconds(), reference,
                referenceFigure.Milliseconds(), goal);
}

bool CheckCount(const std::string& cli, const std::string& folder, int count, long& peakKib) {
    const std::string base = folder + "/check" + std::to_string(count);
    if (!MakeBenchDatabase(base, count)) return false;
    Figure check, cat;
    for (int round = 0; round < CheckRounds; ++round) {
        cat.Add(RunProgram({"cat", base + ".rdb"}));
        check.Add(RunProgram({cli, "check", base}));
    }
    // The resident set of one run varies by a few hundred KiB: the smallest of three.
    peakKib = -1;
    for (int run = 0; run < 3; ++run) {
        const long kib = bench::PeakMemoryKib({cli, "check", base}, folder);
        if (kib < 0) {
            peakKib = -1;
            break;
        }
        peakKib = peakKib < 0 ? kib : std::min(peakKib, kib);
    }
    std::printf("%d items, element file %.1f MB: check %.1f ms (%.2f x cat, %.1f ms), peak %ld KiB\n", count,
                double(std::filesystem::file_size(base + ".rdb")) / 1e6, check.Milliseconds(),
                check.Milliseconds() / cat.Milliseconds(), cat.Milliseconds(), peakKib);
    Result("cli.check." + std::to_string(count), check, "cat", cat, "x5");
    DeleteDatabaseFiles(base);
    return !check.failed && !cat.failed && peakKib > 0;
}

bool AddLoop(const std::string& cli, const std::string& folder, int count) {
    const std::string base = folder + "/add";
    const std::string appended = folder + "/appended";
    if (!MakeBenchDatabase(base, count - AddRounds * AddsPerRound)) return false;
    std::filesystem::remove(appended);
    Figure add, dd;
    for (int round = 0; round < AddRounds; ++round) {
        ProgramRun adds{0}, appends{0};
        for (int i = 0; i < AddsPerRound && adds.seconds >= 0; ++i) {
            const ProgramRun run = RunProgram({cli, "add", base, "what is question " + std::to_string(i) + "?",
                                        "the answer to question " + std::to_string(i)});
            adds.seconds = run.seconds < 0 ? -1 : adds.seconds + run.seconds;
        }
        for (int i = 0; i < AddsPerRound && appends.seconds >= 0; ++i) {
            const ProgramRun run = RunProgram({"dd", "if=/dev/zero", "of=" + appended, "bs=34", "count=1",
                                        "oflag=append", "conv=notrunc,fsync"});
            appends.seconds = run.seconds < 0 ? -1 : appends.seconds + run.seconds;
        }
        add.Add(adds, AddsPerRound);
        dd.Add(appends, AddsPerRound);
    }
    std::printf("%d items, add in a loop: %.2f ms per add, durable one-record append (dd, fsync) %.2f ms: %.2f x\n",
                count, add.Milliseconds(), dd.Milliseconds(), add.Milliseconds() / dd.Milliseconds());
    Result("cli.add_loop." + std::to_string(count), add, "dd_fsync_append", dd, "x3");
    DeleteDatabaseFiles(base);
    std::filesystem::remove(appended);
    return !add.failed && !dd.failed;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int> counts = bench::ItemCounts(argc, argv);
    const std::string cli = bench::CliBesideThisProgram();
    const std::string folder = bench::MakeBenchFolder();
    if (folder.empty()) return 1;
    bool ok = true;
    std::vector<long> peaks(counts.size());
    for (size_t i = 0; i < counts.size(); ++i) ok = CheckCount(cli, folder, counts[i], peaks[i]) && ok;
    // Peak memory flat in the item count: each count's beside the smallest's (KiB, not ms).
    for (size_t i = 1; i < counts.size(); ++i)
        std::printf("RESULT cli.check_peak_kib.%d %ld check_peak_kib.%d %ld x1.2\n", counts[i], peaks[i],
                    counts.front(), peaks.front());
    for (const int count : counts) ok = AddLoop(cli, folder, count) && ok;
    std::filesystem::remove_all(folder);
    if (!ok) std::fprintf(stderr, "cli_check_bench: a run failed\n");
    return ok ? 0 : 1;
}
