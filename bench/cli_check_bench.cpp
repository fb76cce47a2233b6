// remnexa-cli check and add, run as the user runs them: `check` of databases
// of N items (questions of about 60 characters, answers of about 120, one in
// five with non-ASCII text) beside one sequential read of the element file
// (`cat`), with the check's peak memory; and `add` in a loop beside a durable
// one-record append (`dd ... oflag=append conv=notrunc,fsync`), on the same disk.
// Each figure is the best of five rounds, the measurements taking turns.
//
//   cli_check_bench [N...]     default: 1000 10000 30000; the files go to $TMPDIR or /tmp
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "exchange/import_export.h"
#include "store/database.h"
#include "store/lifecycle.h"

extern char** environ;

namespace {

using namespace remnexa;
using bench::Clock;
using bench::Seconds;

constexpr int AddsPerRound = 20;

std::u16string Text(int i, size_t length) {
    static const std::u16string_view words[] = {u"alpha ", u"beta ", u"gamma ", u"delta ", u"epsilon ", u"zeta "};
    std::u16string text;
    text.reserve(length + 16);
    text.push_back(static_cast<char16_t>(u'0' + i % 10));
    text.push_back(u' ');
    if (i % 5 == 0) text.append(u"Fran\u00e7ais \u6771\u4eac \u0436\u0438\u0437\u043d\u044c ");
    if (i % 50 == 0) text.append(u"\U0001F600 ");
    for (int k = i; text.size() < length; k = k * 7 + 3) text.append(words[k % 6]);
    text.resize(length);
    return text;
}

// The element file of `count` items, written as an import writes it (no index yet).
bool MakeBenchDatabase(const std::string& base, int count) {
    DeleteDatabaseFiles(base);
    if (!OpenDatabase(base, DatabaseOpenMode::ForImport)) return false;
    Db.Index = IndexHeader{};
    for (int i = 0; i < count; ++i) {
        std::u16string question = Text(i, 60), answer = Text(i + 1, 120);
        std::char_traits<char16_t>::copy(QuestionText(), question.c_str(), question.size() + 1);
        std::char_traits<char16_t>::copy(AnswerText(), answer.c_str(), answer.size() + 1);
        Db.CurrentElement.Header = ElementHeader{};
        Db.CurrentElement.Header.AFactor = 2500;
        Db.CurrentElement.Header.State = i % 3 == 0 ? Memorized : Pending;
        Db.CurrentElement.Header.Repetitions = i % 3 == 0 ? 2 : 0;
        Db.CurrentElement.Header.Interval = i % 3 == 0 ? 10 : 0;
        Db.CurrentElement.Header.LastRepetition = i % 3 == 0 ? 9000 : 0;
        Db.CurrentElement.Header.Ordinal = Db.Index.ItemCount++;
        if (!WriteImportedElement()) return false;
    }
    if (!FlushImportedElements()) return false;
    CloseDatabase();
    return true;
}

// A run of a program with its output thrown away: seconds, and its peak
// resident memory in KiB; seconds -1 when it could not run or failed.
struct Run {
    double seconds = -1;
    long peakKib = 0;
};

Run RunProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = Seconds(start);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) run.seconds = seconds;
    run.peakKib = usage.ru_maxrss;
    return run;
}

// The best of the rounds; failed once any round failed.
struct Figure {
    double best = 1e30;
    long peakKib = 0;
    bool failed = false;
    void Add(const Run& run, int operations = 1) {
        if (run.seconds < 0) failed = true;
        best = std::min(best, run.seconds / operations);
        peakKib = std::max(peakKib, run.peakKib);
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
    if (RunProgram({cli, "check", "--repair", base}).seconds < 0) return false;  // writes the index
    Figure check, cat;
    for (int round = 0; round < 5; ++round) {
        cat.Add(RunProgram({"cat", base + ".rdb"}));
        check.Add(RunProgram({cli, "check", base}));
    }
    std::printf("%d items, element file %.1f MB: check %.1f ms (%.2f x cat, %.1f ms), peak %ld KiB\n", count,
                double(std::filesystem::file_size(base + ".rdb")) / 1e6, check.Milliseconds(),
                check.Milliseconds() / cat.Milliseconds(), cat.Milliseconds(), check.peakKib);
    Result("cli.check." + std::to_string(count), check, "cat", cat, "x5");
    peakKib = check.peakKib;
    DeleteDatabaseFiles(base);
    return !check.failed && !cat.failed;
}

bool AddLoop(const std::string& cli, const std::string& folder) {
    const std::string base = folder + "/add";
    const std::string appended = folder + "/appended";
    if (!MakeBenchDatabase(base, 1000)) return false;
    if (RunProgram({cli, "check", "--repair", base}).seconds < 0) return false;
    std::filesystem::remove(appended);
    Figure add, dd;
    for (int round = 0; round < 5; ++round) {
        Run adds{0, 0}, appends{0, 0};
        for (int i = 0; i < AddsPerRound && adds.seconds >= 0; ++i) {
            const Run run = RunProgram({cli, "add", base, "what is question " + std::to_string(i) + "?",
                                        "the answer to question " + std::to_string(i)});
            adds.seconds = run.seconds < 0 ? -1 : adds.seconds + run.seconds;
        }
        for (int i = 0; i < AddsPerRound && appends.seconds >= 0; ++i) {
            const Run run = RunProgram({"dd", "if=/dev/zero", "of=" + appended, "bs=34", "count=1",
                                        "oflag=append", "conv=notrunc,fsync"});
            appends.seconds = run.seconds < 0 ? -1 : appends.seconds + run.seconds;
        }
        add.Add(adds, AddsPerRound);
        dd.Add(appends, AddsPerRound);
    }
    std::printf("add in a loop: %.2f ms per add, durable one-record append (dd, fsync) %.2f ms: %.2f x\n",
                add.Milliseconds(), dd.Milliseconds(), add.Milliseconds() / dd.Milliseconds());
    Result("cli.add_loop", add, "dd_fsync_append", dd, "x3");
    DeleteDatabaseFiles(base);
    std::filesystem::remove(appended);
    return !add.failed && !dd.failed;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1000, 10000, 30000};
    // remnexa-cli is built beside this program.
    const std::string cli = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "remnexa-cli").string();
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/remnexa_cli_check_bench";
    std::filesystem::create_directories(folder);
    bool ok = true;
    std::vector<long> peaks(counts.size());
    for (size_t i = 0; i < counts.size(); ++i) ok = CheckCount(cli, folder, counts[i], peaks[i]) && ok;
    // Peak memory flat in the item count: the largest count's beside the smallest's (KiB, not ms).
    if (counts.size() > 1)
        std::printf("RESULT cli.check_peak_kib.%d %ld check_peak_kib.%d %ld x1.2\n", counts.back(), peaks.back(),
                    counts.front(), peaks.front());
    ok = AddLoop(cli, folder) && ok;
    std::filesystem::remove_all(folder);
    if (!ok) std::fprintf(stderr, "cli_check_bench: a run failed\n");
    return ok ? 0 : 1;
}
