/*
 * Replays a list of steps with a simulated crash at every counted call and checks what can be read
 * back afterwards. WalkCrashes first collects the state after each number of finished steps, then
 * counts the calls of one full run, then crashes before each call in turn. Between judges each
 * state found against the two reference states around the crash point. The folder helpers let
 * several crash modes start from the same files, and ReadDatabaseAsOpened turns a database into
 * comparable lines of text.
 */
#include "tests/support/crash_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "app/open_commands.h"
#include "learning/screen_modes.h"
#include "platform/crash_simulation.h"
#include "platform/screen_seam.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/lifecycle.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {

namespace {

using platform::CrashMode;

std::string Show(const CrashState& state) {
    std::ostringstream out;
    for (const std::string& line : state) out << "    " << line << "\n";
    if (state.empty()) out << "    (nothing)\n";
    return out.str();
}

// True when `found` lies between `before` and `after` as the step allows.
bool Between(CrashState found, const CrashState& before, const CrashState& after, bool atomic) {
    if (found == before || found == after) return true;
    // An element that grows is written anew before its old copy is given up:
    // a crash between leaves both, a duplicate but no loss.
    const size_t size = std::max(before.size(), after.size());
    // Drops surplus lines from the end, provided they match an item that the step changes. With
    // before {A, B} and after {A, C}, found {A, B, C} loses its C and equals before. A surplus
    // line of another kind stays and fails the size checks below.
    while (found.size() > size) {
        bool duplicate = false;
        for (size_t i = 0; i < std::min(before.size(), after.size()); ++i)
            duplicate = duplicate || (before[i] != after[i] && (found.back() == before[i] || found.back() == after[i]));
        if (!duplicate) break;
        found.pop_back();
    }
    if (found == before || found == after) return true;
    // From here on mixed states are accepted, which an atomic step or one that removes items may
    // not leave.
    if (atomic || after.size() < before.size()) return false;
    if (found.size() < before.size() || found.size() > after.size()) return false;
    for (size_t i = 0; i < found.size(); ++i) {
        // Past the end of `before` a line must equal after[i], so new items count only as a
        // prefix. With before {A} and after {A, B, C}, found {A, B} passes and {A, C} fails.
        const bool old = i < before.size() && found[i] == before[i];
        if (!old && found[i] != after[i]) return false;
    }
    return true;
}

void RunSteps(const CrashWalk& walk, std::vector<uint64_t>* ends) {
    for (const CrashStep& step : walk.steps) {
        step.run();
        // The count runs on across steps, so ends[i] is the number of the last call made by the
        // time step i returned.
        if (ends != nullptr) ends->push_back(platform::CrashCallCount());
    }
}

// One item as LoadElement left it: texts, and the learning data of the
// ItemTable and of the element header.
std::string DescribeLoadedItem(uint16_t index) {
    const ItemRecord& record = Db.ItemTable[index];
    const ElementHeader& header = Db.CurrentElement.Header;
    std::string line = platform::Utf16ToUtf8(QuestionText()) + " / " + platform::Utf16ToUtf8(AnswerText());
    line += " | State " + std::to_string(record.State) + " Interval " + std::to_string(record.Interval) +
            " LastRepetition " + std::to_string(record.LastRepetition) + " AFactor " +
            std::to_string(header.AFactor) + " Repetitions " + std::to_string(header.Repetitions) + " Lapses " +
            std::to_string(header.Lapses);
    // The line grows only when the two copies of the learning data disagree, so a crash that
    // updates one copy alone gives a state unlike the references.
    if (header.State != record.State || header.Interval != record.Interval ||
        header.LastRepetition != record.LastRepetition)
        line += " | element header: State " + std::to_string(header.State) + " Interval " +
                std::to_string(header.Interval) + " LastRepetition " + std::to_string(header.LastRepetition);
    return line;
}

}  // namespace

CrashState ReadDatabaseAsOpened(const std::string& base, RecordingScreen& screen) {
    CloseCurrent();
    ScreenState = Idle;
    // Forgets earlier messages, so the state lists those of this open and its loads.
    screen.Clear();
    OpenRecent(base);
    CrashState state;
    // If the open failed, no item is read and the state consists of the messages alone.
    for (uint16_t i = 0; Db.DatabaseOpen && i < Db.Index.ItemCount; ++i)
        state.push_back(LoadElement(int16_t(i)) ? DescribeLoadedItem(i) : "item " + std::to_string(i) + " unreadable");
    for (const std::string& line : screen.Dialogs()) state.push_back(line);
    CloseCurrent();
    ScreenState = Idle;
    return state;
}

std::vector<std::pair<std::string, std::string>> FolderFiles(const std::string& root) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.emplace_back(entry.path().string(), ReadBytes(entry.path().string()));
    // The order of directory iteration is unspecified; sorting makes two lists of the same files
    // comparable.
    std::sort(files.begin(), files.end());
    return files;
}

void RestoreFolderFiles(const std::string& root, const std::vector<std::pair<std::string, std::string>>& files) {
    // Paths are collected before the first removal, because changing a directory while iterating
    // over it leaves open what the iterator still reports.
    std::vector<std::string> extra;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) extra.push_back(entry.path().string());
    for (const std::string& path : extra) std::filesystem::remove(path);
    for (const auto& [path, bytes] : files) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteBytes(path, bytes);
    }
}

void WalkCrashes(const CrashWalk& walk) {
    // The state after each step, as a normal close leaves it.
    std::vector<CrashState> states;
    // One pass more than there are steps: states[0] is the prepared database and states[n] the
    // result of the first n steps.
    for (size_t done = 0; done <= walk.steps.size(); ++done) {
        walk.prepare();
        for (size_t i = 0; i < done; ++i) walk.steps[i].run();
        states.push_back(walk.read());
    }

    walk.prepare();
    std::vector<uint64_t> ends;
    platform::StartCrashSimulation(0);
    RunSteps(walk, &ends);
    platform::StopCrashSimulation();
    ASSERT_EQ(ends.size(), walk.steps.size());
    const uint64_t calls = ends.back();
    ASSERT_GT(calls, 0u) << walk.name << ": the command made no call that changes a file";

    // The extra round, calls + 1, is a crash after the last call, when every step must have
    // lasted.
    for (uint64_t k = 1; k <= calls + 1; ++k) {
        walk.prepare();
        platform::StartCrashSimulation(k);
        RunSteps(walk, nullptr);
        platform::StopCrashSimulation();
        // Taken before the first read, since each mode has to lay its image over the same files
        // and not over what the previous read left.
        const auto afterRun = FolderFiles(walk.folder);
        // Counts the steps whose calls all come before k. With ends {3, 5}, k = 3 gives 0, as call
        // 3 still belongs to the first step; k = 4 gives 1 and k = 6 gives 2, after the end.
        size_t done = 0;
        while (done < ends.size() && ends[done] < k) ++done;
        const CrashState& least = states[done];
        const CrashState& most = done < walk.steps.size() ? states[done + 1] : states[done];
        // After the last step `least` and `most` are the same state, so nothing in between can be
        // accepted.
        const bool atomic = done < walk.steps.size() ? walk.steps[done].atomic : true;
        const std::string during = done < walk.steps.size() ? "during \"" + walk.steps[done].name + "\"" : "after the end";
        for (size_t m = 0; m < size_t(CrashMode::Count); ++m) {
            const CrashMode mode = CrashMode(m);
            RestoreFolderFiles(walk.folder, afterRun);
            ASSERT_TRUE(platform::WriteCrashImage(platform::CrashImage(mode)));
            const CrashState found = walk.read();
            EXPECT_TRUE(Between(found, least, most, atomic))
                << walk.name << ": crash before call " << k << " of " << calls << " (" << during << "), "
                << platform::CrashModeName(mode) << "\n  found:\n" << Show(found) << "  done before the crash:\n"
                << Show(least) << "  after the step:\n" << Show(most);
        }
    }
}

}  // namespace remnexa::testing
