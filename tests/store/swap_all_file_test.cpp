// Swap all as one replacement of the element file: files the device wrote
// keep every byte outside the swapped records, a failing call or a crash
// leaves every item as it was or every item swapped, and once the command
// is done the swap is on the disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/database_commands.h"
#include "app/open_commands.h"
#include "bench/bench_database.h"
#include "learning/screen_modes.h"
#include "learning/swap_all.h"
#include "platform/crash_simulation.h"
#include "platform/fault_injection.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/lifecycle.h"
#include "store/settings_file.h"
#include "store/text_codec.h"
#include "tests/support/device_files.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace remnexa::testing {
namespace {

using platform::FileFault;

struct Item {
    std::u16string question, answer;
    std::string data;  // the learning data of the table and of the element header
    bool operator==(const Item&) const = default;
};

struct SwapAllFileTest : ::testing::Test {
    TempFolder folder;
    RecordingScreen screen;
    std::string base = folder.Path("deck");

    void SetUp() override { screen.failOnUnscripted = false; }
    void TearDown() override {
        platform::ClearFileFault();
        CloseCurrent();
        ScreenState = Idle;
        DatabasePath.clear();
        ResetSettingsToStart();
    }

    // Every item as a fresh open finds it.
    std::vector<Item> ReadItems() {
        CloseCurrent();
        OpenRecent(base);
        EXPECT_TRUE(Db.DatabaseOpen);
        std::vector<Item> items;
        for (uint16_t i = 0; Db.DatabaseOpen && i < Db.Index.ItemCount; ++i) {
            EXPECT_TRUE(LoadElement(int16_t(i))) << "item " << i;
            const ItemRecord& record = Db.ItemTable[i];
            const ElementHeader& header = Db.CurrentElement.Header;
            items.push_back({QuestionText(), AnswerText(),
                             std::to_string(record.State) + " " + std::to_string(record.Interval) + " " +
                                 std::to_string(record.LastRepetition) + " " + std::to_string(header.State) + " " +
                                 std::to_string(header.AFactor) + " " + std::to_string(header.Repetitions) + " " +
                                 std::to_string(header.Lapses) + " " + std::to_string(header.Ordinal)});
        }
        CloseCurrent();
        return items;
    }

    static std::vector<Item> Swapped(std::vector<Item> items) {
        for (Item& item : items) std::swap(item.question, item.answer);
        return items;
    }

    // Opens the database and swaps it, as the menu command does.
    void SwapAll() {
        OpenRecent(base);
        ASSERT_TRUE(Db.DatabaseOpen);
        screen.Clear();
        screen.ScriptYesNo(true, "Do you want swap all items in database?");
        SwapAllCommand();
    }

    // The files of the folder other than the database's own three (a
    // temporary file left behind).
    std::vector<std::string> StrayFiles() const {
        std::vector<std::string> stray;
        for (const auto& entry : std::filesystem::directory_iterator(folder.root)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().filename().string();
            if (name != "deck.rdb" && name != "deck.rbi" && name != "deck.cfg") stray.push_back(name);
        }
        return stray;
    }
};

// Files the device wrote, in both encodings: every item swapped with its
// learning data kept, every offset kept, and every byte outside the live
// records (slack after in-place shrinks, abandoned and deleted records) as
// it was.
TEST_F(SwapAllFileTest, DeviceFilesSwapAndKeepEveryOtherByte) {
    for (const bool unicode : {true, false}) {
        for (const uint32_t seed : {7u, 11u, 23u}) {
            SCOPED_TRACE(std::string(unicode ? "Unicode" : "Compressed Unicode") + ", seed " + std::to_string(seed));
            const DeviceFile file = MakeDeviceFile({.seed = seed, .unicode = unicode, .items = 40, .edits = 120});
            WriteBytes(base + ".rdb", file.elements);
            WriteBytes(base + ".rbi", file.index);
            WriteBytes(base + ".cfg", unicode ? "UTF8 1\r\n" : "UTF8 0\r\n");
            const std::vector<Item> before = ReadItems();
            ASSERT_EQ(before.size(), file.items.size());

            SwapAll();
            EXPECT_TRUE(screen.Dialogs().size() == 1) << screen.Log();  // the question only
            for (size_t i = 0; i < file.items.size(); ++i)
                EXPECT_EQ(Db.ItemTable[i].Offset, file.items[i].offset) << "item " << i;
            CloseCurrent();

            const std::string after = ReadBytes(base + ".rdb");
            ASSERT_EQ(after.size(), file.elements.size());
            std::vector<bool> inRecord(after.size(), false);
            for (const DeviceItem& item : file.items) {
                const uint32_t size =
                    ElementHeaderSize + TextExtent(item.header.QuestionLength, item.header.AnswerLength);
                for (uint32_t k = 0; k < size; ++k) inRecord[item.offset + k] = true;
            }
            size_t changedOutside = 0;
            for (size_t k = 0; k < after.size(); ++k) changedOutside += !inRecord[k] && after[k] != file.elements[k];
            EXPECT_EQ(changedOutside, 0u);
            EXPECT_EQ(ReadItems(), Swapped(before));
            EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
        }
    }
}

// An item whose texts come back shorter from the text buffers (an odd
// Unicode length loses its last byte) cannot keep its record's extent in the
// copy: it is swapped item by item afterwards, the others in the copy.
TEST_F(SwapAllFileTest, AnItemThatChangesItsExtentIsSwappedOnItsOwn) {
    const std::string texts[][2] = {{std::string("o\0n\0e\0", 6), std::string("1\0", 2)},
                                    {std::string("a\0b", 3), std::string("c\0", 2)},
                                    {std::string("t\0w\0o\0", 6), std::string("2\0", 2)}};
    std::string rdb;
    ItemRecord records[3];
    for (uint16_t i = 0; i < 3; ++i) {
        ElementHeader header;
        header.AFactor = NewItemAFactor;
        header.Ordinal = i;
        records[i] = {uint32_t(rdb.size()), 0, 0, 0, Pending, 0};
        rdb += ElementRecordBytes(header, texts[i][0], texts[i][1]);
    }
    IndexHeader index;
    index.ItemCount = 3;
    index.NextOrdinal = 3;
    WriteBytes(base + ".rdb", rdb);
    WriteBytes(base + ".rbi", IndexFileBytes(index, records, 3));
    WriteBytes(base + ".cfg", "UTF8 1\r\n");
    const std::vector<Item> before = ReadItems();
    ASSERT_EQ(before[1].question, u"a");
    SwapAll();
    EXPECT_EQ(screen.Dialogs().size(), 1u) << screen.Log();
    EXPECT_EQ(Db.ItemTable[0].Offset, records[0].Offset);
    EXPECT_NE(Db.ItemTable[1].Offset, records[1].Offset);  // moved to the end by its own store
    EXPECT_EQ(Db.ItemTable[2].Offset, records[2].Offset);
    EXPECT_EQ(ReadItems(), Swapped(before));
}

// The element file reached through a symbolic link: the link stays, and the
// file it names is replaced.
TEST_F(SwapAllFileTest, ALinkedElementFileStaysLinked) {
    ASSERT_TRUE(bench::MakeBenchDatabase(folder.Path("real"), 50));
    std::filesystem::create_symlink("real.rdb", base + ".rdb");
    const std::vector<Item> before = ReadItems();
    SwapAll();
    CloseCurrent();
    EXPECT_TRUE(std::filesystem::is_symlink(base + ".rdb"));
    EXPECT_EQ(ReadItems(), Swapped(before));
}

// A swap reported done is on the disk, whatever a power cut right after it
// keeps of what was not synced; a crash before any call of the swap leaves
// every item as it was or every item swapped, nothing torn.
TEST_F(SwapAllFileTest, ADoneSwapIsOnTheDiskAndACrashLeavesAllOrNothing) {
    ASSERT_TRUE(bench::MakeBenchDatabase(base, 3000));  // more than one block of the copy
    const std::vector<Item> before = ReadItems();
    const auto stored = std::vector{ReadBytes(base + ".rdb"), ReadBytes(base + ".rbi")};
    const auto restore = [&] {
        for (const std::string& name : StrayFiles()) std::filesystem::remove(folder.Path(name));
        WriteBytes(base + ".rdb", stored[0]);
        WriteBytes(base + ".rbi", stored[1]);
    };
    // Counts the calls of the swap itself, the open and the close left out.
    OpenRecent(base);
    screen.ScriptYesNo(true);
    platform::StartCrashSimulation(0);
    SwapAllCommand();
    const uint64_t calls = platform::CrashCallCount();
    platform::StopCrashSimulation();
    CloseCurrent();
    ASSERT_GT(calls, 3u);
    const std::vector<Item> after = Swapped(before);

    for (uint64_t k = 1; k <= calls + 1; ++k) {
        for (const platform::CrashMode mode :
             {platform::CrashMode::DropUnsynced, platform::CrashMode::KeepNames, platform::CrashMode::TearLastWrite}) {
            SCOPED_TRACE("crash before call " + std::to_string(k) + " of " + std::to_string(calls) + ", " +
                         platform::CrashModeName(mode));
            restore();
            OpenRecent(base);
            screen.ScriptYesNo(true);
            platform::StartCrashSimulation(k);
            SwapAllCommand();
            platform::StopCrashSimulation();
            CloseCurrent();
            ASSERT_TRUE(platform::WriteCrashImage(platform::CrashImage(mode)));
            const std::vector<Item> found = ReadItems();
            if (k > calls) {
                EXPECT_EQ(found, after) << "the swap was done";
            } else {
                EXPECT_TRUE(found == before || found == after);
            }
        }
    }
}

// Every failing open, read, write (also one that writes half its block, as a
// full disk does), seek and sync of the swap: the element file holds every
// item as it was and the failure is told, or every item swapped; an item
// whose record the device refused to read is left as it was and counted. No
// temporary file stays.
TEST_F(SwapAllFileTest, EveryFailingCallIsToldAndLeavesAllOrNothing) {
    ASSERT_TRUE(bench::MakeBenchDatabase(base, 3000));
    OpenRecent(base);
    CloseCurrent();  // writes the index, so that the swap is all that changes the files
    const std::string unswapped = ReadBytes(base + ".rdb"), index = ReadBytes(base + ".rbi");
    SwapAll();
    CloseCurrent();
    const std::string swapped = ReadBytes(base + ".rdb");
    ASSERT_NE(swapped, unswapped);
    const std::vector<Item> after = ReadItems(), before = Swapped(after);

    struct Kind {
        FileFault fault;
        bool partial;
        const char* name;
    };
    for (const Kind kind : {Kind{FileFault::Open, false, "open"}, Kind{FileFault::Read, false, "read"},
                            Kind{FileFault::Write, false, "write"}, Kind{FileFault::Write, true, "half write"},
                            Kind{FileFault::Seek, false, "seek"}, Kind{FileFault::Sync, false, "sync"}}) {
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(n));
            WriteBytes(base + ".rdb", unswapped);
            WriteBytes(base + ".rbi", index);
            OpenRecent(base);
            screen.Clear();
            screen.ScriptYesNo(true);
            platform::SetFileFault(kind.fault, n, kind.partial);
            SwapAllCommand();
            const bool fired = platform::FileFaultFired();
            platform::ClearFileFault();
            CloseCurrent();
            if (!fired) break;
            const std::string now = ReadBytes(base + ".rdb");
            EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
            // Done whole (the fault hit a call that can fail without harm, as
            // the load of the current item afterwards), or not at all and told.
            if (now == swapped) continue;
            if (now == unswapped) {
                EXPECT_GE(screen.Count("message MainWindow Error: "), 1) << screen.Log();
                continue;
            }
            // A record the device refused to read is left as it was, and said so.
            EXPECT_EQ(screen.Count("message MainWindow Warning: 1 items could not be read"), 1) << screen.Log();
            const std::vector<Item> found = ReadItems();
            ASSERT_EQ(found.size(), before.size());
            for (size_t i = 0; i < found.size(); ++i)
                EXPECT_TRUE(found[i] == before[i] || found[i] == after[i]) << "item " << i;
        }
    }
}

}  // namespace
}  // namespace remnexa::testing
