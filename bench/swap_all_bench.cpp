// remnexa-cli swap-all, run as the user runs it, on databases of N items
// (questions of about 60 characters, answers of about 120, one in five with
// non-ASCII text) beside one sequential read of the element file (`cat`) on
// the same disk. Each figure is the best of three rounds; every round swaps,
// so the texts go back and forth.
//
//   swap_all_bench [N...]     default: 1000 10000 30000; the files go to $TMPDIR or /tmp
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
using bench::MakeBenchDatabase;
using bench::ProgramRun;
using bench::RunProgram;

constexpr int Rounds = 3;

bool SwapCount(const std::string& cli, const std::string& folder, int count) {
    const std::string base = folder + "/swap" + std::to_string(count);
    if (!MakeBenchDatabase(base, count)) return false;
    if (RunProgram({cli, "check", "--repair", base}).seconds < 0) return false;  // writes the index
    double swap = 1e30, cat = 1e30;
    bool failed = false;
    for (int round = 0; round < Rounds; ++round) {
        const ProgramRun read = RunProgram({"cat", base + ".rdb"});
        const ProgramRun run = RunProgram({cli, "swap-all", base, "--yes"});
        failed = failed || read.seconds < 0 || run.seconds < 0;
        cat = std::min(cat, read.seconds * 1000);
        swap = std::min(swap, run.seconds * 1000);
    }
    const double megabytes = double(std::filesystem::file_size(base + ".rdb")) / 1e6;
    DeleteDatabaseFiles(base);
    const std::string name = "cli.swap_all." + std::to_string(count);
    if (failed) {
        std::printf("RESULT %s - cat - %s\n", name.c_str(), count == 30000 ? "1000ms" : "-");
        return false;
    }
    std::printf("%d items, element file %.1f MB: swap-all %.1f ms (cat %.2f ms)\n", count, megabytes, swap, cat);
    // The goal is for the full database; the smaller ones show the growth.
    std::printf("RESULT %s %.3f cat %.3f %s\n", name.c_str(), swap, cat, count == 30000 ? "1000ms" : "-");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int> counts = bench::ItemCounts(argc, argv);
    const std::string cli = bench::CliBesideThisProgram();
    const std::string folder = bench::MakeBenchFolder();
    if (folder.empty()) return 1;
    bool ok = true;
    for (int count : counts) ok = SwapCount(cli, folder, count) && ok;
    std::filesystem::remove_all(folder);
    if (!ok) std::fprintf(stderr, "swap_all_bench: a run failed\n");
    return ok ? 0 : 1;
}
