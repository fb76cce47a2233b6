// Failing reads, writes, seeks, syncs and opens under the program's own
// commands: open (also with a rebuild), edit, add, delete, grade, swap all,
// reset and close. Every I/O call of
// each command is made to fail in turn (a write also after writing half of
// its block, as on a full disk). The command never crashes, a failure that
// leaves the command undone is told through the screen, and after the fault is
// cleared the database opens with every item stored before, with its texts
// and learning data as before or as the command leaves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "app/database_commands.h"
#include "app/open_commands.h"
#include "learning/counters.h"
#include "learning/item_operations.h"
#include "learning/learn_commands.h"
#include "learning/learning_cycle.h"
#include "learning/screen_modes.h"
#include "learning/swap_all.h"
#include "platform/fault_injection.h"
#include "platform/random.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/lifecycle.h"
#include "store/settings_file.h"
#include "tests/support/file_faults.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace remnexa::testing {
namespace {

using platform::FileFault;

// An item's texts and learning data as an open finds them; the Ordinal tells
// which item it is, whatever a command changed.
struct Texts {
    std::u16string question, answer;
    uint8_t state;
    uint16_t interval, lastRepetition, afactor;
    uint8_t repetitions, lapses;
    uint16_t ordinal;
    bool operator==(const Texts&) const = default;
};

std::string Describe(const Texts& item) {
    return platform::Utf16ToUtf8(item.question) + " / " + platform::Utf16ToUtf8(item.answer) + " | State " +
           std::to_string(item.state) + " Interval " + std::to_string(item.interval) + " LastRepetition " +
           std::to_string(item.lastRepetition) + " AFactor " + std::to_string(item.afactor) + " Repetitions " +
           std::to_string(item.repetitions) + " Lapses " + std::to_string(item.lapses);
}

struct Command {
    const char* name;
    std::function<void(RecordingScreen&)> run;
    // The question of the item the command deletes or edits, and the
    // question it gets from an edit or an add.
    std::u16string changes, brings;
    bool deletes = false;
    bool swaps = false;  // question and answer may have changed places
};

struct IoFaultTest : ::testing::Test {
    TempFolder folder;
    FixedClock clock{2026, 12, 22};
    RecordingScreen screen;
    std::string base = folder.Path("deck");
    std::map<std::string, std::string> files;  // the stored database, by extension
    std::vector<Texts> stored;

    void SetUp() override {
        screen.failOnUnscripted = false;
        UTF8 = 1;
        OpenRecent(base);
        ASSERT_TRUE(Db.DatabaseOpen);
        TypeItemsInEditMode({u"zero", u"one", u"two", u"three"}, u"answer ");
        CloseCurrent();
        // One item learned, so that the reset and the grade have data to change.
        OpenRecent(base);
        ContinueLearning(StartOrNext);
        ShowAnswer();
        GradeCurrentItem(5);
        CloseCurrent();
        for (const char* extension : {".rdb", ".rbi", ".cfg"}) files[extension] = ReadBytes(base + extension);
        stored = ReadItems("the stored database");
        ASSERT_EQ(stored.size(), 4u);
        screen.Clear();
    }
    void TearDown() override {
        platform::ClearFileFault();
        DeferStoreSyncs(false);
        CloseCurrent();
        ScreenState = Idle;
    }

    void RestoreFiles() {
        for (const auto& [extension, bytes] : files) WriteBytes(base + extension, bytes);
    }

    // Every item of the database, as a fresh open finds it; no message expected.
    std::vector<Texts> ReadItems(const std::string& context) {
        DeferStoreSyncs(false);
        screen.Clear();
        OpenRecent(base);
        EXPECT_TRUE(Db.DatabaseOpen) << context;
        std::vector<Texts> items;
        for (uint16_t i = 0; Db.DatabaseOpen && i < Db.Index.ItemCount; ++i) {
            EXPECT_TRUE(LoadElement(int16_t(i))) << context << ": item " << i;
            const ItemRecord& record = Db.ItemTable[i];
            const ElementHeader& header = Db.CurrentElement.Header;
            items.push_back({QuestionText(), AnswerText(), record.State, record.Interval, record.LastRepetition,
                             header.AFactor, header.Repetitions, header.Lapses, header.Ordinal});
        }
        EXPECT_TRUE(screen.Dialogs().empty()) << context << "\n" << screen.Log();
        CloseCurrent();
        return items;
    }

    // Runs `command` with the n-th call of `kind` failing, for every n the
    // command makes, then checks the database.
    void WalkFaults(const Command& command) {
        std::vector<Texts> done;
        WalkFileFaults({
            command.name,
            [&] {
                RestoreFiles();
                screen.Clear();
                screen.yesNoAnswers.clear();
                platform::ResetRandom();  // the grade learns the same item every time
            },
            [&] {
                command.run(screen);
                CloseCurrent();
            },
            [&] { done = ReadItems(std::string(command.name) + " without a fault"); },
            [&](const std::string& context) {
                screen.yesNoAnswers.clear();
                const std::vector<std::string> dialogs = screen.Dialogs();
                const std::vector<Texts> after = ReadItems(context);
                bool told = false, storeFailed = false;
                for (const std::string& line : dialogs) {
                    told = told || line.rfind("message ", 0) == 0;
                    storeFailed = storeFailed || line == "message MainWindow Error: Error while storing the item!";
                }
                ExpectStoredItemsKept(command, after, done, storeFailed, context);
                EXPECT_TRUE(told || after == done) << context << ": the command failed silently\n" << screen.Log();
            },
        });
    }

    // Every stored item is there once, whole: texts and learning data as
    // before the command or as the command without a fault leaves them (a
    // delete whose store failed keeps its item); nothing else is there but
    // what the command adds.
    void ExpectStoredItemsKept(const Command& command, const std::vector<Texts>& after,
                               const std::vector<Texts>& done, bool storeFailed, const std::string& context) {
        for (const Texts& item : stored) {
            const bool changed = item.question == command.changes;
            const Texts* finished = nullptr;
            for (const Texts& now : done)
                if (now.ordinal == item.ordinal) finished = &now;
            int found = 0;
            for (const Texts& now : after) found += now == item || (finished != nullptr && now == *finished);
            if (changed && command.deletes && !storeFailed) {
                EXPECT_LE(found, 1) << context << ": " << Describe(item);
            } else {
                EXPECT_EQ(found, 1) << context << ": " << Describe(item) << "\nfound:\n" << DescribeAll(after);
            }
        }
        for (const Texts& now : after) {
            bool known = now.question == command.brings || now.question.empty();
            for (const std::vector<Texts>* items : {&std::as_const(stored), &done})
                for (const Texts& item : *items) known = known || now == item;
            EXPECT_TRUE(known) << context << ": an item from nowhere: " << Describe(now);
        }
    }

    static std::string DescribeAll(const std::vector<Texts>& items) {
        std::string text;
        for (const Texts& item : items) text += "  " + Describe(item) + "\n";
        return text;
    }
};

TEST_F(IoFaultTest, EveryFailingCallLeavesTheStoredItems) {
    const std::string path = base;
    const Command commands[] = {
        {"open and close", [&](RecordingScreen&) { OpenRecent(path); }, {}, {}, false},
        {"open with a rebuild, and close",
         [&](RecordingScreen&) {
             std::filesystem::remove(path + ".rbi");
             OpenRecent(path);
         },
         {}, {}, false},
        {"edit",
         [&](RecordingScreen&) {
             OpenRecent(path);
             EnterEditing();
             NextItem();
             CommitPaneText(Pane::Question, u"one, now a much longer question than before");
         },
         u"one", u"one, now a much longer question than before", false},
        {"add",
         [&](RecordingScreen&) {
             OpenRecent(path);
             EnterEditing();
             LastItem();
             AddItem();
             CommitPaneText(Pane::Question, u"four");
             CommitPaneText(Pane::Answer, u"answer four");
         },
         {}, u"four", false},
        {"delete",
         [&](RecordingScreen& s) {
             OpenRecent(path);
             EnterEditing();
             NextItem();
             s.yesNoAnswers.push_back({true, "DELETE this element?"});
             DeleteItem();
         },
         u"one", {}, true},
        {"grade",
         [&](RecordingScreen&) {
             OpenRecent(path);
             ContinueLearning(StartOrNext);
             ShowAnswer();
             GradeCurrentItem(4);
         },
         {}, {}, false},
        {"remember, dismiss and forget",
         [&](RecordingScreen& s) {
             OpenRecent(path);
             EnterEditing();
             NextItem();
             NextItem();
             s.yesNoAnswers.push_back({true, "Remember element?"});
             RememberItem();
             PreviousItem();
             s.yesNoAnswers.push_back({true, "Ignore element\nin learning?"});
             DismissItem();
             PreviousItem();
             s.yesNoAnswers.push_back({true, "Forget element?"});
             ForgetItem();
         },
         {}, {}, false},
        {"swap all",
         [&](RecordingScreen& s) {
             OpenRecent(path);
             s.yesNoAnswers.push_back({true, "Do you want swap all items in database?"});
             SwapAllCommand();
         },
         {}, {}, false, true},
    };
    for (const Command& command : commands) WalkFaults(command);
}

// An add whose append fails (a full disk takes half the record) leaves the
// element file as it was: no torn record for a later rebuild to misread.
TEST_F(IoFaultTest, AFailedAppendLeavesNothingBehind) {
    for (bool partial : {false, true}) {
        for (uint64_t n = 1; n <= 2; ++n) {
            SCOPED_TRACE(std::string("write ") + std::to_string(n) + (partial ? " (half written)" : ""));
            RestoreFiles();
            screen.Clear();
            OpenRecent(base);
            EnterEditing();
            LastItem();
            AddItem();
            CommitPaneText(Pane::Question, u"four, a question long enough that half of it is a block of its own");
            CommitPaneText(Pane::Answer, u"answer four");
            const std::string before = ReadBytes(base + ".rdb");
            platform::SetFileFault(FileFault::Write, n, partial);
            FirstItem();  // stores the new item: an append
            EXPECT_TRUE(platform::FileFaultFired());
            platform::ClearFileFault();
            EXPECT_TRUE(screen.Saw("message MainWindow Error: Error while storing the item!")) << screen.Log();
            EXPECT_EQ(ReadBytes(base + ".rdb"), before);
            CloseCurrent();
        }
    }
}

// An added item whose first store fails is taken back, as the CLI's add
// takes it back: the database closes as it was before the add.
TEST_F(IoFaultTest, AnAddWhoseStoreFailsIsTakenBack) {
    for (const char* storedBy : {"First", "the next Add", "the close"}) {
        SCOPED_TRACE(std::string("stored by ") + storedBy);
        const bool byNextAdd = storedBy == std::string("the next Add");
        const bool byClose = storedBy == std::string("the close");
        RestoreFiles();
        screen.Clear();
        OpenRecent(base);
        EnterEditing();
        LastItem();
        const uint16_t count = Db.Index.ItemCount, ordinal = Db.Index.NextOrdinal;
        AddItem();
        CommitPaneText(Pane::Question, u"four");
        CommitPaneText(Pane::Answer, u"answer four");
        platform::SetFileFault(FileFault::Write, 1);
        if (byClose) {
            CloseCurrent();
        } else if (byNextAdd) {
            AddItem();
        } else {
            FirstItem();
        }
        EXPECT_TRUE(platform::FileFaultFired());
        platform::ClearFileFault();
        EXPECT_TRUE(screen.Saw("message MainWindow Error: Error while storing the item!")) << screen.Log();
        if (byClose) {
            EXPECT_EQ(ReadItems("after the close"), stored);
            continue;
        }
        // The next Add takes the place and the ordinal of the one taken back.
        EXPECT_EQ(Db.Index.ItemCount, count + (byNextAdd ? 1 : 0));
        EXPECT_EQ(Db.Index.NextOrdinal, ordinal + (byNextAdd ? 1 : 0));
        EXPECT_EQ(Db.CurrentItem, byNextAdd ? count : 0);
        CloseCurrent();
        if (!byNextAdd) {
            EXPECT_EQ(ReadItems("after the close"), stored);
        }
    }
}

// Two grades in the window, each sync failing in turn: a grade taken back
// (its own store failed, or the deferred sync of the one before) leaves the
// counters as the table has it.
TEST_F(IoFaultTest, GradesTakenBackKeepTheCountersTrue) {
    for (uint64_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE("sync " + std::to_string(n));
        RestoreFiles();
        platform::ResetRandom();
        DeferStoreSyncs(true);
        OpenRecent(base);
        platform::SetFileFault(FileFault::Sync, n);
        ContinueLearning(StartOrNext);
        ShowAnswer();
        GradeCurrentItem(4);
        ShowAnswer();
        GradeCurrentItem(2);
        FinishStoreSync();
        platform::ClearFileFault();
        const uint16_t counts[] = {Db.MemorizedCount, Db.ToRepeatCount, Db.DrillCount, Db.DismissedCount};
        RecountItems();
        const uint16_t recounted[] = {Db.MemorizedCount, Db.ToRepeatCount, Db.DrillCount, Db.DismissedCount};
        EXPECT_TRUE(std::equal(std::begin(counts), std::end(counts), std::begin(recounted)))
            << counts[0] << " " << counts[1] << " " << counts[2] << " " << counts[3] << " against " << recounted[0]
            << " " << recounted[1] << " " << recounted[2] << " " << recounted[3];
        CloseCurrent();
        DeferStoreSyncs(false);
    }
}

// The window's grades: the sync of a store in place runs on a thread and is
// seen through by the next store or the close.
TEST_F(IoFaultTest, EveryFailingCallOfADeferredGradeLeavesTheStoredItems) {
    const std::string path = base;
    WalkFaults({"a grade in the window, whose sync runs on a thread until the close",
                [&](RecordingScreen&) {
                    DeferStoreSyncs(true);
                    OpenRecent(path);
                    ContinueLearning(StartOrNext);
                    ShowAnswer();
                    GradeCurrentItem(4);
                },
                {}, {}, false});
}

TEST_F(IoFaultTest, EveryFailingCallOfAResetLeavesTheStoredItems) {
    const std::string path = base;
    WalkFaults({"reset",
                [&](RecordingScreen& s) {
                    OpenRecent(path);
                    s.yesNoAnswers.push_back({true, "Reset database?"});
                    ResetCommand();
                },
                {}, {}, false});
}

// The settings file is replaced whole or not at all: a failing open, write
// (also half-way) or sync leaves the old file and no temporary one, and the
// settings stay dirty for the next write.
TEST(SettingsFaultTest, AFailedWriteKeepsTheOldFile) {
    TempFolder folder;
    const std::string base = folder.Path("deck");
    ResetSettingsToStart();
    ReadSettingsFile(base);
    Ratio = 1;
    SettingsDirty = true;
    WriteSettingsFile();
    const std::string old = ReadBytes(base + ".cfg");
    ASSERT_FALSE(old.empty());
    for (FileFault kind : {FileFault::Open, FileFault::Write, FileFault::Sync}) {
        for (bool partial : {false, true}) {
            SCOPED_TRACE(std::string(FileFaultName(kind)) + (partial ? " (half written)" : ""));
            Ratio = 0;
            SettingsDirty = true;
            platform::SetFileFault(kind, 1, partial);
            WriteSettingsFile();
            EXPECT_TRUE(platform::FileFaultFired());
            platform::ClearFileFault();
            EXPECT_TRUE(SettingsDirty);
            EXPECT_EQ(ReadBytes(base + ".cfg"), old);
            int files = 0;
            for (const auto& entry : std::filesystem::directory_iterator(folder.root)) files += entry.is_regular_file();
            EXPECT_EQ(files, 1) << "a temporary file was left behind";
        }
    }
    WriteSettingsFile();
    EXPECT_FALSE(SettingsDirty);
    EXPECT_NE(ReadBytes(base + ".cfg"), old);
    ResetSettingsToStart();
}

}  // namespace
}  // namespace remnexa::testing
