// Store benchmark: databases of N items (an element file of about 10 MB at
// 30000 items).
//
//   store_bench [N...]     default: 1000 10000 30000; the files go to $TMPDIR or /tmp
//
// Prints for each, beside the time to read the element file once sequentially:
//   open     LoadIndex (one header read, one table read) and the recount
//   rebuild  RebuildIndex from the element file, with the offsets of a
//            readable index as anchors
//   rebuild without index  the same scan with no index file to go by
//   load all LoadElement of every item once
// Each figure is the best of five runs, with the files in the page cache.
// RESULT lines repeat the figures for bench/run_all.sh.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "platform/file.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/records.h"
#include "store/settings_file.h"

using namespace remnexa;

using remnexa::bench::BestMilliseconds;
using remnexa::bench::ItemCounts;
using remnexa::bench::MakeBenchFolder;

namespace {

// Element records of `count` items, Unicode texts of 80 and 90 characters.
std::string MakeElementFile(int count) {
    std::string file;
    for (int i = 0; i < count; ++i) {
        std::string question, answer;
        for (int c = 0; c < 80; ++c) {
            question.push_back(char('a' + (i + c) % 26));
            question.push_back('\0');
        }
        for (int c = 0; c < 90; ++c) {
            answer.push_back(char('A' + (i * 7 + c) % 26));
            answer.push_back('\0');
        }
        ElementHeader header;
        header.QuestionLength = uint16_t(question.size());
        header.AnswerLength = uint16_t(answer.size());
        header.AFactor = NewItemAFactor;
        header.Ordinal = uint16_t(i);
        header.State = i % 3 == 0 ? Memorized : Pending;
        header.Interval = uint16_t(i % 40);
        header.LastRepetition = uint16_t(9000 + i % 100);
        uint8_t bytes[ElementHeaderSize];
        EncodeElementHeader(header, bytes);
        file.append(reinterpret_cast<const char*>(bytes), ElementHeaderSize);
        file += question + answer;
    }
    return file;
}

bool Measure(const std::string& pattern, int count) {
    std::string base = pattern + "/deck";
    std::string elements = MakeElementFile(count);
    if (!platform::ReplaceFileAtomically(base + ".rdb", elements)) {
        std::fprintf(stderr, "cannot write %s.rdb\n", base.c_str());
        return false;
    }
    UTF8 = 1;
    if (!platform::OpenFile(Db.ElementFile, base + ".rdb", platform::OpenMode::OpenExisting) ||
        !platform::OpenFile(Db.IndexFile, base + ".rbi", platform::OpenMode::OpenAlways)) {
        std::fprintf(stderr, "cannot open %s\n", base.c_str());
        return false;
    }
    Db.DatabaseOpen = true;
    bool ok = RebuildIndex() && Db.Index.ItemCount == count && SaveIndex();

    static uint8_t chunk[1 << 20];
    double read = BestMilliseconds([] {
        platform::SeekFile(Db.ElementFile, 0);
        while (platform::ReadFile(Db.ElementFile, chunk, sizeof chunk) > 0) {
        }
    });
    double open = BestMilliseconds([&] { ok = LoadIndex() && ok; });
    double rebuild = BestMilliseconds([&] { ok = RebuildIndex() && ok; });
    double rebuildBare = BestMilliseconds([&] {
        ok = platform::TruncateFile(Db.IndexFile, 0) && RebuildIndex() && Db.Index.ItemCount == count && ok;
    });
    ok = SaveIndex() && ok;
    double loadAll = BestMilliseconds([&] {
        for (int i = 0; i < Db.Index.ItemCount; ++i) ok = LoadElement(int16_t(i)) && ok;
    });

    std::printf("element file: %.1f MB, %d items\n", elements.size() / 1e6, int(Db.Index.ItemCount));
    std::printf("sequential read   %8.2f ms\n", read);
    std::printf("open (index+count)%8.2f ms  (%.2fx the read)\n", open, open / read);
    std::printf("rebuild           %8.2f ms  (%.2fx the read)\n", rebuild, rebuild / read);
    std::printf("rebuild, no index %8.2f ms  (%.2fx the read)\n", rebuildBare, rebuildBare / read);
    std::printf("load every item   %8.2f ms  (%.2fx the read)\n", loadAll, loadAll / read);
    // Machine-readable lines for bench/run_all.sh: name, ms, reference, ms, goal.
    // The rebuild's goal is that of a full database: with fewer items its
    // fixed costs weigh more than the read.
    const char* rebuildGoal = count == Capacity ? "x3" : "-";
    std::printf("RESULT store.open.%d %.3f element_file_read %.3f 5ms\n", count, open, read);
    std::printf("RESULT store.rebuild.%d %.3f element_file_read %.3f %s\n", count, rebuild, read, rebuildGoal);
    std::printf("RESULT store.rebuild_no_index.%d %.3f element_file_read %.3f %s\n", count, rebuildBare, read,
                rebuildGoal);
    std::printf("RESULT store.load_every_item.%d %.3f element_file_read %.3f -\n", count, loadAll, read);

    platform::CloseFile(Db.ElementFile);
    platform::CloseFile(Db.IndexFile);
    std::filesystem::remove(base + ".rdb");
    std::filesystem::remove(base + ".rbi");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int> counts = ItemCounts(argc, argv);
    const std::string pattern = MakeBenchFolder();
    if (pattern.empty()) {
        std::perror("mkdtemp");
        return 1;
    }
    bool ok = true;
    for (int count : counts) {
        if (count < 1 || count > Capacity) continue;
        ok = Measure(pattern, count) && ok;
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    if (!ok) {
        std::fprintf(stderr, "a store operation failed\n");
        return 1;
    }
    return 0;
}
