// What the syncs cost: grades (schedule, store, next item) timed with every
// sync of the file layer, with the window's deferred syncs (the time the
// interface thread waits), and with the syncs left out, on the same disk, in
// databases of 1000, 10000 and 30000 items.
//
//   sync_bench [FOLDER]   FOLDER on a disk (default: $TMPDIR or /tmp)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "learning/learning_cycle.h"
#include "learning/screen_modes.h"
#include "platform/fault_injection.h"
#include "platform/file.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"

using namespace remnexa;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Grades = 300;

void SetText(char16_t* buffer, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) buffer[i] = static_cast<char16_t>(text[i]);
    buffer[text.size()] = u'\0';
}

bool MakeDatabase(const std::string& base, int items) {
    std::filesystem::remove(base + ".rdb");
    std::filesystem::remove(base + ".rbi");
    if (!platform::OpenFile(Db.ElementFile, base + ".rdb", platform::OpenMode::OpenAlways) ||
        !platform::OpenFile(Db.IndexFile, base + ".rbi", platform::OpenMode::OpenAlways)) {
        std::fprintf(stderr, "cannot open %s\n", base.c_str());
        return false;
    }
    DatabasePath = base;
    Db.DatabaseOpen = true;
    ForgetIndexMark();
    Db.Index = IndexHeader{};
    platform::SkipSyncs(true);  // the filling is not what is measured
    for (int i = 0; i < items; ++i) {
        Db.CurrentItem = static_cast<uint16_t>(i);
        Db.CurrentElement.LoadedItem = Db.CurrentItem;
        ElementHeader header;
        header.AFactor = NewItemAFactor;
        header.Ordinal = Db.Index.NextOrdinal++;
        Db.CurrentElement.Header = header;
        SetText(QuestionText(), "question number " + std::to_string(i));
        SetText(AnswerText(), "the answer to question " + std::to_string(i));
        ItemRecord record;
        record.Offset = NeverStored;
        Db.ItemTable[i] = record;
        ++Db.Index.ItemCount;
        StoreElement(static_cast<int16_t>(i));
    }
    platform::SkipSyncs(false);
    SaveIndex();
    return true;
}

// Milliseconds per grade of a new item; the database is saved at the end, as a
// close does, outside the time. With deferred syncs each grade's sync is
// seen through between the grades, outside the time, as it is while the user
// reads the next question: what is timed is what the interface thread waits.
double MillisecondsPerGrade(bool syncs, bool deferred = false) {
    platform::SkipSyncs(!syncs);
    DeferStoreSyncs(deferred);
    ForgetIndexMark();
    ContinueLearning(StartOrNext);
    std::chrono::duration<double, std::milli> timed{0};
    for (int i = 0; i < Grades; ++i) {
        ScreenState = LearnGrade;
        const auto start = Clock::now();
        GradeCurrentItem(5);
        timed += Clock::now() - start;
        if (deferred) FinishStoreSync();
    }
    DeferStoreSyncs(false);
    SaveIndex();
    platform::SkipSyncs(false);
    return timed.count() / Grades;
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = argc > 1 ? argv[1] : (tmp && *tmp ? tmp : "/tmp");
    const std::string base = folder + "/sync_bench";
    ScreenSeam screen;
    screen.AskYesNo = [](MessageOwner, const std::string&) { return true; };
    InstallScreen(screen);
    for (int items : {1000, 10000, 30000}) {
        if (!MakeDatabase(base, items)) return 1;
        const double with = MillisecondsPerGrade(true);
        const double deferred = MillisecondsPerGrade(true, true);
        const double without = MillisecondsPerGrade(false);
        std::printf("%s: %d items, %d grades each\n", folder.c_str(), items, Grades);
        std::printf("one grade with its syncs        %8.3f ms\n", with);
        std::printf("one grade, syncs deferred       %8.3f ms\n", deferred);
        std::printf("one grade without syncs         %8.3f ms\n", without);
        std::printf("RESULT store.grade_sync.%d %.4f store.grade_nosync %.4f -\n", items, with, without);
        std::printf("RESULT store.grade_deferred.%d %.4f store.grade_nosync %.4f -\n", items, deferred, without);
        platform::CloseFile(Db.ElementFile);
        platform::CloseFile(Db.IndexFile);
        std::filesystem::remove(base + ".rdb");
        std::filesystem::remove(base + ".rbi");
    }
    return 0;
}
