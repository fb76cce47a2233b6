// Simulated crashes at every call of the imports and exports: a replacing
// import leaves the old database or the new one, whole; an append keeps
// every old item and adds whole new ones; an export leaves the old file or
// the new one, whole, and once it has reported success, the new one. After
// each crash the database is opened through the program's own open path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/exchange_commands.h"
#include "app/open_commands.h"
#include "exchange/import_export.h"
#include "learning/screen_modes.h"
#include "platform/crash_simulation.h"
#include "platform/fault_injection.h"
#include "platform/file.h"
#include "platform/screen_seam.h"
#include "store/lifecycle.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/crash_walk.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

struct ExchangeCrashTest : ::testing::Test {
    TempFolder folder;
    FixedClock clock{2026, 12, 22};  // the XML export writes the time
    RecordingScreen screen;
    std::string base = folder.Path("deck");
    std::string exported = folder.Path("out.txt");
    std::vector<std::pair<std::string, std::string>> stored;

    void SetUp() override {
        screen.failOnUnscripted = false;
        std::vector<TestItem> items = {Item(u"one", u"first answer"), Item(u"two", u"second"),
                                       Item(u"three", u"third")};
        // Learning data for the XML files to carry.
        items[0].header.State = Memorized;
        items[0].header.Interval = 12;
        items[0].header.LastRepetition = 17000;
        items[0].header.AFactor = 2860;
        items[0].header.Repetitions = 3;
        items[0].header.Lapses = 1;
        MakeDatabase(base, items);
        ReadDatabase(base);  // saves the index
        WriteBytes(folder.Path("more.txt"), "Q: four\r\nA: fourth\r\n\r\nQ: five\r\nA: fifth\r\n\r\n");
        MakeDatabase(folder.Path("source"), {Item(u"x", u"ex"), Item(u"y", u"why")});
        DatabasePath = folder.Path("source");
        ASSERT_TRUE(ExportDatabase(ExchangeFormat::Xml, folder.Path("source.xml")));
        WriteBytes(exported, "an export made before\r\n");
        stored = FolderFiles(folder.root);
    }
    void TearDown() override {
        platform::ClearFileFault();
        CloseCurrent();
        ScreenState = Idle;
        DatabasePath.clear();  // names files of this test's folder, which goes now
    }

    void Prepare() {
        CloseCurrent();
        RestoreFolderFiles(folder.root, stored);
        ScreenState = Idle;
        screen.Clear();
        screen.yesNoAnswers.clear();
        DatabasePath = base;
    }

    // The database's items, then the export file.
    CrashState Read() {
        CrashState state = ReadDatabaseAsOpened(base, screen);
        state.push_back(platform::FileExists(exported) ? "export: " + ReadBytes(exported) : "no export file");
        return state;
    }

    void Walk(const std::string& name, std::function<void()> run, bool atomic) {
        WalkCrashes({name, folder.root, [this] { Prepare(); }, {{name, run, atomic}}, [this] { return Read(); }});
    }
};

TEST_F(ExchangeCrashTest, AReplacingQaImportLeavesTheOldDatabaseOrTheNew) {
    Walk("Q&A import into a new database", [this] {
        screen.ScriptYesNo(true);
        ImportChosenFile(ExchangeFormat::QaText, false, folder.Path("more.txt"));
    }, true);
}

TEST_F(ExchangeCrashTest, AReplacingXmlImportLeavesTheOldDatabaseOrTheNew) {
    Walk("XML import", [this] {
        screen.ScriptYesNo(true);
        ImportChosenFile(ExchangeFormat::Xml, false, folder.Path("source.xml"));
    }, true);
}

TEST_F(ExchangeCrashTest, AnAppendKeepsTheOldItemsAndAddsWholeOnes) {
    Walk("append Q&A import", [this] {
        OpenRecent(base);
        ImportChosenFile(ExchangeFormat::QaText, true, folder.Path("more.txt"));
    }, false);
}

TEST_F(ExchangeCrashTest, AnExportLeavesTheOldFileOrTheNew) {
    const auto withEarlierExport = stored;
    for (bool earlier : {true, false}) {
        // Without an earlier export the new file must reach the disk with its folder.
        stored = withEarlierExport;
        if (!earlier) std::erase_if(stored, [this](const auto& file) { return file.first == exported; });
        for (ExchangeFormat format : {ExchangeFormat::QaText, ExchangeFormat::Xml}) {
            const std::string name = std::string(format == ExchangeFormat::Xml ? "XML export" : "Q&A export") +
                                     (earlier ? " over an earlier one" : " to a new file");
            Walk(name, [this, format] {
                ExportChosenDatabase(format, exported);
            }, true);
        }
    }
}

// Large files are brought to the disk by a background thread while they are
// written. A sync that fails there loses what it was to bring to the disk,
// whatever the final sync says: the command must report a failure, or what it
// reported done must be whole after a crash right after it.
TEST_F(ExchangeCrashTest, AFailedSyncIsNeverReportedAsSuccess) {
    const std::string big = folder.Path("big");
    std::vector<TestItem> items;
    std::string file;
    for (int i = 0; i < 240; ++i) {
        const std::u16string text(5000, char16_t(u'a' + i % 26));
        items.push_back(Item(u"question " + std::u16string(1, char16_t(u'A' + i % 26)), text));
        file += "Q: line " + std::to_string(i) + "\r\nA: " + std::string(5000, char('a' + i % 26)) + "\r\n\r\n";
    }
    MakeDatabase(big, items);
    ReadDatabase(big);
    WriteBytes(folder.Path("big.txt"), file);
    stored = FolderFiles(folder.root);

    struct Command {
        const char* name;
        std::function<void()> run;
        const char* success;
    };
    const Command commands[] = {
        {"XML export of a large database",
         [&] {
             DatabasePath = big;
             ExportChosenDatabase(ExchangeFormat::Xml, exported);
         },
         "Database has been exported"},
        {"append of a large Q&A file",
         [&] {
             OpenRecent(base);
             ImportChosenFile(ExchangeFormat::QaText, true, folder.Path("big.txt"));
         },
         "File has been imported"},
    };
    for (const Command& command : commands) {
        Prepare();
        platform::CountFileCalls();
        command.run();
        const uint64_t syncs = platform::FileCallCount(platform::FileFault::Sync);
        platform::ClearFileFault();
        ASSERT_TRUE(screen.Count(std::string("message MainWindow Information: ") + command.success) == 1)
            << screen.Log();
        const CrashState done = Read();
        uint64_t failures = 0;
        // n = 0: no sync fails, and the command must succeed.
        for (uint64_t n = 0; n <= syncs; ++n) {
            SCOPED_TRACE(std::string(command.name) + ", sync " + std::to_string(n) + " of " + std::to_string(syncs));
            Prepare();
            platform::SetFileFault(platform::FileFault::Sync, n);
            platform::StartCrashSimulation(0);
            command.run();
            platform::StopCrashSimulation();
            EXPECT_EQ(platform::FileFaultFired(), n > 0);
            platform::ClearFileFault();
            const bool succeeded = screen.Count(std::string("message MainWindow Information: ") + command.success) > 0;
            if (n == 0) {
                EXPECT_TRUE(succeeded) << screen.Log();
            }
            failures += !succeeded;
            ASSERT_TRUE(platform::WriteCrashImage(platform::CrashImage(platform::CrashMode::DropUnsynced)));
            if (succeeded) {
                EXPECT_EQ(Read(), done) << "a failed sync reported as success";
            }
        }
        EXPECT_GT(failures, 0u) << command.name << ": no failing sync was noticed";
        EXPECT_GE(syncs, 2u) << command.name << ": the file was not synced in the background";
    }
}

}  // namespace
}  // namespace remnexa::testing
