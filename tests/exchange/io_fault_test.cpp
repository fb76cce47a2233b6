// Failing opens, reads, writes, seeks and syncs under the import and export
// commands: every I/O call of each command fails in turn (a write also after
// half of its block). The command never crashes; it either reports the failure
// or its result equals that of a run without the fault; and afterwards the
// database opens with every item it held before (an append keeps them; a
// replacing import was asked for).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/exchange_commands.h"
#include "app/open_commands.h"
#include "exchange/import_export.h"
#include "platform/fault_injection.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/lifecycle.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/file_faults.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

using platform::FileFault;

// What a command left behind, comparable with ==: two runs are equal only if the items, their
// order, their learning data and the export bytes all agree.
struct Outcome {
    // "question|answer|learning data" of every item, in table order
    std::vector<std::u16string> items;
    std::string exported;               // the export file
    bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. The export is shown
// by its size alone to keep the message readable.
void PrintTo(const Outcome& outcome, std::ostream* out) {
    for (const std::u16string& item : outcome.items) *out << "[" << platform::Utf16ToUtf8(item) << "] ";
    *out << outcome.exported.size() << " bytes exported";
}

struct Command {
    const char* name;
    std::function<void()> run;
    const char* success;  // the start of the message that reports success
    bool keepsItems;      // the items held before must still be there
};

struct ExchangeIoFaultTest : ::testing::Test {
    TempFolder folder;
    RecordingScreen screen;
    std::string base = folder.Path("deck");
    // The bytes of both database files as SetUp left them; Restore writes them back before each
    // run.
    std::string rdb, rbi;

    void SetUp() override {
        // A fault can bring up dialogs that no script foresees. They are recorded, and WalkFaults
        // judges them afterwards.
        screen.failOnUnscripted = false;
        std::vector<TestItem> items = {Item(u"one", u"first answer"), Item(u"two", u"second"), Item(u"three", u"third")};
        // Learning data for the XML import to carry back.
        items[1].header.State = Memorized;
        // Values that show in the text Read builds: this item ends in "Interval 12 LastRepetition
        // 17000 AFactor 2860 Repetitions 3 Lapses 1", so a run that loses one of them no longer
        // equals the run without a fault.
        items[1].header.Interval = 12;
        items[1].header.LastRepetition = 17000;
        items[1].header.AFactor = 2860;
        items[1].header.Repetitions = 3;
        items[1].header.Lapses = 1;
        MakeDatabase(base, items);
        ReadDatabase(base);  // saves the index
        rdb = ReadBytes(base + ".rdb");
        rbi = ReadBytes(base + ".rbi");
        WriteBytes(folder.Path("more.txt"), "Q: four\r\nA: fourth\r\n\r\nQ: five\r\nA: fifth\r\n\r\n");
        // An XML file of the database, written by the export itself.
        DatabasePath = base;
        // The export takes its source from the global DatabasePath, so that has to be set first.
        ASSERT_TRUE(ExportDatabase(ExchangeFormat::Xml, folder.Path("deck.xml")));
        screen.Clear();
    }
    void TearDown() override {
        // Goes first, so that a fault still armed cannot hit the file calls made while closing.
        platform::ClearFileFault();
        CloseCurrent();
    }

    // Gives each run the same start. The old export has to go, or a run that wrote nothing would
    // be credited with the file of the run before; removing a file that does not exist is no error
    // here.
    void Restore() {
        WriteBytes(base + ".rdb", rdb);
        WriteBytes(base + ".rbi", rbi);
        std::filesystem::remove(folder.Path("out.txt"));
    }

    // Reopens the database from its files and collects what is there, so the result shows what
    // reached the disk and not what the command left in memory. It clears the recorded dialogs, so
    // a caller that needs them must copy them first.
    Outcome Read(const std::string& context) {
        Outcome outcome;
        outcome.exported = ReadBytes(folder.Path("out.txt"));
        screen.Clear();
        DatabasePath = base;
        OpenWithRebuild();
        EXPECT_TRUE(Db.DatabaseOpen) << context;
        // EXPECT_TRUE does not stop the function, so the loop tests DatabaseOpen again and reads
        // nothing from a database that failed to open.
        for (uint16_t i = 0; Db.DatabaseOpen && i < Db.Index.ItemCount; ++i) {
            EXPECT_TRUE(LoadElement(int16_t(i))) << context << ": item " << i;
            // State, Interval and LastRepetition come from the item table, the other three from
            // the element header that LoadElement has just filled, so damage in either place
            // changes the text.
            const ItemRecord& record = Db.ItemTable[i];
            const ElementHeader& header = Db.CurrentElement.Header;
            const std::string learning = " State " + std::to_string(record.State) + " Interval " +
                                         std::to_string(record.Interval) + " LastRepetition " +
                                         std::to_string(record.LastRepetition) + " AFactor " +
                                         std::to_string(header.AFactor) + " Repetitions " +
                                         std::to_string(header.Repetitions) + " Lapses " +
                                         std::to_string(header.Lapses);
            outcome.items.push_back(std::u16string(QuestionText()) + u"|" + AnswerText() + u"|" +
                                    platform::Utf8ToUtf16(learning));
        }
        // Reopening must be silent: a dialog here means that the command left files which need a
        // complaint, even if the items can still be read.
        EXPECT_TRUE(screen.Dialogs().empty()) << context << "\n" << screen.Log();
        CloseCurrent();
        return outcome;
    }

    // Takes the state before the command, then hands the walker the steps for one run: restore,
    // execute, and judge. The callback for the run without a fault stores its result in `done`,
    // the yardstick for each faulted run that claims success.
    void WalkFaults(const Command& command) {
        Restore();
        const Outcome before = Read(std::string(command.name) + " before");
        Outcome done;
        WalkFileFaults({
            command.name,
            [&] {
                Restore();
                screen.Clear();
            },
            command.run,
            [&] { done = Read(std::string(command.name) + " without a fault"); },
            [&](const std::string& context) {
                // A command stopped by a fault may leave its database open, while Read has to
                // start from the files.
                CloseCurrent();
                // If the fault struck before the question was asked, the scripted answer is still
                // waiting and would be given to a later question.
                screen.yesNoAnswers.clear();
                // Copied now, because Read clears the screen.
                const std::vector<std::string> dialogs = screen.Dialogs();
                const Outcome after = Read(context);
                bool succeeded = false;
                for (const std::string& line : dialogs)
                    succeeded = succeeded || line.find(command.success) != std::string::npos;
                // A reported success must match the faultless run completely. Without that
                // message, at least one dialog of some kind must have appeared.
                if (succeeded) {
                    EXPECT_EQ(after, done) << context << ": a failure reported as success\n" << screen.Log();
                } else {
                    EXPECT_FALSE(dialogs.empty()) << context << ": the command failed silently";
                }
                if (command.keepsItems) {
                    // Looks for each old item by its whole string, texts and learning data
                    // together. Containment is enough, since an append puts new items beside the
                    // old ones.
                    for (const std::u16string& item : before.items)
                        EXPECT_NE(std::find(after.items.begin(), after.items.end(), item), after.items.end())
                            << context << ": lost " << platform::Utf16ToUtf8(item);
                }
            },
        });
    }
};

TEST_F(ExchangeIoFaultTest, EveryFailingCallIsToldOrHarmless) {
    const Command commands[] = {
        {"append Q&A import",
         [&] {
             // Appending works on the open database, so this command opens it first; the replacing
             // imports below only name it by its path.
             DatabasePath = base;
             OpenWithRebuild();
             ImportChosenFile(ExchangeFormat::QaText, true, folder.Path("more.txt"));
         },
         "File has been imported", true},
        {"Q&A import into a new database",
         [&] {
             DatabasePath = base;
             // The path already holds a database, so the import asks before it replaces it; this
             // is the yes.
             screen.ScriptYesNo(true);
             ImportChosenFile(ExchangeFormat::QaText, false, folder.Path("more.txt"));
         },
         "File has been imported", false},
        {"XML import",
         [&] {
             DatabasePath = base;
             screen.ScriptYesNo(true);
             ImportChosenFile(ExchangeFormat::Xml, false, folder.Path("deck.xml"));
         },
         "File has been imported", false},
        {"Q&A export",
         [&] {
             DatabasePath = base;
             ExportChosenDatabase(ExchangeFormat::QaText, folder.Path("out.txt"));
         },
         "Database has been exported", true},
        {"XML export",
         [&] {
             DatabasePath = base;
             ExportChosenDatabase(ExchangeFormat::Xml, folder.Path("out.txt"));
         },
         "Database has been exported", true},
    };
    for (const Command& command : commands) WalkFaults(command);
}

}  // namespace
}  // namespace remnexa::testing
