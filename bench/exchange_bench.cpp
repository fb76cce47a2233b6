// Exchange formats at full size: XML export and import, Q&A export and import,
// tab-separated text export and import of a database of N items (questions of about 60 characters, answers of
// about 120, one in five with non-ASCII text and one in fifty with a character
// outside the basic plane). Each run prints, for the same files,
// `xmllint --stream --noout` and one plain read of the file beside our times,
// and each item count runs in a child process whose peak memory is reported.
// Each figure is the best of five rounds, with the files in the page cache.
//
//   exchange_bench [N...]      default: 1000 10000 30000; the files go to $TMPDIR or /tmp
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

#include "bench/bench_database.h"
#include "bench/bench_program.h"
#include "exchange/import_export.h"
#include "store/database.h"
#include "store/lifecycle.h"

namespace {

using namespace remnexa;
using bench::Clock;
using bench::MakeBenchDatabase;
using bench::RunProgram;
using bench::Seconds;

// The time of `operation`, or -1 when it returns false.
template <typename Operation>
double Timed(Operation operation) {
    Clock::time_point start = Clock::now();
    return operation() ? Seconds(start) : -1;
}

// The best time of one measured operation over the rounds; -1 once one failed.
struct Figure {
    double best = 0;
    bool failed = false;
    bool started = false;
    void Add(double seconds) {
        if (seconds < 0) failed = true;
        if (!started || seconds < best) best = seconds;
        started = true;
    }
    double Value() const { return failed ? -1 : best; }
};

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
    std::printf("  %-26s %8.1f ms", what, seconds * 1000);
    if (reference > 0) std::printf("   %.2f x xmllint --stream", seconds / reference);
    std::printf("\n");
}

// A RESULT line for bench/run_all.sh: name, ms, reference, ms, goal and aim.
void Result(const char* name, int count, double seconds, double reference, const char* goal,
            const char* aim = "") {
    std::printf("RESULT exchange.%s.%d %.3f xmllint_stream %.3f %s %s\n", name, count, seconds * 1000,
                reference * 1000, goal, aim);
}

// Removes a file or database that a run leaves behind, with the disk work
// that freeing it causes, so that it does not fall into the next timed run.
void RemoveBeforeTiming(const std::string& file, const std::string& database) {
    if (!file.empty()) std::filesystem::remove(file);
    if (!database.empty()) DeleteDatabaseFiles(database);
    sync();
}

bool Export(ExchangeFormat format, const std::string& base, const std::string& file) {
    DatabasePath = base;
    return ExportDatabase(format, file);
}

bool Import(ExchangeFormat format, const std::string& file, const std::string& database) {
    DatabasePath = database;
    return ImportDatabase(format, false, file);
}

int RunCount(const std::string& folder, int count) {
    std::string base = folder + "/bench";
    if (!MakeBenchDatabase(base, count)) return 1;
    const std::string xml = base + ".xml", qa = base + ".txt", tsv = base + ".tsv";
    const std::string fromXml = folder + "/from_xml", fromQa = folder + "/from_qa", fromTsv = folder + "/from_tsv";
    // The measurements take turns, round after round, so that a change in the
    // machine's speed reaches ours and the reference alike; each figure is
    // its best round. The main figures write new files; the "over" figures
    // write over the files of the run before, which the file system frees
    // first.
    Figure xmllint, xmlRead, xmlExport, xmlExportOver, xmlImport, xmlImportOver;
    Figure qaRead, qaExport, qaImport;
    Figure tsvExport, tsvImport;
    for (int round = 0; round < 5; ++round) {
        RemoveBeforeTiming(xml, "");
        xmlExport.Add(Timed([&] { return Export(ExchangeFormat::Xml, base, xml); }));
        xmlExportOver.Add(Timed([&] { return Export(ExchangeFormat::Xml, base, xml); }));
        xmllint.Add(RunProgram({"xmllint", "--stream", "--noout", xml}).seconds);
        xmlRead.Add(ReadOnce(xml));
        RemoveBeforeTiming("", fromXml);
        xmlImport.Add(Timed([&] { return Import(ExchangeFormat::Xml, xml, fromXml); }));
        xmlImportOver.Add(Timed([&] { return Import(ExchangeFormat::Xml, xml, fromXml); }));
        RemoveBeforeTiming(qa, "");
        qaExport.Add(Timed([&] { return Export(ExchangeFormat::QaText, base, qa); }));
        qaRead.Add(ReadOnce(qa));
        RemoveBeforeTiming("", fromQa);
        qaImport.Add(Timed([&] { return Import(ExchangeFormat::QaText, qa, fromQa); }));
        RemoveBeforeTiming(tsv, "");
        tsvExport.Add(Timed([&] { return Export(ExchangeFormat::DelimitedText, base, tsv); }));
        RemoveBeforeTiming("", fromTsv);
        tsvImport.Add(Timed([&] { return Import(ExchangeFormat::DelimitedText, tsv, fromTsv); }));
    }
    for (const Figure* figure :
         {&xmllint, &xmlRead, &xmlExport, &xmlExportOver, &xmlImport, &xmlImportOver, &qaRead, &qaExport, &qaImport,
          &tsvExport, &tsvImport})
        if (figure->Value() < 0) return 1;
    const double reference = xmllint.Value();

    std::printf("%d items: XML file %.1f MB, Q&A file %.1f MB\n", count, std::filesystem::file_size(xml) / 1e6,
                std::filesystem::file_size(qa) / 1e6);
    Report("xmllint --stream", reference, reference);
    Report("read the XML file once", xmlRead.Value(), reference);
    Report("XML export", xmlExport.Value(), reference);
    Report("XML export over the last", xmlExportOver.Value(), reference);
    Report("XML import", xmlImport.Value(), reference);
    Report("XML import over the last", xmlImportOver.Value(), reference);
    Report("read the Q&A file once", qaRead.Value(), reference);
    Report("Q&A export", qaExport.Value(), reference);
    Report("Q&A import", qaImport.Value(), reference);
    Report("TSV export", tsvExport.Value(), reference);
    Report("TSV import", tsvImport.Value(), reference);
    Result("xml_export", count, xmlExport.Value(), reference, "x0.5", "x0.25");
    Result("xml_import", count, xmlImport.Value(), reference, "x0.5", "x0.25");
    Result("qa_export", count, qaExport.Value(), reference, "x0.5", "x0.25");
    Result("qa_import", count, qaImport.Value(), reference, "x0.5", "x0.25");
    Result("tsv_import", count, tsvImport.Value(), reference, "x0.5", "x0.25");
    Result("tsv_export", count, tsvExport.Value(), reference, "-");
    Result("xml_export_over", count, xmlExportOver.Value(), reference, "-");
    Result("xml_import_over", count, xmlImportOver.Value(), reference, "-");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int> counts = bench::ItemCounts(argc, argv);
    const std::string folder = bench::MakeBenchFolder();
    if (folder.empty()) return 1;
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
        std::printf("  %-26s %8ld KB\n\n", "peak memory", usage.ru_maxrss);
    }
    std::filesystem::remove_all(folder);
    return result;
}
