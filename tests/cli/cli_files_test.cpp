// remnexa-cli over damaged files, files in use and the check command: the
// reading commands never change a file, and nothing makes the program crash.
#include <gtest/gtest.h>


#include <fstream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tests/cli/run_cli.h"
#include "tests/support/temp_folder.h"
#include "tests/support/small_disk.h"

namespace remnexa::testing {
namespace {

struct CliFilesTest : ::testing::Test {
    CliResult Run(std::vector<std::string> args) { return RunCli(std::move(args), folder.root); }
    // A database of three items, closed properly.
    std::string MakeDeck() {
        std::string base = folder.Path("deck");
        EXPECT_EQ(Run({"new", base}).code, 0);
        for (const char* text : {"one", "two", "three"}) EXPECT_EQ(Run({"add", base, text, text}).code, 0);
        return base;
    }
    TempFolder folder;
};

std::string LittleEndian(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

TEST_F(CliFilesTest, ReadingCommandsChangeNoFile) {
    std::string base = MakeDeck();
    std::filesystem::remove(base + ".rbi");
    std::filesystem::remove(base + ".cfg");
    auto before = SnapshotFolder(folder.root);
    for (std::vector<std::string> args : {std::vector<std::string>{"info", base}, {"info", base, "--json"},
                                          {"list", base}, {"list", base, "--json"}, {"check", base}}) {
        CliResult result = Run(args);
        EXPECT_EQ(result.signal, 0) << args[0];
    }
    EXPECT_EQ(SnapshotFolder(folder.root), before);
}

TEST_F(CliFilesTest, DamagedFilesGiveAMessageNeverACrash) {
    std::string base = MakeDeck();
    const std::string element = ReadBytes(base + ".rdb");
    const std::string index = ReadBytes(base + ".rbi");
    std::string hugeLengths = element;
    hugeLengths.replace(0, 4, "\xFF\xFF\xFF\xFF");
    std::string garbage;
    for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 7919) & 0xFF);
    std::string wildIndex = index;
    wildIndex.replace(12, 4, LittleEndian(0x7FFFFFF0, 4));
    struct Case { const char* name; std::string rdb, rbi, cfg; };
    const Case cases[] = {
        {"empty element file", "", index, ""},
        {"element file cut inside a record", element.substr(0, element.size() - 3), index, ""},
        {"element file cut inside a header", element.substr(0, 25), "", ""},
        {"garbage element file, no index", garbage, "", ""},
        {"huge text lengths", hugeLengths, index, ""},
        {"garbage index", element, garbage, ""},
        {"empty index", element, std::string(), ""},
        {"index cut short", element, index.substr(0, 20), ""},
        {"index pointing far away", element, wildIndex, ""},
        {"index claiming 30000 items", element, index.substr(0, 6) + LittleEndian(30000, 2) + index.substr(8), ""},
        {"garbage settings", element, index, garbage},
        {"long settings lines", element, index,
         "QuestionFont " + std::string(20000, 'F') + " 1 2\nRatio 999999999999\nUTF8 x\n"},
    };
    for (const Case& c : cases) {
        WriteBytes(base + ".rdb", c.rdb);
        if (c.rbi.empty()) std::filesystem::remove(base + ".rbi"); else WriteBytes(base + ".rbi", c.rbi);
        if (c.cfg.empty()) std::filesystem::remove(base + ".cfg"); else WriteBytes(base + ".cfg", c.cfg);
        auto before = SnapshotFolder(folder.root);
        for (const char* command : {"info", "list", "check"}) {
            CliResult result = Run({command, base, "--json"});
            if (std::string(command) == "check") result = Run({command, base});
            EXPECT_EQ(result.signal, 0) << c.name << ": " << command;
            EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos) << c.name << ": " << result.err;
            EXPECT_EQ(result.err.find("runtime error"), std::string::npos) << c.name << ": " << result.err;
            EXPECT_TRUE(result.code == 0 || result.code == 1) << c.name << ": " << command << "\n" << result.err;
        }
        EXPECT_EQ(SnapshotFolder(folder.root), before) << c.name;
        CliResult repaired = Run({"check", "--repair", base});
        EXPECT_EQ(repaired.signal, 0) << c.name;
        CliResult checked = Run({"check", base});
        EXPECT_EQ(checked.signal, 0) << c.name;
        EXPECT_EQ(Run({"add", base, "new", "item"}).signal, 0) << c.name;
    }
}

TEST_F(CliFilesTest, CheckReportsWhatTheIndexGetsWrongAndRepairMendsIt) {
    std::string base = MakeDeck();
    CliResult clean = Run({"check", base});
    EXPECT_EQ(clean.code, 0) << clean.out << clean.err;
    EXPECT_EQ(clean.out, "3 items; the index and the element file agree\n");
    const std::string index = ReadBytes(base + ".rbi");

    struct Case { const char* name; std::string rbi; const char* finding; };
    std::string outOfRange = index, missing = index, stateDiffers = index, shared = index;
    outOfRange.replace(12 + 12, 4, LittleEndian(100000, 4));
    missing.replace(6, 2, LittleEndian(2, 2));             // ItemCount 2: the third record is not reached
    stateDiffers[12 + 12 * 2 + 10] = 4;                     // Dismissed in the index only
    shared.replace(12 + 12, 4, index.substr(12, 4));        // item 1 points at item 0's record
    const Case cases[] = {
        {"offset out of range", outOfRange, "item 1: offset 100000 is out of range"},
        {"record not reached", missing, "(ordinal 2) is not reached by the index"},
        {"state differs", stateDiffers, "item 2: state Dismissed in the index, Pending in the element file"},
        {"shared record", shared, "item 1: shares its element record with item 0 (offset 0)"},
        {"empty index", std::string(), "the index file is shorter than its header (0 bytes)"},
    };
    for (const Case& c : cases) {
        WriteBytes(base + ".rbi", c.rbi);
        CliResult result = Run({"check", base});
        EXPECT_EQ(result.code, 1) << c.name;
        EXPECT_NE(result.out.find(c.finding), std::string::npos) << c.name << "\n" << result.out;
        CliResult repaired = Run({"check", "--repair", base});
        EXPECT_EQ(repaired.code, 0) << c.name << "\n" << repaired.err;
        EXPECT_EQ(repaired.out, "Rebuilt the index: 3 items\n");
        CliResult after = Run({"check", base});
        EXPECT_EQ(after.code, 0) << c.name << "\n" << after.out;
    }
}

// The findings come in item order, whatever the order of the records in the
// element file: here the index lists them backwards, each with a state the
// element file does not hold, and the middle record's State byte is damaged.
TEST_F(CliFilesTest, CheckTellsTheFindingsInItemOrder) {
    std::string base = MakeDeck();
    const std::string index = ReadBytes(base + ".rbi");
    std::string backwards = index.substr(0, 12);
    for (int item = 2; item >= 0; --item) backwards += index.substr(12 + 12 * item, 12);
    for (int item = 0; item < 3; ++item) backwards[12 + 12 * item + 10] = 4;  // Dismissed in the index only
    WriteBytes(base + ".rbi", backwards);
    std::string element = ReadBytes(base + ".rdb");
    const uint32_t middle = uint8_t(index[24]) | uint8_t(index[25]) << 8;
    element[middle + 14] = 9;
    WriteBytes(base + ".rdb", element);
    CliResult checked = Run({"check", base});
    EXPECT_EQ(checked.code, 1);
    EXPECT_EQ(checked.out, "item 0: state Dismissed in the index, Pending in the element file\n"
                           "item 1: unknown state 9 in its element record (offset " + std::to_string(middle) +
                               "), read as Pending\n"
                               "item 1: state Dismissed in the index, Pending in the element file\n"
                               "item 2: state Dismissed in the index, Pending in the element file\n");
}

// No index file is the state of a database right after an import: not a
// fault, and the check writes none. Counts of one are in the singular.
TEST_F(CliFilesTest, CheckWithoutAnIndexFileSaysItWillBeRebuilt) {
    WriteBytes(folder.Path("one.txt"), "Q: q\nA: a\n");
    ASSERT_EQ(Run({"import-qa", folder.Path("one.txt"), folder.Path("one")}).code, 0);
    ASSERT_FALSE(std::filesystem::exists(folder.Path("one.rbi")));
    const std::string base = MakeDeck();
    std::filesystem::remove(base + ".rbi");
    const auto before = SnapshotFolder(folder.root);
    struct Case {
        std::string base, out;
    };
    const Case cases[] = {
        {folder.Path("one"),
         "1 item; no index file yet: " + folder.Path("one") + ".rbi will be rebuilt when the database is opened\n"},
        {base, "3 items; no index file yet: " + base + ".rbi will be rebuilt when the database is opened\n"},
    };
    for (const Case& c : cases) {
        CliResult checked = Run({"check", c.base});
        EXPECT_EQ(checked.code, 0) << checked.out << checked.err;
        EXPECT_EQ(checked.out, c.out);
        EXPECT_EQ(checked.err, "");
    }
    EXPECT_EQ(SnapshotFolder(folder.root), before);
    // A damaged element file is still a finding without the index.
    WriteBytes(base + ".rdb", ReadBytes(base + ".rdb") + std::string(64, '\0'));
    CliResult damaged = Run({"check", base});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_NE(damaged.out.find("zero bytes that belong to no record\n"), std::string::npos) << damaged.out;
    EXPECT_EQ(Run({"check", "--repair", folder.Path("one")}).out, "Rebuilt the index: 1 item\n");
    EXPECT_EQ(Run({"check", folder.Path("one")}).out, "1 item; the index and the element file agree\n");
}

TEST_F(CliFilesTest, ADatabaseInUseElsewhereIsLeftAlone) {
    std::string base = MakeDeck();
    auto before = SnapshotFolder(folder.root);
    platform::File holder;
    ASSERT_TRUE(platform::OpenFile(holder, base + ".rbi", platform::OpenMode::OpenAlways));
    const std::string expected = std::string("remnexa-cli: Cannot access the file because\n") +
                                 "it is being used by another process!\n" +
                                 "remnexa-cli: Error while opening database!\n" + "remnexa-cli: " + base +
                                 ": The file is being used by another process\n";
    for (std::vector<std::string> args : {std::vector<std::string>{"add", base, "q", "a"}, {"info", base},
                                          {"list", base}, {"check", "--repair", base}, {"new", base, "--yes"}}) {
        CliResult result = Run(args);
        EXPECT_EQ(result.code, 1) << args[0];
        EXPECT_EQ(result.err, expected) << args[0];
    }
    platform::CloseFile(holder);
    EXPECT_EQ(SnapshotFolder(folder.root), before);
}

TEST_F(CliFilesTest, KilledAddsLoseNothingThatWasStored) {
    std::string base = MakeDeck();
    std::vector<std::string> added = {"one", "two", "three"};
    for (int round = 0; round < 16; ++round) {
        std::string text = "item " + std::to_string(round);
        pid_t pid = StartCli({"add", base, text, text}, folder.root);
        // Kill at a different point of each run, from at once to about the end.
        usleep(static_cast<useconds_t>(round * 300));
        kill(pid, SIGKILL);
        CliResult ended = WaitForCli(pid);
        if (ended.code == 0) added.push_back(text);
    }
    CliResult listed = Run({"list", base});
    ASSERT_EQ(listed.code, 0) << listed.err;
    for (const std::string& text : added)
        EXPECT_NE(listed.out.find("\t" + text + "\t" + text + "\n"), std::string::npos) << text << "\n" << listed.out;
    CliResult more = Run({"add", base, "after", "kills"});
    EXPECT_EQ(more.code, 0) << more.err;
    EXPECT_EQ(Run({"check", "--repair", base}).code, 0);
    EXPECT_NE(Run({"list", base}).out.find("\tafter\tkills\n"), std::string::npos);
}

// An add reads only the last records' headers at its open: one cut off by
// the end of the file is found there and rebuilt away before the append, and
// a table whose records overlap (which cannot harm an append) is found by the
// next check. Either way the database after the repair holds what a repair
// before the add and the add would give, and nothing of it is lost.
TEST_F(CliFilesTest, AnAddOnADamagedIndexLosesNothing) {
    const std::string base = MakeDeck();
    const std::string index = ReadBytes(base + ".rbi"), element = ReadBytes(base + ".rdb");
    const auto offsetOf = [&](int item) { return uint32_t(uint8_t(index[12 + 12 * item]) | uint8_t(index[13 + 12 * item]) << 8); };
    std::string shared = index, inside = index;
    shared.replace(12 + 12, 4, index.substr(12, 4));                 // item 1 on item 0's record
    inside.replace(12 + 12 * 2, 4, LittleEndian(offsetOf(1) + 4, 4));  // item 2 inside item 1's record
    struct Case { const char* name; std::string rbi, rdb; bool foundByTheAdd; };
    const Case cases[] = {
        {"shared record", shared, element, false},
        {"record inside another", inside, element, false},
        {"last record cut off", index, element.substr(0, element.size() - 4), true},
    };
    for (const Case& c : cases) {
        const std::string first = folder.Path("first"), second = folder.Path("second");
        for (const std::string& copy : {first, second}) {
            WriteBytes(copy + ".rbi", c.rbi);
            WriteBytes(copy + ".rdb", c.rdb);
        }
        // The add on the damaged database, then the repair.
        ASSERT_EQ(Run({"add", first, "new", "item"}).code, 0) << c.name;
        EXPECT_EQ(Run({"check", first}).code, c.foundByTheAdd ? 0 : 1) << c.name;
        ASSERT_EQ(Run({"check", "--repair", first}).code, 0) << c.name;
        // The repair first, then the add.
        ASSERT_EQ(Run({"check", "--repair", second}).code, 0) << c.name;
        ASSERT_EQ(Run({"add", second, "new", "item"}).code, 0) << c.name;
        const CliResult listed = Run({"list", first, "--json"});
        EXPECT_EQ(listed.out, Run({"list", second, "--json"}).out) << c.name;
        EXPECT_NE(listed.out.find("\"question\":\"new\",\"answer\":\"item\""), std::string::npos) << c.name << listed.out;
        EXPECT_EQ(Run({"check", first}).code, 0) << c.name;
    }
}

// An add that finds the disk full is taken back: the database keeps its
// files as they were, with no empty item in the place of the new one.
TEST_F(CliFilesTest, AnAddOnAFullDiskLeavesTheDatabaseAsItWas) {
    const std::string disk = folder.Path("disk");
    const remnexa::testing::SmallDisk smallDisk(disk, "1m");
    if (!smallDisk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here";
    const std::string base = disk + "/deck";
    ASSERT_EQ(Run({"new", base}).code, 0);
    for (const char* text : {"one", "two", "three"}) ASSERT_EQ(Run({"add", base, text, text}).code, 0);
    // The rest of the disk goes to a file of its own.
    {
        std::ofstream filler(disk + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size())) {}
    }
    const auto before = SnapshotFolder(disk);
    CliResult added = Run({"add", base, std::string(5000, 'q'), "answer"});
    EXPECT_EQ(added.code, 1);
    EXPECT_EQ(added.err,
              "remnexa-cli: Error while storing the item!\nremnexa-cli: " + base + ".rdb: No space left on device\n");
    EXPECT_EQ(SnapshotFolder(disk), before);
    EXPECT_NE(Run({"info", base}).out.find("Items: 3\n"), std::string::npos);
}

}  // namespace
}  // namespace remnexa::testing

namespace remnexa::testing {
namespace {

// A damaged State byte costs the state, not the texts; check names it in the
// loader's words, and the repair keeps the FirstLearningDay of a stale index.
TEST_F(CliFilesTest, SmallerDamageKeepsWhatCanBeRead) {
    std::string base = MakeDeck();
    std::string element = ReadBytes(base + ".rdb");
    std::string index = ReadBytes(base + ".rbi");
    const uint32_t second = uint8_t(index[24]) | uint8_t(index[25]) << 8;
    element[second + 14] = 9;  // State of item 1
    index.replace(8, 2, LittleEndian(15000, 2));  // FirstLearningDay
    index.replace(2, 2, LittleEndian(0, 2));      // marked stale by a killed run
    WriteBytes(base + ".rdb", element);
    WriteBytes(base + ".rbi", index);

    CliResult listed = Run({"list", base});
    EXPECT_NE(listed.out.find("two"), std::string::npos) << listed.out << listed.err;
    ASSERT_EQ(Run({"check", "--repair", base}).code, 0);
    CliResult info = Run({"info", base});
    EXPECT_NE(info.out.find("FirstLearningDay: 15000"), std::string::npos) << info.out;
    CliResult checked = Run({"check", base});
    EXPECT_NE(checked.out.find("item 1: unknown state 9 in its element record (offset " + std::to_string(second) +
                               "), read as Pending"),
              std::string::npos)
        << checked.out;
    CliResult again = Run({"list", base});
    EXPECT_NE(again.out.find("two"), std::string::npos) << again.out;
}

}  // namespace
}  // namespace remnexa::testing
