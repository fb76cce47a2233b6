// Learning at 1000, 10000 and 30000 items: one grade (schedule, store, choice
// and load of the next item), the calendar counts of one month, and a find
// for a text no item holds, each beside the time to read the element file
// once in the same run.
//
//   learning_bench [FOLDER]   FOLDER on a disk (default: $TMPDIR or /tmp)
//
// A grade stores its element with a sync, so the grade is timed twice: with
// the database in FOLDER (a real sync) and in /dev/shm (where a sync costs
// nothing), when that exists.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/find_commands.h"
#include "bench/bench_timing.h"
#include "learning/calendar_counts.h"
#include "learning/day_numbers.h"
#include "learning/find_goto.h"
#include "learning/learning_cycle.h"
#include "learning/screen_modes.h"
#include "platform/fault_injection.h"
#include "platform/file.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"

using namespace remnexa;
using bench::Clock;
using bench::Seconds;

namespace {


bool OpenFiles(const std::string& base) {
    if (!platform::OpenFile(Db.ElementFile, base + ".rdb", platform::OpenMode::OpenAlways) ||
        !platform::OpenFile(Db.IndexFile, base + ".rbi", platform::OpenMode::OpenAlways)) {
        std::fprintf(stderr, "cannot open %s\n", base.c_str());
        return false;
    }
    DatabasePath = base;
    Db.DatabaseOpen = true;
    return true;
}

void CloseFiles() {
    platform::CloseFile(Db.ElementFile);
    platform::CloseFile(Db.IndexFile);
    Db.DatabaseOpen = false;
}

void SetText(char16_t* buffer, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) buffer[i] = static_cast<char16_t>(text[i]);
    buffer[text.size()] = u'\0';
}

// `count` stored items: all but one in thirty due, first, then new ones.
// Stored without syncs: the filling is not what is measured.
void FillDatabase(DayNumber today, int count) {
    const int dueItems = count - count / 30;
    platform::SkipSyncs(true);
    Db.Index = IndexHeader{};
    for (int i = 0; i < count; ++i) {
        const bool due = i < dueItems;
        Db.CurrentItem = static_cast<uint16_t>(i);
        Db.CurrentElement.LoadedItem = Db.CurrentItem;
        ElementHeader header;
        header.AFactor = NewItemAFactor;
        header.Ordinal = Db.Index.NextOrdinal++;
        header.State = due ? Memorized : Pending;
        header.Repetitions = due ? 2 : 0;
        Db.CurrentElement.Header = header;
        SetText(QuestionText(), "question number " + std::to_string(i) + " with a few words");
        SetText(AnswerText(), "the answer to question " + std::to_string(i));
        ItemRecord record;
        record.Offset = NeverStored;
        record.State = due ? ToRepeat : Pending;
        record.Interval = due ? 5 : 0;
        record.LastRepetition = due ? static_cast<DayNumber>(today - 10) : 0;
        Db.ItemTable[i] = record;
        ++Db.Index.ItemCount;
        StoreElement(static_cast<int16_t>(i));
    }
    platform::SkipSyncs(false);
    platform::SyncFile(Db.ElementFile);  // so that no grade waits for the filling's writes
    Db.MemorizedCount = Db.ToRepeatCount = dueItems;
    Db.DrillCount = Db.DismissedCount = 0;
}

// The element file read whole, once: the yardstick of the other figures.
double ReadElementFileOnce() {
    uint64_t size = 0;
    platform::FileSize(Db.ElementFile, size);
    std::vector<char> bytes(size);
    const auto start = Clock::now();
    platform::SeekFile(Db.ElementFile, 0);
    platform::ReadFile(Db.ElementFile, bytes.data(), size);
    return Seconds(start);
}

double GradeOnce(int grades) {
    ContinueLearning(StartOrNext);
    const auto start = Clock::now();
    for (int i = 0; i < grades; ++i) {
        ScreenState = LearnGrade;
        GradeCurrentItem(4);
    }
    return Seconds(start) / grades;
}

// The human line, and a RESULT line for bench/run_all.sh: name, ms,
// reference, ms, goal.
void Report(const char* what, double seconds, double read, const std::string& name, const char* goal) {
    std::printf("%-52s %10.1f us  (%6.2f x one read)\n", what, seconds * 1e6, seconds / read);
    std::printf("RESULT %s %.4f element_file_read %.4f %s\n", name.c_str(), seconds * 1e3, read * 1e3, goal);
}

void Measure(const std::string& folder, bool full, const std::string& where, int count) {
    const std::string base = folder + "/learning_bench";
    std::filesystem::remove(base + ".rdb");
    std::filesystem::remove(base + ".rbi");
    if (!OpenFiles(base)) return;
    const DayNumber today = Today();
    FillDatabase(today, count);
    ReadElementFileOnce();  // warm the cache like every later read
    double read = 1e9;
    for (int i = 0; i < 5; ++i) read = std::min(read, ReadElementFileOnce());
    uint64_t size = 0;
    platform::FileSize(Db.ElementFile, size);
    std::printf("\n%s: %d items, element file %llu bytes\n", folder.c_str(), Db.Index.ItemCount,
                static_cast<unsigned long long>(size));
    std::printf("%-52s %10.1f us\n", "read the element file once (best of 5)", read * 1e6);
    Report("one grade (schedule, store with sync, next item)", GradeOnce(1000), read,
           "learning.grade" + where + "." + std::to_string(count), "1ms");
    if (full) {
        int counts[CalendarCells];
        const auto start = Clock::now();
        for (int i = 0; i < 100; ++i) CalendarCounts(static_cast<DayNumber>(today - 5), counts);
        Report("calendar counts of one month", Seconds(start) / 100, read,
               "learning.calendar_month." + std::to_string(count), "-");
        PromptText = u"no item holds this text";
        double find = 1e9;
        for (int i = 0; i < 5; ++i) {
            const auto findStart = Clock::now();
            FindFrom(0, PromptText);
            find = std::min(find, Seconds(findStart));
        }
        Report("find a text that no item holds (best of 5)", find, read,
               "learning.find_absent." + std::to_string(count), count == Capacity ? "x3" : "-");
    }
    CloseFiles();
    std::filesystem::remove(base + ".rdb");
    std::filesystem::remove(base + ".rbi");
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    for (int count : {1000, 10000, 30000}) {
        Measure(folder, true, "", count);
        if (std::filesystem::is_directory("/dev/shm")) Measure("/dev/shm", false, "_shm", count);
    }
    return 0;
}
