// remnexa-cli's reading commands at full size: `list`, `list --json` and
// `find` of a text that most items hold, on a database of N items (questions
// of about 60 characters, answers of about 120, one in five with non-ASCII
// text and one in fifty with a character outside the basic plane), each
// beside one sequential read of the same element file by `cat`. The real
// binary runs, its output going to /dev/null; each figure is the best of five
// rounds, with the files in the page cache.
//
//   cli_list_bench [N...]      default: 1000 10000 30000; the files go to $TMPDIR or /tmp
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The time `arguments` take to run with stdout on /dev/null; -1 when the
// program cannot start or ends with another code than `expectedCode`.
double RunProgram(std::vector<std::string> arguments, int expectedCode = 0) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = Seconds(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == expectedCode ? seconds : -1;
}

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
    for (int round = 0; round < 5; ++round) {
        read.Add(RunProgram({"cat", rdb}));
        list.Add(RunProgram({cli, "list", base}));
        json.Add(RunProgram({cli, "list", base, "--json"}));
        find.Add(RunProgram({cli, "find", base, text}));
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
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1000, 10000, 30000};
    // remnexa-cli is built beside this program.
    const std::string cli = (std::filesystem::path(argv[0]).parent_path() / "remnexa-cli").string();
    if (access(cli.c_str(), X_OK) != 0) {
        std::printf("%s is not built\n", cli.c_str());
        return 1;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/remnexa-bench-XXXXXX";
    if (!mkdtemp(folder.data())) return 1;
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
