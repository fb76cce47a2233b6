// remnexa-cli import-qa, import-xml, export-qa and export-xml, run as a
// program the way a new user runs them.
#include <gtest/gtest.h>


#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/file.h"
#include "tests/cli/run_cli.h"
#include "tests/support/temp_folder.h"
#include "tests/support/small_disk.h"

namespace remnexa::testing {
namespace {

// gtest builds a new fixture for each test, so every test works in its own folder and the
// databases named "deck" never meet. The helpers run the real program and judge it by its exit
// code, its output and the files it leaves.
struct ExchangeCliTest : ::testing::Test {
    CliResult Run(std::vector<std::string> args) { return RunCli(std::move(args), folder.root); }
    // ASSERT_EQ returns from this helper only: after a failure here the calling test is marked
    // failed but goes on with its next line. Run gets a copy of the arguments, so args[0] is still
    // there for the message.
    void MustRun(std::vector<std::string> args) {
        CliResult result = Run(args);
        ASSERT_EQ(result.code, 0) << args[0] << ": " << result.err;
    }
    std::string Path(const std::string& name) { return folder.Path(name); }
    // `list` without its header line.
    std::string Items(const std::string& base) {
        std::string out = Run({"list", Path(base)}).out;
        // Without a line break in the output, find gives npos, and npos + 1 wraps to 0: the whole
        // output is returned instead of an exception being thrown.
        return out.substr(out.find('\n') + 1);
    }
    TempFolder folder;
};

// One deck goes out as XML and as Q&A text, each file is imported into a database of its own, and
// both must list exactly as the deck does.
TEST_F(ExchangeCliTest, BothFormatsCarryADatabaseIntoNewOnes) {
    MustRun({"new", Path("deck")});
    MustRun({"add", Path("deck"), "capital of France?", "Paris"});
    // The literal is split after \x9f because a hex escape takes every hex digit that follows, and
    // the "e" would be read as one more.
    MustRun({"add", Path("deck"), "first line\r\nsecond line", "Stra\xc3\x9f" "e \xf0\x9f\x98\x80"});
    // Characters that are markup in XML, so the round trip fails if they are not escaped on the
    // way out and restored on the way in.
    MustRun({"add", Path("deck"), "a<b & \"c\"", ""});

    CliResult result = Run({"export-xml", Path("deck"), Path("deck.xml")});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "Database has been exported into:\n" + Path("deck.xml") + "\n");
    EXPECT_EQ(result.err, "");
    result = Run({"export-qa", Path("deck"), Path("deck.txt")});
    EXPECT_EQ(result.code, 0);
    // A question of two lines is written as two "Q: " lines, and a blank line closes each item.
    // Line ends are CR LF throughout, also where the text came from the command line.
    EXPECT_EQ(ReadBytes(Path("deck.txt")),
              "Q: capital of France?\r\nA: Paris\r\n\r\nQ: first line\r\nQ: second line\r\n"
              "A: Stra\xc3\x9f" "e \xf0\x9f\x98\x80\r\n\r\nQ: a<b & \"c\"\r\nA: \r\n\r\n");

    result = Run({"import-xml", Path("deck.xml"), Path("from_xml")});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "File has been imported into:\n" + Path("from_xml") + ".rdb\n");
    EXPECT_EQ(result.err, "");
    MustRun({"import-qa", Path("deck.txt"), Path("from_qa")});
    // Whole listing lines are compared, so the other columns of each item have to agree as well as
    // its texts.
    EXPECT_EQ(Items("from_xml"), Items("deck"));
    EXPECT_EQ(Items("from_qa"), Items("deck"));
}

TEST_F(ExchangeCliTest, AppendsAHandWrittenFileWithCrLfAndNonAscii) {
    MustRun({"new", Path("deck")});
    MustRun({"add", Path("deck"), "old", "item"});
    // The second item has two question lines and, before its answer, a line with the tag "x:". The
    // file also ends without a blank line, so the last item must be stored at the end of the
    // input.
    WriteBytes(Path("hand.txt"), "Q: \xc3\x87" "a va?\r\nA: Tr\xc3\xa8s bien \xe2\x80\x94 \xe6\x97\xa5\xe6\x9c\xac\r\n\r\n"
                                 "Q: two\r\nQ: lines\r\nx: odd\r\nA: ok\r\n");
    CliResult result = Run({"import-qa", Path("hand.txt"), Path("deck"), "--append"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "File has been imported into:\n" + Path("deck") + ".rdb\n");
    // The message counts the item with the odd tag, yet the listing below still has to show its
    // question and answer; only the "x:" line is dropped. The exit code stays 0.
    EXPECT_EQ(result.err, "remnexa-cli: 1 item(s) was skipped because the Q&A file has included unknown tags.\n");
    std::string items = Items("deck");
    EXPECT_NE(items.find("\told\titem\n"), std::string::npos) << items;
    EXPECT_NE(items.find("\t1\t\xc3\x87" "a va?\tTr\xc3\xa8s bien \xe2\x80\x94 \xe6\x97\xa5\xe6\x9c\xac\n"), std::string::npos) << items;
    // list prints a line break inside a text as the four characters \r\n, which keeps each item on
    // one line.
    EXPECT_NE(items.find("\t2\ttwo\\r\\nlines\tok\n"), std::string::npos) << items;
}

TEST_F(ExchangeCliTest, QuestionsAreAnsweredYesOnlyWithYes) {
    MustRun({"new", Path("deck")});
    MustRun({"add", Path("deck"), "q", "a"});
    WriteBytes(Path("in.txt"), "Q: new\nA: item\n");
    WriteBytes(Path("out.txt"), "keep me");

    // The target exists and --yes is not given, so the program must stop with code 1 and leave the
    // deck as it is.
    CliResult result = Run({"import-qa", Path("in.txt"), Path("deck")});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "remnexa-cli: Overwrite old data files?\n" + Path("deck") +
                              ".rdb\nremnexa-cli: No: nothing was imported (--yes answers Yes).\n");
    result = Run({"export-qa", Path("deck"), Path("out.txt")});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(ReadBytes(Path("out.txt")), "keep me");
    EXPECT_NE(Items("deck").find("\tq\ta\n"), std::string::npos);

    // The export has to come before the import below: that import replaces the deck, and the item
    // "q" expected in out.txt would be gone.
    MustRun({"export-qa", Path("deck"), Path("out.txt"), "--yes"});
    EXPECT_EQ(ReadBytes(Path("out.txt")), "Q: q\r\nA: a\r\n\r\n");
    MustRun({"import-qa", Path("in.txt"), Path("deck"), "--yes"});
    EXPECT_NE(Items("deck").find("\tnew\titem\n"), std::string::npos);
}

TEST_F(ExchangeCliTest, ExportRangeAndFailures) {
    MustRun({"new", Path("deck")});
    for (const char* q : {"one", "two", "three", "four"}) MustRun({"add", Path("deck"), q, "a"});
    // Both ends of the range are included and items count from 1: 2 to 3 of the four gives "two"
    // and "three".
    MustRun({"export-qa", Path("deck"), Path("part.txt"), "--from", "2", "--to", "3"});
    EXPECT_EQ(ReadBytes(Path("part.txt")), "Q: two\r\nA: a\r\n\r\nQ: three\r\nA: a\r\n\r\n");

    struct Case { std::vector<std::string> args; int code; std::string err; };
    // Code 2 stands for a mistake in the command line, such as a word where a number belongs or an
    // option the command does not have; code 1 is for a command that was understood but failed.
    const Case cases[] = {
        {{"export-qa", Path("deck"), Path("x.txt"), "--from", "abc"}, 2, "--from takes a number"},
        {{"export-xml", Path("missing"), Path("x.xml")},
         1,
         "remnexa-cli: No database: " + Path("missing") + ".rdb does not exist.\n"},
        {{"import-xml", Path("missing.xml"), Path("x")},
         1,
         "remnexa-cli: Cannot read " + Path("missing.xml") + ": No such file or directory\n"},
        {{"import-xml", folder.root, Path("x")}, 1, "remnexa-cli: Cannot read " + folder.root + ": Is a directory\n"},
        {{"import-qa", Path("part.txt"), Path("missing"), "--append"}, 1, ""},
        {{"export-xml", Path("deck"), Path("deck.rdb"), "--yes"}, 1, "Error while exporting database!"},
        {{"import-xml", Path("part.txt"), Path("x"), "--append"}, 2, "unknown option '--append'"},
    };
    for (const Case& c : cases) {
        CliResult result = Run(c.args);
        EXPECT_EQ(result.code, c.code) << c.args[0] << " " << c.args[1] << ": " << result.err;
        // The expected text may stand anywhere in the error output, so the cases can name just the
        // part that matters.
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    }
    // The failed export and the failed --append must not have created the database they did not
    // find.
    EXPECT_FALSE(std::filesystem::exists(Path("missing.rdb")));
    // One case exported onto the deck's own .rdb file with --yes; the deck must have survived
    // that.
    EXPECT_NE(Items("deck").find("\tfour\ta\n"), std::string::npos);
}

// Tried as a new user would: texts in several scripts, with control
// characters and line breaks, go out as XML that other tools accept and come
// back as they were.
TEST_F(ExchangeCliTest, AnExportInManyScriptsOpensElsewhereAndComesBack) {
    MustRun({"new", Path("deck")});
    MustRun({"add", Path("deck"), "Fran\xc3\xa7" "ais \xd1\x80\xd1\x83\xd1\x81 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80",
             "line one\r\nline two\r\n\r\nend"});
    // The question holds three control characters that XML 1.0 does not allow, 07, 1B and 0C,
    // which makes the 3 in the message below. The tab in the answer is allowed and is not counted.
    MustRun({"add", Path("deck"), "bell \x07 escape \x1b form \x0c", "a\tb & <c> \"d\""});
    MustRun({"add", Path("deck"), "\xd7\xa2\xd7\x91\xd7\xa8\xd7\x99\xd7\xaa \xd8\xa7\xd9\x84\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a\xd8\xa9",
             "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 \xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac"});
    CliResult result = Run({"export-xml", Path("deck"), Path("deck.xml")});
    EXPECT_EQ(result.code, 0);
    EXPECT_NE(result.err.find("3 character(s) could not be written as XML text"), std::string::npos) << result.err;
    // The check by xmllint is optional: where the tool is not installed, the test goes on without
    // it.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("xmllint --noout '" + Path("deck.xml") + "'").c_str()), 0);
    }
    // The first Python that is found does the check and ends the loop; with none, this part is
    // passed over.
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        if (std::system((std::string("command -v ") + python + " >/dev/null 2>&1").c_str()) != 0) continue;
        // The script stands in double quotes for the shell, so it uses single quotes inside, and
        // the doubled backslashes reach Python as its own \r and \n escapes. An XML parser turns a
        // bare CR LF into LF, so the text matches only if the export wrote each CR as a character
        // reference. find returns the first item.
        const std::string script = "import xml.etree.ElementTree as E; r = E.parse('" + Path("deck.xml") +
                                   "').getroot(); assert r.find('RemnexaElement/Content/Answer').text == "
                                   "'line one\\r\\nline two\\r\\n\\r\\nend'";
        EXPECT_EQ(std::system((std::string(python) + " -c \"" + script + "\"").c_str()), 0);
        break;
    }
    MustRun({"import-xml", Path("deck.xml"), Path("copy")});
    // Both listings must be equal as a whole, so the three control characters reported above have
    // to come back too.
    EXPECT_EQ(Run({"list", Path("copy"), "--json"}).out, Run({"list", Path("deck"), "--json"}).out);
}

// Q&A files as other editors save them: Notepad's "Unicode" (UTF-16 with
// its mark), old Mac line ends, blank lines between the items.
TEST_F(ExchangeCliTest, QaFilesOfOtherEditorsImportWhole) {
    std::string notepad = "\xFF\xFE";
    // Each ASCII character becomes the character and a zero byte, which is UTF-16 with the low
    // byte first, as the mark FF FE says: "Q" turns into 51 00. This would not do for characters
    // outside ASCII.
    for (char c : std::string("Q: one\r\nA: 1\r\n\r\nQ: two\r\nA: 2\r\n")) notepad += std::string{c, '\0'};
    WriteBytes(Path("notepad.txt"), notepad);
    // A lone CR ends each line here, and two in a row make the blank line between the items.
    WriteBytes(Path("mac.txt"), "Q: one\rA: 1\r\rQ: two\rA: 2\r");
    WriteBytes(Path("blank.txt"), "\nQ: one\nA: 1\n\n\nQ: two\nA: 2\n");
    for (const char* name : {"notepad", "mac", "blank"}) {
        SCOPED_TRACE(name);
        CliResult result = Run({"import-qa", Path(std::string(name) + ".txt"), Path(name)});
        EXPECT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.out, "File has been imported into:\n" + Path(name) + ".rdb\n");
        EXPECT_EQ(result.err, "");
        const std::string items = Items(name);
        EXPECT_NE(items.find("\tone\t1\n"), std::string::npos) << items;
        EXPECT_NE(items.find("\ttwo\t2\n"), std::string::npos) << items;
    }
    // Bytes that are no UTF-8: imported, said, and exit code 3.
    WriteBytes(Path("latin1.txt"), "Q: caf\xe9\nA: ok\n");
    // E9 opens a three-byte sequence in UTF-8, but a line feed follows it, so this one line cannot
    // be decoded.
    CliResult result = Run({"import-qa", Path("latin1.txt"), Path("latin1")});
    // Code 3 tells an import that ran but could not keep all of the text from one that failed,
    // which gives 1.
    EXPECT_EQ(result.code, 3);
    EXPECT_NE(result.err.find("1 line(s) held bytes that are no UTF-8 text"), std::string::npos) << result.err;
    // So does an XML item whose text is too long for the database.
    WriteBytes(Path("long.xml"), "<RemnexaCollection><RemnexaElement><Content><Question>" + std::string(10000, 'x') +
                                     "</Question></Content></RemnexaElement></RemnexaCollection>");
    result = Run({"import-xml", Path("long.xml"), Path("long")});
    EXPECT_EQ(result.code, 3) << result.err;
}

// A failure names the file and the system's reason on the next line, and
// leaves what was there.
TEST_F(ExchangeCliTest, FailuresSayWhyAndKeepWhatWasThere) {
    MustRun({"new", Path("deck")});
    MustRun({"add", Path("deck"), "keep", "me"});
    CliResult result = Run({"export-xml", Path("deck"), Path("no/such/folder.xml")});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "remnexa-cli: Error while exporting database!\nremnexa-cli: " + Path("no/such/folder.xml") +
                              ": No such file or directory\n");

    const std::string before = Items("deck");
    std::string noise;
    // Fixed noise, the same in every run: 7919 leaves 239 modulo 256, which is odd, so each 256
    // steps pass through every byte value once. It starts 13, 252, 235.
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 256);
    WriteBytes(Path("noise.xml"), noise);
    // With --yes the overwrite is already agreed to, so the deck survives only if the program
    // finds the file to be useless before it replaces anything.
    result = Run({"import-xml", Path("noise.xml"), Path("deck"), "--yes"});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("No item could be read from the file:\n" + Path("noise.xml")), std::string::npos) << result.err;
    EXPECT_EQ(Items("deck"), before);

    // Another process holds the database: the import deletes nothing, the
    // export keeps the earlier file, and each says so once.
    MustRun({"export-qa", Path("deck"), Path("deck.txt")});
    // Taken before the deck is held, while the program can still open it; both are compared byte
    // for byte at the end.
    const std::string exported = ReadBytes(Path("deck.txt"));
    const std::string index = ReadBytes(Path("deck.rbi"));
    platform::File holder;
    // The test process itself keeps the .rdb file open from here to CloseFile, and each run of the
    // program is another process that finds it in use.
    ASSERT_TRUE(platform::OpenFile(holder, Path("deck.rdb"), platform::OpenMode::OpenExisting));
    // The target is the earlier Q&A file and --yes allows replacing it, so an export that wrote
    // first and opened the database later would destroy it.
    result = Run({"export-xml", Path("deck"), Path("deck.txt"), "--yes"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err,
              "remnexa-cli: Cannot access the file because\nit is being used by another process!\n"
              "remnexa-cli: Error while exporting database!\nremnexa-cli: " +
                  Path("deck.rdb") + ": The file is being used by another process\n");
    result = Run({"import-qa", Path("deck.txt"), Path("deck"), "--yes"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err,
              "remnexa-cli: Cannot access the file because\nit is being used by another process!\n"
              "remnexa-cli: Error while importing database!\nremnexa-cli: " +
                  Path("deck.rdb") + ": The file is being used by another process\n");
    // Released before the last listing, because the program started by Items has to open the same
    // database.
    platform::CloseFile(holder);
    EXPECT_EQ(ReadBytes(Path("deck.txt")), exported);
    EXPECT_EQ(ReadBytes(Path("deck.rbi")), index);
    EXPECT_EQ(Items("deck"), before);
}

// A small disk fills up while a file is imported over a database: the old
// database is whole afterwards, and nothing of the new one is left.
TEST_F(ExchangeCliTest, AFullDiskDuringAnImportKeepsTheOldDatabase) {
    const std::string disk = Path("disk");
    const remnexa::testing::SmallDisk smallDisk(disk, "1m");
    if (!smallDisk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here";
    std::string small, big;
    // About 108 KB of text, which leaves room on the disk of 1 MiB. The second file comes to
    // 1,083,890 bytes, more than the 1,048,576 of the disk, so its import must run out of space.
    // Both text files lie outside the small disk.
    for (int i = 0; i < 500; ++i) small += "Q: old " + std::to_string(i) + "\nA: " + std::string(200, 'o') + "\n\n";
    for (int i = 0; i < 5000; ++i) big += "Q: new " + std::to_string(i) + "\nA: " + std::string(200, 'n') + "\n\n";
    WriteBytes(Path("small.txt"), small);
    WriteBytes(Path("big.txt"), big);
    MustRun({"import-qa", Path("small.txt"), disk + "/deck"});
    const auto before = SnapshotFolder(disk);
    const std::string items = Items("disk/deck");
    CliResult result = Run({"import-qa", Path("big.txt"), disk + "/deck", "--yes"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "remnexa-cli: Error while importing database!\nremnexa-cli: " + disk +
                              "/deck.rdb: No space left on device\n");
    // The snapshot covers the folder, not just the deck, so a partly written file left beside it
    // fails the test too.
    EXPECT_EQ(SnapshotFolder(disk), before);
    EXPECT_EQ(Items("disk/deck"), items);
    // Appending on the full disk keeps only whole items.
    result = Run({"import-qa", Path("big.txt"), disk + "/deck", "--append"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(Run({"check", disk + "/deck"}).code, 0);
    // Without the index the repair has only the element file to work from, so this shows that the
    // failed append left that file readable by itself.
    std::filesystem::remove(disk + "/deck.rbi");
    EXPECT_EQ(Run({"check", disk + "/deck", "--repair"}).code, 0);
    const std::string after = Items("disk/deck");
    // The old items must still come first and unchanged; whatever the append managed to store may
    // only follow them.
    EXPECT_EQ(after.substr(0, items.size()), items);
    // A listing line that ends in a tab and a line break belongs to an item whose question was
    // stored without its answer.
    EXPECT_EQ(after.find("\t\n"), std::string::npos) << "an item with an empty answer";
}

// Killed at any moment, an import over a database leaves the old database
// or the whole new one.
TEST_F(ExchangeCliTest, AKilledImportLeavesTheOldOrTheNewDatabase) {
    std::string small, big;
    for (int i = 0; i < 300; ++i) small += "Q: old " + std::to_string(i) + "\nA: o\n\n";
    for (int i = 0; i < 20000; ++i) big += "Q: new " + std::to_string(i) + "\nA: " + std::string(50, 'n') + "\n\n";
    WriteBytes(Path("small.txt"), small);
    WriteBytes(Path("big.txt"), big);
    MustRun({"import-qa", Path("small.txt"), Path("old")});
    MustRun({"import-qa", Path("big.txt"), Path("new")});
    // Both listings come from imports that were not disturbed. The killed ones are held against
    // them as a whole, so a mix of the two or a shortened database matches neither.
    const std::string oldItems = Items("old"), newItems = Items("new");
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Each round starts without the index of the round before. In the first round there is
        // none, and remove then just returns false.
        std::filesystem::remove(Path("deck.rbi"));
        MustRun({"import-qa", Path("small.txt"), Path("deck"), "--yes"});
        pid_t pid = StartCli({"import-qa", Path("big.txt"), Path("deck"), "--yes"}, folder.root);
        // The delay grows by 1.5 ms a round, from 2 ms in round 0 to 30.5 ms in round 19, so the
        // kills fall at different stages of the import.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + round * 1500));
        kill(pid, SIGKILL);
        WaitForCli(pid);
        // If the program could not open the database, the listing would be empty and would match
        // neither of the two.
        const std::string items = Items("deck");
        EXPECT_TRUE(items == oldItems || items == newItems) << items.size();
        // A new database has no index file until it is first opened: the check says so and passes.
        CliResult check = Run({"check", Path("deck")});
        EXPECT_EQ(check.code, 0) << check.out << check.err;
    }
    // The next import deletes what the killed ones left behind.
    MustRun({"import-qa", Path("small.txt"), Path("deck"), "--yes"});
    for (const auto& entry : std::filesystem::directory_iterator(folder.root))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

}  // namespace
}  // namespace remnexa::testing
