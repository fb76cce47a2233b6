// remnexa-cli's reading commands at full size: `list`, `list --json` and
// `find` of a text that most items hold, on a database of N items (questions
// of about 60 characters, answers of about 120, one in five with non-ASCII
// text and one in fifty with a character outside the basic plane), each
// beside one sequential read of the same element file by `cat`. The real
// binary runs, its output going to /dev/null; each figure is the best of
// fifteen rounds (the runs are short, and the machine's other work reaches
// them), with the files in the page cache.
//
//   cli_list_bench [N...]      default: 1000 10000 30000; the files go to $TMPDIR or /tmp
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_database.h"
#include "bench/bench_program.h"

namespace {

using namespace remnexa;
using bench::Clock;
using bench::MakeBenchDatabase;
using bench::RunProgram;
using bench::Seconds;

struct Figure {
    double best = -1;
    bool failed = false;
    void Add(double seconds) {
        if (seconds < 0) failed = true;
        if (best < 0 || seconds < best) best = seconds;
    }
    double Value() const { return failed ? -1 : best; }
};

// A RESULT line for bench/run_all.sh: name, ms, reference, ms, goal.
void Result(const char* name, int count, double seconds, double reference) {
    std::printf("RESULT cli.%s.%d %.3f cat_rdb %.3f x5\n", name, count, seconds * 1000, reference * 1000);
}

int RunCount(const std::string& folder, const std::string& cli, int count) {
    const std::string base = folder + "/bench";
    if (!MakeBenchDatabase(base, count)) return 1;
    const std::string rdb = base + ".rdb";
    // "ta" is in "beta", "delta" and "zeta": nearly every item holds it.
    const std::string text = "ta";
    Figure read, list, json, find;
    // The measurements take turns, round after round, so that a change in
    // the machine's speed reaches ours and the reference alike.
    for (int round = 0; round < 15; ++round) {
        read.Add(RunProgram({"cat", rdb}).seconds);
        list.Add(RunProgram({cli, "list", base}).seconds);
        json.Add(RunProgram({cli, "list", base, "--json"}).seconds);
        find.Add(RunProgram({cli, "find", base, text}).seconds);
    }
    for (const Figure* figure : {&read, &list, &json, &find})
        if (figure->Value() < 0) return 1;
    const double reference = read.Value();
    std::printf("%d items: element file %.1f MB\n", count, std::filesystem::file_size(rdb) / 1e6);
    const auto report = [&](const char* what, double seconds) {
        std::printf("  %-26s %8.2f ms   %.2f x cat\n", what, seconds * 1000, seconds / reference);
    };
    report("cat BASE.rdb", reference);
    report("list", list.Value());
    report("list --json", json.Value());
    report(("find " + text).c_str(), find.Value());
    Result("list", count, list.Value(), reference);
    Result("list_json", count, json.Value(), reference);
    Result("find_most", count, find.Value(), reference);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int> counts = bench::ItemCounts(argc, argv);
    const std::string cli = bench::CliBesideThisProgram();
    if (access(cli.c_str(), X_OK) != 0) {
        std::printf("%s is not built\n", cli.c_str());
        return 1;
    }
    const std::string folder = bench::MakeBenchFolder();
    if (folder.empty()) return 1;
    int result = 0;
    for (int count : counts) {
        if (RunCount(folder, cli, count) != 0) {
            std::printf("%d items: failed\n", count);
            result = 1;
        }
    }
    std::filesystem::remove_all(folder);
    return result;
}
