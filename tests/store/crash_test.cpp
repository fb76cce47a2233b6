// Simulated crashes at every call of the commands that promise durability:
// add, edit, grade (also with the window's deferred syncs), remember, dismiss,
// forget, delete, reset, swap all and the close that follows them, on a
// database of this program, on files the device wrote and on a new database;
// the settings file and the recent list. After each crash the database is
// opened through the program's own open path; every change a command had
// reported done is there with its texts and learning data, nothing is
// invented and nothing is torn.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/database_commands.h"
#include "app/open_commands.h"
#include "learning/item_operations.h"
#include "learning/learn_commands.h"
#include "learning/learning_cycle.h"
#include "learning/screen_modes.h"
#include "learning/swap_all.h"
#include "platform/random.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/lifecycle.h"
#include "store/recent_files.h"
#include "store/settings_file.h"
#include "store/text_codec.h"
#include "tests/support/crash_walk.h"
#include "tests/support/device_files.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace remnexa::testing {
namespace {

struct CrashTest : ::testing::Test {
    TempFolder folder;
    FixedClock clock{2026, 12, 22};
    RecordingScreen screen;
    std::string base = folder.Path("deck");
    std::vector<std::pair<std::string, std::string>> stored;  // the files before each command

    void SetUp() override {
        screen.failOnUnscripted = false;
        UTF8 = 1;
    }

    // A database this program made: four items, two of them learned.
    void MakeOwnDatabase() {
        OpenRecent(base);
        ASSERT_TRUE(Db.DatabaseOpen);
        TypeItemsInEditMode({u"zero", u"one", u"two, a question of some length", u"three"}, u"answer to ");
        CloseCurrent();
        // Learning data of different kinds: a good grade and a lapse.
        OpenRecent(base);
        ContinueLearning(StartOrNext);
        ShowAnswer();
        GradeCurrentItem(5);
        ShowAnswer();
        GradeCurrentItem(1);
        CloseCurrent();
        ScreenState = Idle;
        stored = FolderFiles(folder.root);
    }

    // A database as the device writes it, with a valid index: three items, the
    // first two shrunk in place, so that old text bytes (slack) follow them.
    void MakeDeviceDatabase() {
        const char16_t* texts[][2] = {{u"a", u"b"}, {u"c", u"d"}, {u"e", u"f"}};
        const std::string slack[] = {std::string(20, '\0'), "old text remnants!", ""};
        std::string rdb;
        ItemRecord records[3];
        for (uint16_t i = 0; i < 3; ++i) {
            uint8_t question[8], answer[8];
            const uint16_t questionLength = EncodeText(question, texts[i][0]);
            const uint16_t answerLength = EncodeText(answer, texts[i][1]);
            ElementHeader header;
            header.AFactor = i == 1 ? 2860 : NewItemAFactor;
            header.Ordinal = i;
            if (i == 1) {
                header.State = Memorized;
                header.Interval = 9;
                header.LastRepetition = 17150;
                header.Repetitions = 2;
            }
            records[i] = {uint32_t(rdb.size()), header.Interval, header.LastRepetition, 0, header.State, 0};
            rdb += ElementRecordBytes(header, std::string(reinterpret_cast<char*>(question), questionLength),
                                      std::string(reinterpret_cast<char*>(answer), answerLength));
            rdb += slack[i];
        }
        for (size_t i = 0; i < 20; i += 2) rdb[22 + i] = '\x01', rdb[23 + i] = '\x04';  // U+0401 in the slack
        IndexHeader index;
        index.ItemCount = 3;
        index.FirstLearningDay = 17100;
        index.NextOrdinal = 3;
        WriteBytes(base + ".rdb", rdb);
        WriteBytes(base + ".rbi", IndexFileBytes(index, records, 3));
        WriteBytes(base + ".cfg", "UTF8 1\r\n");
        stored = FolderFiles(folder.root);
    }
    void TearDown() override {
        CloseCurrent();
        DeferStoreSyncs(false);
        ScreenState = Idle;
        DatabasePath.clear();  // names files of this test's folder, which goes now
        ResetSettingsToStart();
    }

    void Prepare() {
        CloseCurrent();
        DeferStoreSyncs(false);
        RestoreFolderFiles(folder.root, stored);
        ScreenState = Idle;
        platform::ResetRandom();
        screen.Clear();
        screen.yesNoAnswers.clear();
    }

    CrashState ReadItems() { return ReadDatabaseAsOpened(base, screen); }

    void Open() {
        OpenRecent(base);
        ASSERT_TRUE(Db.DatabaseOpen);
    }
    void Edit(uint16_t item) {
        Open();
        EnterEditing();
        while (Db.CurrentItem < item && Db.CurrentItem + 1 < Db.Index.ItemCount) NextItem();
    }
    // Types the texts into the panes of the current item.
    void Type(const std::u16string& question, const std::u16string& answer) {
        CommitPaneText(Pane::Question, question);
        CommitPaneText(Pane::Answer, answer);
    }
    // Leaves the current item in Edit mode, which stores it.
    void Leave() {
        if (Db.CurrentItem > 0) {
            PreviousItem();
        } else {
            NextItem();
        }
    }
};

struct Operation {
    const char* name;
    std::function<std::vector<CrashStep>(CrashTest&)> steps;
};

CrashStep Close() { return {"close", [] { CloseCurrent(); }}; }

const Operation Operations[] = {
    {"add",
     [](CrashTest& t) {
         return std::vector<CrashStep>{
             {"add an item",
              [&t] {
                  t.Edit(0);
                  LastItem();
                  AddItem();
                  t.Type(u"four", u"answer to four");
                  t.Leave();
              }},
             Close()};
     }},
    {"edit that grows, then shrinks",
     [](CrashTest& t) {
         return std::vector<CrashStep>{
             {"grow",
              [&t] {
                  t.Edit(1);
                  t.Type(u"one, now with a question long enough to move the element", u"answer to one");
                  t.Leave();
              }},
             {"shrink",
              [&t] {
                  NextItem();
                  t.Type(u"1", u"a");
                  t.Leave();
              }},
             Close()};
     }},
    {"grade twice",
     [](CrashTest& t) {
         return std::vector<CrashStep>{
             {"first grade",
              [&t] {
                  t.Open();
                  ContinueLearning(StartOrNext);
                  ShowAnswer();
                  GradeCurrentItem(4);
              }},
             {"second grade",
              [] {
                  ShowAnswer();
                  GradeCurrentItem(0);
              }},
             Close()};
     }},
    {"remember, dismiss and forget",
     [](CrashTest& t) {
         return std::vector<CrashStep>{{"remember item 2",
                                        [&t] {
                                            t.Edit(2);
                                            t.screen.yesNoAnswers.push_back({true, "Remember element?"});
                                            RememberItem();
                                        }},
                                       {"dismiss item 1",
                                        [&t] {
                                            PreviousItem();
                                            t.screen.yesNoAnswers.push_back({true, "Ignore element\nin learning?"});
                                            DismissItem();
                                        }},
                                       {"forget item 2 again",
                                        [&t] {
                                            NextItem();
                                            t.screen.yesNoAnswers.push_back({true, "Forget element?"});
                                            ForgetItem();
                                        }},
                                       Close()};
     }},
    {"grades in the window, whose syncs run on a thread",
     [](CrashTest& t) {
         // A grade is done once the next store or the close has seen its sync through.
         return std::vector<CrashStep>{{"first grade",
                                        [&t] {
                                            DeferStoreSyncs(true);
                                            t.Open();
                                            ContinueLearning(StartOrNext);
                                            ShowAnswer();
                                            GradeCurrentItem(4);
                                            FinishStoreSync();
                                        }},
                                       {"second grade",
                                        [] {
                                            ShowAnswer();
                                            GradeCurrentItem(2);
                                            FinishStoreSync();
                                        }},
                                       {"close",
                                        [] {
                                            CloseCurrent();
                                            DeferStoreSyncs(false);
                                        }}};
     }},
    {"delete",
     [](CrashTest& t) {
         return std::vector<CrashStep>{{"delete item 1",
                                        [&t] {
                                            t.Edit(1);
                                            t.screen.yesNoAnswers.push_back({true, "DELETE this element?"});
                                            DeleteItem();
                                        }},
                                       Close()};
     }},
    {"reset",
     [](CrashTest& t) {
         return std::vector<CrashStep>{{"reset",
                                        [&t] {
                                            t.Open();
                                            t.screen.yesNoAnswers.push_back({true, "Reset database?"});
                                            ResetCommand();
                                        },
                                        false},
                                       Close()};
     }},
    {"swap all",
     [](CrashTest& t) {
         return std::vector<CrashStep>{
             {"swap all",
              [&t] {
                  t.Open();
                  t.screen.yesNoAnswers.push_back({true, "Do you want swap all items in database?"});
                  SwapAllCommand();
              },
              false},
             Close()};
     }},
};

void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.name; }

// "edit that grows, then shrinks" gives "EditThatGrowsThenShrinks".
std::string TestName(const char* text) {
    std::string name;
    bool wordStart = true;
    for (const char* c = text; *c; ++c) {
        const unsigned char letter = static_cast<unsigned char>(*c);
        if (!std::isalnum(letter)) {
            wordStart = true;
        } else {
            name += wordStart ? static_cast<char>(std::toupper(letter)) : *c;
            wordStart = false;
        }
    }
    return name;
}

struct CrashWalkTest : CrashTest, ::testing::WithParamInterface<Operation> {};

TEST_P(CrashWalkTest, EveryCrashKeepsWhatWasDone) {
    MakeOwnDatabase();
    const Operation& operation = GetParam();
    WalkCrashes({operation.name, folder.root, [this] { Prepare(); }, operation.steps(*this),
                 [this] { return ReadItems(); }});
}

INSTANTIATE_TEST_SUITE_P(Commands, CrashWalkTest, ::testing::ValuesIn(Operations),
                         [](const ::testing::TestParamInfo<Operation>& info) { return TestName(info.param.name); });

// The same on a file the device wrote: a crash must not turn it into a rebuild
// that reads slack as records.
struct DeviceFileCrashWalkTest : CrashTest, ::testing::WithParamInterface<Operation> {};

TEST_P(DeviceFileCrashWalkTest, EveryCrashKeepsWhatWasDone) {
    MakeDeviceDatabase();
    const Operation& operation = GetParam();
    WalkCrashes({operation.name, folder.root, [this] { Prepare(); }, operation.steps(*this),
                 [this] { return ReadItems(); }});
}

INSTANTIATE_TEST_SUITE_P(Commands, DeviceFileCrashWalkTest, ::testing::ValuesIn(Operations),
                         [](const ::testing::TestParamInfo<Operation>& info) { return TestName(info.param.name); });

// And on files of the generator of device files: twelve items after 25 random
// edits, in both encodings. Items in other states than the commands expect
// leave some questions unasked; the crashes are walked all the same.
struct GeneratedDeviceFileCrashWalkTest : CrashTest, ::testing::WithParamInterface<std::tuple<bool, Operation>> {};

TEST_P(GeneratedDeviceFileCrashWalkTest, EveryCrashKeepsWhatWasDone) {
    const auto& [unicode, operation] = GetParam();
    const DeviceFile file = MakeDeviceFile({.seed = unicode ? 7u : 11u, .unicode = unicode});
    WriteBytes(base + ".rdb", file.elements);
    WriteBytes(base + ".rbi", file.index);
    WriteBytes(base + ".cfg", unicode ? "UTF8 1\r\n" : "UTF8 0\r\n");
    stored = FolderFiles(folder.root);
    // A question the item's state leaves unasked must not answer the next one.
    std::vector<CrashStep> steps = operation.steps(*this);
    for (CrashStep& step : steps)
        step.run = [this, run = step.run] {
            screen.yesNoAnswers.clear();
            run();
        };
    WalkCrashes({operation.name, folder.root, [this] { Prepare(); }, steps,
                 [this] {
                     screen.yesNoAnswers.clear();
                     return ReadItems();
                 }});
    screen.yesNoAnswers.clear();
}

INSTANTIATE_TEST_SUITE_P(Commands, GeneratedDeviceFileCrashWalkTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(Operations)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, Operation>>& info) {
                             return std::string(std::get<0>(info.param) ? "Unicode_" : "Compressed_") +
                                    TestName(std::get<1>(info.param).name);
                         });

// A new database holds its first item once the item is stored: the files
// the database was created with are on the disk by then.
TEST_F(CrashTest, ANewDatabaseKeepsItsFirstItem) {
    MakeOwnDatabase();
    const std::string fresh = folder.Path("fresh");
    WalkCrashes({"a new database", folder.root, [this] { Prepare(); },
                 {{"create it and add an item",
                   [this, fresh] {
                       DatabasePath = fresh;
                       CreateDatabase();
                       EnterEditing();
                       Type(u"first", u"item");
                       Leave();
                   }},
                  Close()},
                 [this, fresh] { return ReadDatabaseAsOpened(fresh, screen); }});
}

// The settings file is the old one or the new one, whole; once the close is
// done, the new one.
TEST_F(CrashTest, TheSettingsFileIsOldOrNewWhole) {
    MakeOwnDatabase();
    const std::string path = base + ".cfg";
    WalkCrashes({"settings", folder.root, [this] { Prepare(); },
                 {{"change the settings and close",
                   [this] {
                       Open();
                       Ratio = 3;
                       HTML = 1;
                       SettingsDirty = true;
                       CloseCurrent();
                   }}},
                 [path] {
                     const bool exists = platform::FileExists(path);
                     return CrashState{exists ? ReadBytes(path) : "no settings file"};
                 }});
}

// The recent list, saved at exit, is the old list or the new one.
TEST_F(CrashTest, TheRecentListIsOldOrNewWhole) {
    MakeOwnDatabase();
    const std::string other = folder.Path("other");
    WriteBytes(other + ".rdb", "");
    RecentFiles[0] = base;
    RecentFiles[1].clear();
    RecentFiles[2].clear();
    SaveRecentFiles();
    stored = FolderFiles(folder.root);
    WalkCrashes({"recent list", folder.root,
                 [this] {
                     Prepare();
                     LoadRecentFiles();
                 },
                 {{"open another database and exit",
                   [other] {
                       OpenRecent(other);
                       CloseCurrent();
                       SaveRecentFiles();
                   }}},
                 [] {
                     LoadRecentFiles();
                     return CrashState{RecentFiles[0], RecentFiles[1], RecentFiles[2]};
                 }});
}

}  // namespace
}  // namespace remnexa::testing
