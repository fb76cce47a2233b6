// Exchange formats at full size: XML export and import, Q&A export and import
// of a database of N items (questions of about 60 characters, answers of
// about 120, one in five with non-ASCII text and one in fifty with a character
// outside the basic plane). Each run prints, for the same files,
// `xmllint --stream --noout` and one plain read of the file beside our times,
// and each item count runs in a child process whose peak memory is reported.
// Each figure is the best of three runs, with the files in the page cache.
//
//   exchange_bench [N...]      default: 10000 30000; the files go to $TMPDIR or /tmp
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "exchange/exchange_commands.h"
#include "store/database.h"
#include "store/lifecycle.h"

extern char** environ;

namespace {

using namespace remnexa;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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
    if (!OpenDatabase(base, true)) return false;
    Index = IndexHeader{};
    for (int i = 0; i < count; ++i) {
        std::u16string question = Text(i, 60), answer = Text(i + 1, 120);
        std::char_traits<char16_t>::copy(QuestionText(), question.c_str(), question.size() + 1);
        std::char_traits<char16_t>::copy(AnswerText(), answer.c_str(), answer.size() + 1);
        CurrentElement.Header = ElementHeader{};
        CurrentElement.Header.AFactor = 2500;
        CurrentElement.Header.State = i % 3 == 0 ? Memorized : Pending;
        CurrentElement.Header.Repetitions = i % 3 == 0 ? 2 : 0;
        CurrentElement.Header.Interval = i % 3 == 0 ? 10 : 0;
        CurrentElement.Header.LastRepetition = i % 3 == 0 ? 9000 : 0;
        CurrentElement.Header.Ordinal = Index.ItemCount++;
        if (!WriteImportedElement()) return false;
    }
    if (!FlushImportedElements()) return false;
    CloseDatabase();
    return true;
}

// The best of three runs of `run`, which returns its time or -1 on failure.
template <typename Run>
double Best(Run run) {
    double best = -1;
    for (int i = 0; i < 3; ++i) {
        double seconds = run();
        if (seconds < 0) return -1;
        if (best < 0 || seconds < best) best = seconds;
    }
    return best;
}

// The time of `operation`, or -1 when it returns false.
template <typename Operation>
double Timed(Operation operation) {
    Clock::time_point start = Clock::now();
    return operation() ? Seconds(start) : -1;
}

double RunProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double seconds = Seconds(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double ReadOnce(const std::string& path) {
    Clock::time_point start = Clock::now();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return -1;
    static char buffer[1 << 16];
    size_t total = 0, n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) total += n;
    std::fclose(file);
    return total > 0 ? Seconds(start) : -1;
}

void Report(const char* what, double seconds, double reference) {
    std::printf("  %-22s %8.1f ms", what, seconds * 1000);
    if (reference > 0) std::printf("   %.2f x xmllint --stream", seconds / reference);
    std::printf("\n");
}

// A RESULT line for bench/run_all.sh: name, ms, reference, ms, goal.
void Result(const char* name, int count, double seconds, double reference, const char* goal) {
    std::printf("RESULT exchange.%s.%d %.3f xmllint_stream %.3f %s\n", name, count, seconds * 1000,
                reference * 1000, goal);
}

int RunCount(const std::string& folder, int count) {
    std::string base = folder + "/bench";
    if (!MakeBenchDatabase(base, count)) return 1;
    const std::string xml = base + ".xml", qa = base + ".txt";
    double xmlExport = Best([&] {
        return Timed([&] {
            DatabasePath = base;
            ExportPath = xml;
            return ExportDatabase(ExchangeFormat::Xml);
        });
    });
    double xmllint = Best([&] { return RunProgram({"xmllint", "--stream", "--noout", xml}); });
    double xmlRead = Best([&] { return ReadOnce(xml); });
    double xmlImport = Best([&] {
        return Timed([&] {
            ImportPath = xml;
            DatabasePath = folder + "/from_xml";
            return ImportDatabase(ExchangeFormat::Xml, false);
        });
    });
    double qaExport = Best([&] {
        return Timed([&] {
            DatabasePath = base;
            ExportPath = qa;
            return ExportDatabase(ExchangeFormat::QaText);
        });
    });
    double qaRead = Best([&] { return ReadOnce(qa); });
    double qaImport = Best([&] {
        return Timed([&] {
            ImportPath = qa;
            DatabasePath = folder + "/from_qa";
            return ImportDatabase(ExchangeFormat::QaText, false);
        });
    });
    if (xmlExport < 0 || xmllint < 0 || xmlImport < 0 || qaExport < 0 || qaImport < 0) return 1;

    std::printf("%d items: XML file %.1f MB, Q&A file %.1f MB\n", count,
                std::filesystem::file_size(base + ".xml") / 1e6, std::filesystem::file_size(base + ".txt") / 1e6);
    Report("xmllint --stream", xmllint, xmllint);
    Report("read the XML file once", xmlRead, xmllint);
    Report("XML export", xmlExport, xmllint);
    Report("XML import", xmlImport, xmllint);
    Report("read the Q&A file once", qaRead, xmllint);
    Report("Q&A export", qaExport, xmllint);
    Report("Q&A import", qaImport, xmllint);
    Result("xml_export", count, xmlExport, xmllint, "x0.5");
    Result("xml_import", count, xmlImport, xmllint, "x0.5");
    Result("qa_export", count, qaExport, xmllint, "x0.5");
    Result("qa_import", count, qaImport, xmllint, "x0.5");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {10000, 30000};
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/remnexa-bench-XXXXXX";
    if (!mkdtemp(folder.data())) return 1;
    int result = 0;
    for (int count : counts) {
        std::fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) _exit(RunCount(folder, count));
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("%d items: failed\n", count);
            result = 1;
            continue;
        }
        std::printf("  peak memory            %8ld KB\n\n", usage.ru_maxrss);
    }
    std::filesystem::remove_all(folder);
    return result;
}
