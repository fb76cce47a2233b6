// The import and export commands and drivers, with the recording screen.
#include "app/exchange_commands.h"
#include "app/open_commands.h"
#include "exchange/import_export.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "exchange/qa_text.h"
#include "platform/file.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"

namespace remnexa {
namespace {

using testing::Crlf;
using testing::Item;
using testing::MakeDatabase;
using testing::ReadBytes;
using testing::ReadDatabase;
using testing::RecordingScreen;
using testing::TempFolder;
using testing::TestItem;
using testing::WriteBytes;

// Makes items whose questions run q0 to q9 and then start again, since just the last digit of the
// position is used: in Numbered(100), items 5 and 15 are both "q5". A test with more than ten
// items must therefore tell them apart by position or ordinal, not by text.
std::vector<TestItem> Numbered(int count) {
    std::vector<TestItem> items;
    for (int i = 0; i < count; ++i) items.push_back(Item(u"q" + std::u16string(1, u'0' + i % 10), u"a"));
    return items;
}

// Leaves the database at `base` open, the state in which ImportCommand asks whether to append.
// OpenWithRebuild takes no path, so DatabasePath must be set first. The rebuild matters after
// MakeDatabase, which leaves no index file. A failed ASSERT here returns from this helper alone;
// the calling test goes on.
void OpenForAppend(const std::string& base) {
    DatabasePath = base;
    OpenWithRebuild();
    ASSERT_TRUE(Db.DatabaseOpen);
}

TEST(ImportCommand, ReadsTheChosenFileIntoADatabaseNamedAfterIt) {
    TempFolder folder;
    RecordingScreen screen;
    WriteBytes(folder.Path("words.dat"), "Q: one\r\nA: 1\r\n\r\nQ: two\r\nA: 2\r\n");
    // Same base name as the chosen file but another extension. An import that worked from the base
    // name and put its own extension on it would read this one and give one item instead of two.
    WriteBytes(folder.Path("words.txt"), "Q: wrong file\nA: x\n");
    screen.ScriptFile(folder.Path("words.dat"), "Open Q&A file...");
    ImportCommand(ExchangeFormat::QaText);
    // The whole list of dialogs is compared, so an additional message fails the test too.
    EXPECT_EQ(screen.Dialogs(), std::vector<std::string>{
        "message MainWindow Information: File has been imported into:\r\n" + folder.Path("words") + ".rdb"});
    EXPECT_FALSE(Db.DatabaseOpen);
    EXPECT_TRUE(screen.Saw("SetBusyStatus(Question: 2  -  Answer: 2)"));
    EXPECT_TRUE(screen.Saw("HideBusyBox()"));
    // Has to be checked before ReadDatabase, which rebuilds a missing index and closes the
    // database, and a close can write the index file.
    EXPECT_FALSE(platform::FileExists(folder.Path("words.rbi")));
    std::vector<TestItem> items = ReadDatabase(folder.Path("words"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].question, u"two");
    // Ordinals count from 0 in file order, so the second item has 1.
    EXPECT_EQ(items[1].header.Ordinal, 1);
    EXPECT_EQ(items[1].header.AFactor, NewItemAFactor);
    EXPECT_EQ(items[1].header.State, Pending);
}

// A file chosen already (dropped onto the window): the same questions, no file dialog.
TEST(ImportCommand, AChosenFileIsImportedWithoutTheFileDialog) {
    TempFolder folder;
    RecordingScreen screen;
    MakeDatabase(folder.Path("open"), Numbered(3));
    OpenForAppend(folder.Path("open"));
    WriteBytes(folder.Path("new.txt"), "Q: one\nA: 1\n");
    // Cleared after the setup so that the checks below look at the import alone.
    screen.Clear();
    // No to appending does not cancel the import: the file goes into a new database named after
    // it, and the open one keeps its three items.
    screen.ScriptYesNo(false, "Append to currently opened database?\r\n" + folder.Path("open") + ".rdb");
    ImportCommand(ExchangeFormat::QaText, folder.Path("new.txt"));
    EXPECT_EQ(screen.Count("choose file: "), 0);
    EXPECT_TRUE(
        screen.Saw("message MainWindow Information: File has been imported into:\r\n" + folder.Path("new") + ".rdb"))
        << screen.Log();
    EXPECT_EQ(ReadDatabase(folder.Path("new")).size(), 1u);
    EXPECT_EQ(ReadDatabase(folder.Path("open")).size(), 3u);
}

TEST(ImportCommand, AMissingFileLeavesTheOldDatabase) {
    TempFolder folder;
    RecordingScreen screen;
    MakeDatabase(folder.Path("words"), Numbered(3));
    screen.ScriptFile(folder.Path("words.dat"));
    // The user agrees to the overwrite, so the three old items survive only because the missing
    // source file stops the import from replacing them.
    screen.ScriptYesNo(true, "Overwrite old data files?\r\n" + folder.Path("words") + ".rdb");
    ImportCommand(ExchangeFormat::QaText);
    // The reason follows the message: the file and the system's text.
    EXPECT_TRUE(screen.Saw("message MainWindow Error: Error while importing database!\r\n" + folder.Path("words.dat") +
                           ": No such file or directory"))
        << screen.Log();
    EXPECT_FALSE(Db.DatabaseOpen);
    EXPECT_EQ(ReadDatabase(folder.Path("words")).size(), 3u);
}

TEST(ImportCommand, NoToOverwriteChangesNothing) {
    TempFolder folder;
    RecordingScreen screen;
    MakeDatabase(folder.Path("words"), Numbered(3));
    // The file holds one valid item, so an overwrite in spite of the No would show as a count of 1
    // instead of 3.
    WriteBytes(folder.Path("words.xml"), "<RemnexaElement><Content><Question>new</Question></Content></RemnexaElement>");
    screen.ScriptFile(folder.Path("words.xml"), "Open XML file...");
    screen.ScriptYesNo(false, "Overwrite old data files?\r\n" + folder.Path("words") + ".rdb");
    ImportCommand(ExchangeFormat::Xml);
    EXPECT_EQ(screen.Count("message "), 0);
    EXPECT_EQ(ReadDatabase(folder.Path("words")).size(), 3u);
}

TEST(ImportCommand, SkippedCountsAreReported) {
    TempFolder folder;
    RecordingScreen screen;
    // The count goes by unknown tag lines: X and Y make 2, although the file has a single
    // question.
    WriteBytes(folder.Path("tags.txt"), "Q: a\nX: odd\nY: odd\nA: b\n");
    screen.ScriptFile(folder.Path("tags.txt"));
    ImportCommand(ExchangeFormat::QaText);
    // A question of exactly 10000 characters is already skipped. The short item after it shows
    // that the import carries on past a skipped one.
    std::string xml = "<RemnexaElement><Content><Question>" + std::string(10000, 'x') +
                      "</Question></Content></RemnexaElement><RemnexaElement><Content><Question>ok</Question>"
                      "</Content></RemnexaElement>";
    WriteBytes(folder.Path("long.xml"), xml);
    screen.ScriptFile(folder.Path("long.xml"));
    ImportCommand(ExchangeFormat::Xml);
    // The screen is not cleared between the two imports, so both messages are in the list, in the
    // order of the runs.
    EXPECT_EQ(screen.Dialogs(), (std::vector<std::string>{
        "message MainWindow Warning: File has been imported into:\r\n" + folder.Path("tags") +
            ".rdb\r\n\r\n2 item(s) was skipped because the Q&A file has included unknown tags.",
        "message MainWindow Warning: File has been imported into:\r\n" + folder.Path("long") +
            ".rdb\r\n\r\n1 item(s) was skipped because the HTML text length exceeded 10000 characters."}));
    // Starts at one skipped although the import before it skipped two: the counts begin anew with
    // each import. The status is set after each item, first 0 passed and 1 skipped, then 1 and 1.
    EXPECT_TRUE(screen.Saw("SetBusyStatus(XML Passed: 0    Skipped: 1)"));
    EXPECT_TRUE(screen.Saw("SetBusyStatus(XML Passed: 1    Skipped: 1)"));
    EXPECT_EQ(ReadDatabase(folder.Path("long")).size(), 1u);
}

TEST(ImportCommand, AnEmptyFileGivesAnEmptyDatabase) {
    TempFolder folder;
    RecordingScreen screen;
    WriteBytes(folder.Path("empty.txt"), "");
    screen.ScriptFile(folder.Path("empty.txt"));
    ImportCommand(ExchangeFormat::QaText);
    EXPECT_TRUE(screen.Saw("message MainWindow Information: File has been imported into:\r\n" +
                           folder.Path("empty") + ".rdb"));
    // An import without items leaves an element file of zero bytes; no header is written to it.
    EXPECT_EQ(ReadBytes(folder.Path("empty.rdb")), "");
}

TEST(ImportCommand, AppendAddsItemsAfterTheEditedOne) {
    TempFolder folder;
    RecordingScreen screen;
    screen.failOnUnscripted = false;
    MakeDatabase(folder.Path("deck"), Numbered(100));
    OpenForAppend(folder.Path("deck"));
    // Taken before the import, because the two appended items must move it on by exactly two.
    uint16_t nextOrdinal = Db.Index.NextOrdinal;
    Db.CurrentItem = 5;
    ASSERT_TRUE(LoadElement(5));
    testing::SetTexts(u"edited", u"edited answer");
    // The edit exists only in memory and is marked unsaved. The import has to store it before it
    // closes the database, or item 5 would read back as "q5".
    Db.CurrentElement.ElementDirty = true;
    WriteBytes(folder.Path("more.txt"), "Q: new 1\nA: x\n\nQ: new 2\nA: y\n");
    screen.ScriptYesNo(true, "Append to currently opened database?\r\n" + folder.Path("deck") + ".rdb");
    screen.ScriptFile(folder.Path("more.txt"));
    ImportCommand(ExchangeFormat::QaText);
    EXPECT_TRUE(screen.Saw("message MainWindow Information: File has been imported into:\r\n" +
                           folder.Path("deck") + ".rdb"));
    EXPECT_FALSE(Db.DatabaseOpen);
    DatabasePath = folder.Path("deck");
    OpenWithRebuild();
    // The append ends with a saved index that matches the element file, so this open loads it as
    // it is.
    EXPECT_FALSE(IndexWasRebuilt);
    EXPECT_EQ(Db.Index.NextOrdinal, nextOrdinal + 2);
    // ReadDatabase opens and closes the database itself, so the one opened above is closed first.
    CloseDatabase();
    std::vector<TestItem> items = ReadDatabase(folder.Path("deck"));
    ASSERT_EQ(items.size(), 102u);
    EXPECT_EQ(items[5].question, u"edited");
    // The old items hold positions 0 to 99, so the new ones land at 100 and 101 with ordinals that
    // continue the row.
    EXPECT_EQ(items[100].question, u"new 1");
    EXPECT_EQ(items[100].header.Ordinal, 100);
    EXPECT_EQ(items[101].header.Ordinal, 101);
}

// The path each file dialog starts at, before the recording screen answers it.
std::vector<std::string> DialogStarts;
// The recording screen's own handler, kept so that NoteDialogStart can pass the request on. It is
// a global because the screen table holds plain function pointers, which cannot carry captured
// state.
bool (*AnswerFileDialog)(const FileDialogRequest&, std::string&) = nullptr;

// `path` goes both ways: it comes in as the place where the dialog starts and goes out as the
// chosen file. It must be noted before the call that may replace it.
bool NoteDialogStart(const FileDialogRequest& request, std::string& path) {
    DialogStarts.push_back(path);
    return AnswerFileDialog(request, path);
}

// A new import's dialog starts at the database; an append's at the file of
// the import before it, whichever kind that was.
TEST(ImportCommand, TheAppendDialogStartsAtTheLastImportedFile) {
    TempFolder folder;
    RecordingScreen screen;
    screen.failOnUnscripted = false;
    // InstallScreen returns the table it replaces, so installing an empty one is the way to get at
    // the current handlers. The changed copy must be installed before anything uses the screen
    // again.
    ScreenSeam table = InstallScreen(ScreenSeam{});
    AnswerFileDialog = table.ChooseFile;
    table.ChooseFile = NoteDialogStart;
    InstallScreen(table);
    DialogStarts.clear();
    WriteBytes(folder.Path("words.txt"), "Q: one\nA: 1\n");
    WriteBytes(folder.Path("more.txt"), "Q: two\nA: 2\n");
    // No database exists at this path; it only gives the first dialog a starting place that can be
    // recognised.
    DatabasePath = folder.Path("start");
    screen.ScriptFile(folder.Path("words.txt"));
    ImportCommand(ExchangeFormat::QaText);
    // An append, then one whose dialog is cancelled.
    const std::optional<std::string> appends[] = {folder.Path("more.txt"), std::nullopt};
    // The first round starts at words.txt, the file of the new import, and takes more.txt. The
    // second starts at more.txt and is cancelled, so the database ends with 1 + 1 = 2 items.
    for (const std::optional<std::string>& chosen : appends) {
        // Opened anew in each round, because an import closes the database when it is done and the
        // append question needs an open one.
        OpenForAppend(folder.Path("words"));
        screen.ScriptYesNo(true, "Append to currently opened database?\r\n" + folder.Path("words") + ".rdb");
        screen.ScriptFile(chosen);
        ImportCommand(ExchangeFormat::QaText);
    }
    CloseDatabase();
    EXPECT_EQ(DialogStarts, (std::vector<std::string>{folder.Path("start"), folder.Path("words.txt"),
                                                      folder.Path("more.txt")}));
    EXPECT_EQ(ReadDatabase(folder.Path("words")).size(), 2u);
}

// The database's files as they stood when the second item of an import had been read.
std::string CrashBase;
// Filled from inside the running import by SnapshotAtSecondItem; CrashBase must be set before that
// import starts.
std::string CrashElements, CrashIndex;

// Stands in for the screen's status handler, which the import calls as it reads. The copies come
// from the disk, so items still held in a write buffer are not in them, just as after a real
// crash.
void SnapshotAtSecondItem(const std::string& text) {
    if (text != "Question: 2  -  Answer: 2") return;
    CrashElements = ReadBytes(CrashBase + ".rdb");
    CrashIndex = ReadBytes(CrashBase + ".rbi");
}

// A crash in the middle of an append leaves an index that the next open rebuilds.
TEST(ImportDatabase, AnAppendCutShortLeavesAnIndexThatIsRebuilt) {
    TempFolder folder;
    RecordingScreen screen;
    MakeDatabase(folder.Path("deck"), Numbered(3));
    // MakeDatabase leaves no index, so the first open rebuilds it and the close saves it. The
    // second open then has to find it valid; otherwise a rebuild after the crash would prove
    // nothing about the append.
    OpenForAppend(folder.Path("deck"));
    CloseDatabase();
    OpenForAppend(folder.Path("deck"));
    ASSERT_FALSE(IndexWasRebuilt);
    ScreenSeam table = InstallScreen(ScreenSeam{});
    table.SetBusyStatus = SnapshotAtSecondItem;
    InstallScreen(table);
    CrashBase = folder.Path("deck");
    WriteBytes(folder.Path("more.txt"), "Q: new 1\nA: x\n\nQ: new 2\nA: y\n");
    ASSERT_TRUE(ImportDatabase(ExchangeFormat::QaText, true, folder.Path("more.txt")));
    // Catches a status text that never matched, which would leave the snapshot empty.
    ASSERT_FALSE(CrashElements.empty());

    // The snapshot gets a base name of its own, so the finished import in "deck" can still be
    // checked afterwards.
    WriteBytes(folder.Path("crash.rdb"), CrashElements);
    WriteBytes(folder.Path("crash.rbi"), CrashIndex);
    DatabasePath = folder.Path("crash");
    OpenWithRebuild();
    EXPECT_TRUE(IndexWasRebuilt);
    // The three old items must be there; how many of the new ones had reached the disk is left
    // open.
    EXPECT_GE(Db.Index.ItemCount, 3);
    CloseDatabase();
    // The import itself ran to its end after the snapshot: 3 old items and 2 new ones.
    EXPECT_EQ(ReadDatabase(folder.Path("deck")).size(), 5u);
}

// The element file stops growing part-way through an append (a full disk):
// the import fails, and every item the index keeps is whole and readable.
TEST(ImportDatabase, AFailedWriteKeepsWhatWasStoredReadable) {
    TempFolder folder;
    RecordingScreen screen;
    screen.failOnUnscripted = false;
    MakeDatabase(folder.Path("deck"), Numbered(3));
    OpenForAppend(folder.Path("deck"));
    CloseDatabase();
    std::string file;
    // The texts come to about 338000 characters, far more than the 150000 bytes of growth allowed
    // below, so the limit is met in the middle of the append.
    for (int i = 0; i < 3000; ++i) file += "Q: question " + std::to_string(i) + "\nA: " + std::string(100, 'a') + "\n\n";
    WriteBytes(folder.Path("more.txt"), file);
    uint64_t limit = ReadBytes(folder.Path("deck.rdb")).size() + 150000;

    // The size limit holds for a whole process and cannot easily be raised again, so a child takes
    // it and the parent stays free to check the files.
    pid_t child = fork();
    if (child == 0) {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // turns into a failed write that the import can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        DatabasePath = folder.Path("deck");
        OpenWithRebuild();
        // Exit code 0 means that the database opened and the import then failed. _exit runs no
        // destructors, so the child does not remove the temporary folder that the parent still
        // needs.
        _exit(Db.DatabaseOpen && !ImportDatabase(ExchangeFormat::QaText, true, folder.Path("more.txt")) ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    // A child ended by a signal fails here as well, not just one with the wrong exit code.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the import did not fail as it should";

    DatabasePath = folder.Path("deck");
    OpenWithRebuild();
    // The failed import still saved an index that fits what was stored.
    EXPECT_FALSE(IndexWasRebuilt);
    uint16_t count = Db.Index.ItemCount;
    EXPECT_GT(count, 3);
    EXPECT_LT(count, 3003);
    // The first three items are the old ones, so item i holds question i - 3: item 3 is "question
    // 0". Any gap, swap or half-written text among the stored items shows here.
    for (uint16_t i = 3; i < count; ++i) {
        ASSERT_TRUE(LoadElement(static_cast<int16_t>(i))) << i;
        EXPECT_EQ(std::u16string(QuestionText()), u"question " + platform::Utf8ToUtf16(std::to_string(i - 3)));
    }
    CloseDatabase();
}

TEST(ImportDatabase, StopsAtTheItemCapacity) {
    TempFolder folder;
    RecordingScreen screen;
    std::string file;
    // Five items more than fit. The import called directly still returns true, and the surplus at
    // the end of the file is dropped.
    for (int i = 0; i < Capacity + 5; ++i) file += "Q: " + std::to_string(i) + "\nA: a\n\n";
    WriteBytes(folder.Path("many.txt"), file);
    DatabasePath = folder.Path("many");
    ASSERT_TRUE(ImportDatabase(ExchangeFormat::QaText, false, folder.Path("many.txt")));
    std::vector<TestItem> items = ReadDatabase(folder.Path("many"));
    ASSERT_EQ(items.size(), size_t(Capacity));
    // The questions count from 0, so the last of 30000 items is 29999.
    EXPECT_EQ(items.back().question, u"29999");
}

TEST(ExportCommand, ChoosesTheDatabaseAndTheFileAndReports) {
    TempFolder folder;
    RecordingScreen screen;
    MakeDatabase(folder.Path("deck"), {Item(u"capital of France?", u"Paris"), Item(u"first line\r\nsecond line", u"answer"),
                                        Item(u"third", u"")});
    // Two file dialogs follow each other, first for the database and then for the output, and the
    // answers are scripted in that order.
    screen.ScriptFile(folder.Path("deck.rdb"), "Open database...");
    screen.ScriptFile(folder.Path("out.txt"), "Save Q&A file...");
    screen.ScriptExportRange(1, 2);
    ExportCommand(ExchangeFormat::QaText);
    // The range dialog is given the item count and a proposed range from 1 to the last item;
    // positions shown to the user count from 1.
    EXPECT_TRUE(screen.Saw("export range: 3 1 3"));
    EXPECT_TRUE(screen.Saw("message MainWindow Information: Database has been exported into:\r\n" +
                           folder.Path("out.txt")));
    EXPECT_FALSE(Db.DatabaseOpen);
    // A text of several lines repeats its tag on each of them. The third item lies outside the
    // range 1 to 2 and is missing.
    EXPECT_EQ(ReadBytes(folder.Path("out.txt")),
              Crlf("Q: capital of France?\nA: Paris\n\nQ: first line\nQ: second line\nA: answer\n\n"));
}

TEST(ExportDatabase, Ranges) {
    struct RangeCase { uint16_t from, to; std::string file; };
    // Both ends count from 1 and are included, so q0 is item 1. An end past the last item is cut
    // back: 2 to 9 gives items 2 and 3, which are q1 and q2. A start of 0 or a start after the end
    // exports nothing, yet still succeeds.
    const RangeCase cases[] = {
        {2, 9, "Q: q1\nA: a\n\nQ: q2\nA: a\n\n"},
        {0, 3, ""},
        {3, 2, ""},
        {3, 3, "Q: q2\nA: a\n\n"},
    };
    TempFolder folder;
    RecordingScreen screen;
    MakeDatabase(folder.Path("deck"), Numbered(3));
    for (const RangeCase& c : cases) {
        screen.ScriptExportRange(c.from, c.to);
        DatabasePath = folder.Path("deck");
        EXPECT_TRUE(ExportDatabase(ExchangeFormat::QaText, folder.Path("out.txt")));
        // All rounds write to the same file, so the empty results also show that the text of the
        // round before is gone.
        EXPECT_EQ(ReadBytes(folder.Path("out.txt")), Crlf(c.file)) << c.from << ".." << c.to;
    }
}

TEST(ExportDatabase, RefusesToWriteOverItsOwnDatabase) {
    TempFolder folder;
    RecordingScreen screen;
    MakeDatabase(folder.Path("deck"), Numbered(3));
    // DatabasePath has no extension, so the target has to be compared with both files of the
    // database, not with the path itself.
    for (const char* target : {"deck.rdb", "deck.rbi"}) {
        DatabasePath = folder.Path("deck");
        EXPECT_FALSE(ExportDatabase(ExchangeFormat::Xml, folder.Path(target))) << target;
        EXPECT_EQ(ReadDatabase(folder.Path("deck")).size(), 3u);
    }
}

// A damaged element record is left out; the other items are written and the
// export reports the failure.
TEST(ExportDatabase, ADamagedItemIsLeftOutAndReported) {
    TempFolder folder;
    RecordingScreen screen;
    screen.failOnUnscripted = false;
    MakeDatabase(folder.Path("deck"), Numbered(3));
    OpenForAppend(folder.Path("deck"));  // saves a valid index at the close
    CloseDatabase();
    std::string index = ReadBytes(folder.Path("deck.rbi"));
    // Makes sure that the header and two records are there before the second one is decoded from
    // the raw bytes.
    ASSERT_GE(index.size(), size_t(IndexHeaderSize + 2 * ItemRecordSize));
    // The index is a header followed by records of fixed size in table order, so the second item's
    // record begins one record after the header. Its Offset tells where the element lies in the
    // .rdb file.
    ItemRecord second = DecodeItemRecord(reinterpret_cast<const uint8_t*>(index.data()) + IndexHeaderSize + ItemRecordSize);
    std::string elements = ReadBytes(folder.Path("deck.rdb"));
    ASSERT_LT(second.Offset + 4, elements.size());
    // One byte is changed in place, so the file size and the offsets of the other items stay as
    // they were.
    elements[second.Offset + 1] = '\x7f';  // QuestionLength far beyond any text
    WriteBytes(folder.Path("deck.rdb"), elements);

    DatabasePath = folder.Path("deck");
    EXPECT_FALSE(ExportDatabase(ExchangeFormat::QaText, folder.Path("deck.txt")));
    EXPECT_EQ(ExchangeReport.UnreadableCount, 1);
    EXPECT_EQ(ReadBytes(folder.Path("deck.txt")), Crlf("Q: q0\nA: a\n\nQ: q2\nA: a\n\n"));
    EXPECT_FALSE(ExportDatabase(ExchangeFormat::Xml, folder.Path("deck.xml")));
    // Still 1 after a second export: the report is started afresh each time and does not add up.
    EXPECT_EQ(ExchangeReport.UnreadableCount, 1);
    // The closing tag shows that the XML file is finished properly although an item is missing.
    EXPECT_NE(ReadBytes(folder.Path("deck.xml")).find("</RemnexaCollection>"), std::string::npos);
}

TEST(ExportDatabase, AMissingDatabaseFailsAndCreatesNothing) {
    TempFolder folder;
    RecordingScreen screen;
    DatabasePath = folder.Path("nothing");
    EXPECT_FALSE(ExportDatabase(ExchangeFormat::Xml, folder.Path("nothing.xml")));
    // Neither side may leave a trace: opening must not create an empty database, and the output
    // file must not be made before the database is known to open.
    EXPECT_FALSE(platform::FileExists(folder.Path("nothing.rdb")));
    EXPECT_FALSE(platform::FileExists(folder.Path("nothing.xml")));
}

TEST(ExportDatabase, AnEmptyDatabaseGivesAnEmptyQaFile) {
    TempFolder folder;
    RecordingScreen screen;
    MakeDatabase(folder.Path("empty"), {});
    // With no items the range runs from 1 to 0, which is empty and not an error.
    screen.ScriptExportRange(1, 0);
    DatabasePath = folder.Path("empty");
    EXPECT_TRUE(ExportDatabase(ExchangeFormat::QaText, folder.Path("empty.txt")));
    EXPECT_EQ(ReadBytes(folder.Path("empty.txt")), "");
}

// Any bytes as a Q&A file: the import ends, and the items it stored read back.
TEST(ImportDatabase, ArbitraryQaBytes) {
    TempFolder folder;
    RecordingScreen screen;
    // A fixed start value gives the same bytes in every run, so a failure can be repeated.
    uint32_t state = 12345;
    for (int round = 0; round < 20; ++round) {
        std::string bytes;
        for (int i = 0; i < 20000; ++i) {
            state = state * 1103515245u + 12345u;
            // \xff can never occur in UTF-8, and \xc3 needs a continuation byte that none of the
            // choices provides. The NUL is a choice of its own, as the array has no terminator, so
            // sizeof gives 10.
            const char choices[] = {'Q', 'A', ':', ' ', '\n', '\r', 'x', '\xff', '\xc3', '\0'};
            // The upper bits are taken because the low bits of such a generator repeat after a
            // short cycle.
            bytes += choices[(state >> 16) % sizeof choices];
        }
        WriteBytes(folder.Path("junk.txt"), bytes);
        DatabasePath = folder.Path("junk");
        // A line break followed by "Q:" comes up about once in 1000 positions, so some 20 times in
        // 20000 bytes; there is in practice always an item to read.
        EXPECT_TRUE(ImportDatabase(ExchangeFormat::QaText, false, folder.Path("junk.txt")));
        // The result is not used: ReadDatabase itself checks that the database opens and that each
        // item loads.
        ReadDatabase(folder.Path("junk"));
    }
}

}  // namespace
}  // namespace remnexa
