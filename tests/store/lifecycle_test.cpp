// Opening, creating, closing and resetting databases through real files.
#include "app/database_commands.h"
#include "app/file_errors.h"
#include "app/open_commands.h"
#include "store/lifecycle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/file.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/recent_files.h"
#include "store/settings_file.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace remnexa {
namespace {

using testing::ReadBytes;
using testing::RecordingScreen;
using testing::TempFolder;

// The logged line carries the dialog's owner before its title. OpenWithRebuild's failures show up
// with None and CreateDatabase's with MainWindow, so comparing the full string also checks which
// window the message belongs to.
const char* const SharingMessage =
    "message None Information: Cannot access the file because\nit is being used by another process!";
const char* const OpenErrorMessage = "message None Error: Error while opening database!";

// The buffer needs room for text.size() + 1 units, and nothing here checks that.
// std::u16string::copy writes no terminator, so it is added by hand; an empty text writes just the
// terminator and so clears the buffer.
void SetText(char16_t* buffer, const std::u16string& text) {
    text.copy(buffer, text.size());
    buffer[text.size()] = u'\0';
}

// Appends an item with the given texts and learning data and stores it.
void AddStoredItem(const std::u16string& question, const std::u16string& answer, uint8_t state = Pending,
                   uint16_t interval = 0, uint16_t lastRepetition = 0) {
    // The item count before its increment is the index of the new item: with two items present the
    // new one becomes 2, and the count is raised to 3 before StoreElement runs.
    Db.CurrentItem = Db.Index.ItemCount;
    FlushElement();
    SetText(QuestionText(), question);
    SetText(AnswerText(), answer);
    // These values differ from the 2500, 0 and 0 that a reset leaves, so a test can tell a reset
    // element from an untouched one. The deferred sync test also relies on the 4 repetitions.
    ElementHeader header;
    header.AFactor = 1800;
    header.Repetitions = 4;
    header.Lapses = 2;
    header.State = state;
    // The counter is read, then advanced, so the first three items of a new database get ordinals
    // 0, 1 and 2. The reset test compares against exactly these.
    header.Ordinal = Db.Index.NextOrdinal++;
    Db.CurrentElement.Header = header;
    ItemRecord record;
    record.Offset = NeverStored;
    record.State = state;
    record.Interval = interval;
    record.LastRepetition = lastRepetition;
    Db.ItemTable[Db.CurrentItem] = record;
    ++Db.Index.ItemCount;
    // A failing ASSERT leaves this helper, not the test that called it; the test is marked as
    // failed but runs on. ASSERT also requires the helper to return void.
    ASSERT_TRUE(StoreElement(static_cast<int16_t>(Db.CurrentItem)));
}

// The path reaches OpenWithRebuild through the global DatabasePath, with or without the extension.
// Nothing is returned, so callers read the outcome from Db.DatabaseOpen.
void OpenPath(const std::string& path) {
    DatabasePath = path;
    OpenWithRebuild();
}

// The code under test works on globals such as Db, DatabasePath and RecentFiles, which outlive a
// single test. Each test therefore starts with the database dropped and the recent list emptied,
// or its result would depend on the tests run before it.
struct LifecycleTest : ::testing::Test {
    void SetUp() override {
        testing::DropDatabase();
        for (std::string& entry : RecentFiles) entry.clear();
    }
    void TearDown() override {
        // This also runs after tests whose open was refused, so the close has to cope with no
        // database being open. The test's own RecordingScreen is already destroyed here, and
        // dialogs from this close are not in its log.
        CloseDatabase();
        testing::DropDatabase();
    }
    // As a member, the folder is destroyed after TearDown, so the files are still in place when
    // the close writes to them.
    TempFolder folder;
};

// A dot starts an extension only if it follows the last slash or backslash and is not the first
// character of that component. So "/data/v1.2/words" and ".rdb" stay whole, while
// "/data/deck.v2.rdb" loses just ".rdb" and gives the name "deck.v2".
TEST(CutDatabaseExtensionTest, CutsOnlyAnExtensionOfTheLastComponent) {
    struct Case { const char* path; const char* base; const char* name; };
    const Case cases[] = {
        {"/My Documents/words.rdb", "/My Documents/words", "words"},
        {"/words.rdb", "/words", "words"},
        {"\\My Documents\\words.rdb", "\\My Documents\\words", "words"},
        {".rdb", ".rdb", ".rdb"},
        {"/home/u/.hidden", "/home/u/.hidden", ".hidden"},
        {"/data/v1.2/words", "/data/v1.2/words", "words"},
        {"C:\\x.y\\words", "C:\\x.y\\words", "words"},
        {"/data/deck.v2.rdb", "/data/deck.v2", "deck.v2"},
        {"plain", "plain", "plain"},
    };
    for (const Case& c : cases) {
        DatabasePath = c.path;
        CutDatabaseExtension();
        EXPECT_EQ(DatabasePath, c.base) << c.path;
        EXPECT_EQ(DatabaseName, c.name) << c.path;
    }
}

TEST_F(LifecycleTest, OpeningAPathWithoutFilesCreatesAnEmptyDatabase) {
    RecordingScreen screen;
    std::string base = folder.Path("words");
    OpenPath(base + ".rdb");
    ASSERT_TRUE(Db.DatabaseOpen);
    // The path was passed with ".rdb", yet DatabasePath and the recent list hold the base path.
    // The other file names are formed by appending to it.
    EXPECT_EQ(DatabasePath, base);
    EXPECT_EQ(DatabaseName, "words");
    EXPECT_EQ(Db.Index.ItemCount, 0);
    EXPECT_TRUE(IndexWasRebuilt);
    EXPECT_EQ(RecentFiles[0], base);
    EXPECT_TRUE(screen.Dialogs().empty()) << screen.Log();
    EXPECT_TRUE(screen.Saw("ApplyRatio(true)")) << screen.Log();
    EXPECT_EQ(ReadBytes(base + ".rdb"), "");
    CloseDatabase();
    // The index is read after the close because the close saves it. With no items its table is
    // empty, which leaves 12 bytes.
    EXPECT_EQ(ReadBytes(base + ".rbi").size(), 12u);
    EXPECT_TRUE(platform::FileExists(base + ".cfg"));

    // The base path reaches the same files as the path with the extension did, and the index saved
    // by the close is accepted without a rebuild.
    OpenPath(base);
    EXPECT_TRUE(Db.DatabaseOpen);
    EXPECT_FALSE(IndexWasRebuilt);
}

TEST_F(LifecycleTest, ItemsSurviveCloseAndAKillBeforeClose) {
    RecordingScreen screen;
    std::string base = folder.Path("deck");
    OpenPath(base);
    AddStoredItem(u"one", u"eins");
    AddStoredItem(u"two", u"zwei");
    CloseDatabase();
    OpenPath(base);
    EXPECT_FALSE(IndexWasRebuilt);
    AddStoredItem(u"three", u"drei");
    // DropDatabase lets go of the files without saving the index, unlike CloseDatabase. The third
    // item can therefore come back only from the element file.
    testing::DropDatabase();  // killed: the index on disk still counts two items

    OpenPath(base);
    ASSERT_EQ(Db.Index.ItemCount, 3);
    const char16_t* expected[] = {u"one", u"two", u"three"};
    for (int i = 0; i < 3; ++i) {
        Db.CurrentItem = static_cast<uint16_t>(i);
        // Each load replaces the shared CurrentElement, so its text has to be compared before the
        // next item is loaded.
        ASSERT_TRUE(LoadElement(static_cast<int16_t>(i)));
        EXPECT_EQ(std::u16string(QuestionText()), expected[i]);
    }
}

TEST_F(LifecycleTest, CreateOverAnExistingDatabaseAsksAndKeepsTheSettingsFile) {
    std::string base = folder.Path("deck");
    {
        RecordingScreen screen;
        OpenPath(base);
        AddStoredItem(u"q", u"a");
        SetText(QuestionFont.Face, u"Courier New");
        Ratio = 3;
        // The font and the ratio were set directly in the globals, so the flag is raised by hand
        // to have the close write them to the settings file.
        SettingsDirty = true;
        CloseDatabase();
    }
    std::string elementBytes = ReadBytes(base + ".rdb");
    {
        RecordingScreen screen;
        // The expected prompt names the element file with its extension. After No, the database
        // must stay closed and the element file must keep the bytes read above.
        screen.ScriptYesNo(false, "Overwrite old data files?\r\n" + base + ".rdb");
        DatabasePath = base + ".rdb";
        CreateDatabase();
        EXPECT_FALSE(Db.DatabaseOpen);
        EXPECT_EQ(ReadBytes(base + ".rdb"), elementBytes);
    }
    // Overwriting the value in memory makes the final check meaningful: a ratio of 3 can then come
    // only from the settings file that survived the creation.
    Ratio = 0;
    RecordingScreen screen;
    screen.ScriptYesNo(true, "Overwrite old data files?\r\n" + base + ".rdb");
    DatabasePath = base + ".rdb";
    CreateDatabase();
    ASSERT_TRUE(Db.DatabaseOpen);
    EXPECT_EQ(Db.Index.ItemCount, 0);
    EXPECT_EQ(ReadBytes(base + ".rdb"), "");
    EXPECT_EQ(platform::Utf16ToUtf8(QuestionFont.Face), "Courier New");
    EXPECT_EQ(Ratio, 3);
}

TEST_F(LifecycleTest, ResetMakesEveryItemNewAndSurvivesAKill) {
    RecordingScreen screen;
    std::string base = folder.Path("deck");
    OpenPath(base);
    AddStoredItem(u"q0", u"a0", Memorized, 12, 9000);
    AddStoredItem(u"q1", u"a1", Dismissed, 3, 9100);
    AddStoredItem(u"q2", u"a2", Drill, 1, 9200);
    // AddStoredItem leaves the learning day and the counts alone, so they are set here. Nonzero
    // values let the test see both that No changes nothing and that Yes clears them.
    Db.Index.FirstLearningDay = 8000;
    Db.MemorizedCount = 2;
    Db.DrillCount = 1;
    Db.DismissedCount = 1;
    // Adding the items left q2 in the buffers. Making item 1 current means that finding "q1" after
    // the reset proves a reload rather than leftover text.
    Db.CurrentItem = 1;

    screen.ScriptYesNo(false, "Reset database?");
    ResetCommand();
    EXPECT_EQ(Db.ItemTable[0].State, Memorized);
    EXPECT_EQ(Db.MemorizedCount, 2);

    screen.ScriptYesNo(true, "Reset database?");
    ResetCommand();
    EXPECT_EQ(Db.MemorizedCount + Db.DrillCount + Db.DismissedCount + Db.ToRepeatCount, 0);
    EXPECT_EQ(Db.Index.FirstLearningDay, 0);
    EXPECT_EQ(std::u16string(QuestionText()), u"q1");  // the current item is loaded again
    testing::DropDatabase();  // killed before the index was saved

    OpenPath(base);
    ASSERT_EQ(Db.Index.ItemCount, 3);
    for (int i = 0; i < 3; ++i) {
        Db.CurrentItem = static_cast<uint16_t>(i);
        ASSERT_TRUE(LoadElement(static_cast<int16_t>(i)));
        const ElementHeader& header = Db.CurrentElement.Header;
        // The state and the interval are checked in the index record and the learning data in the
        // element header, since a reset has to change both. Item 0 went in with interval 12 and
        // day 9000 and must come back with 0 for each.
        EXPECT_EQ(Db.ItemTable[i].State, Pending) << i;
        EXPECT_EQ(Db.ItemTable[i].Interval, 0) << i;
        EXPECT_EQ(Db.ItemTable[i].LastRepetition, 0) << i;
        EXPECT_EQ(header.AFactor, 2500) << i;
        EXPECT_EQ(header.Repetitions, 0) << i;
        EXPECT_EQ(header.Lapses, 0) << i;
        EXPECT_EQ(header.Ordinal, i);
        EXPECT_EQ(std::u16string(QuestionText()), u"q" + std::u16string(1, u'0' + i));
    }
}

TEST_F(LifecycleTest, ResetStoresNoElementThatCannotBeLoaded) {
    RecordingScreen screen;
    std::string base = folder.Path("deck");
    OpenPath(base);
    AddStoredItem(u"first", u"one");
    // An item whose record cannot be read: the CurrentElement keeps the texts
    // of the item before it, which must not be stored as this item's.
    uint64_t before = ReadBytes(base + ".rdb").size();
    ItemRecord damaged;
    // An offset 100 bytes past the end of the file points at no data, so loading this item has to
    // fail.
    damaged.Offset = static_cast<uint32_t>(before + 100);
    damaged.State = Memorized;
    Db.ItemTable[1] = damaged;
    Db.Index.ItemCount = 2;

    screen.ScriptYesNo(true, "Reset database?");
    ResetCommand();
    // An unchanged size shows that nothing was appended for item 1, and that item 0 was rewritten
    // in its old place.
    EXPECT_EQ(ReadBytes(base + ".rdb").size(), before);
    EXPECT_EQ(Db.ItemTable[1].Offset, damaged.Offset);
    // Its index record keeps its learning data too, beside the element's, and
    // the user hears that the reset did not reach it.
    EXPECT_NE(Db.ItemTable[1].State, Pending);
    EXPECT_TRUE(screen.Saw("message MainWindow Error: Error while storing the item!")) << screen.Log();
    EXPECT_EQ(Db.ItemTable[0].State, Pending);
}

TEST_F(LifecycleTest, ADatabaseInUseElsewhereIsNeitherOpenedNorChanged) {
    std::string base = folder.Path("deck");
    {
        RecordingScreen screen;
        OpenPath(base);
        AddStoredItem(u"q", u"a");
        CloseDatabase();
    }
    std::string elementBytes = ReadBytes(base + ".rdb");
    std::string indexBytes = ReadBytes(base + ".rbi");
    platform::File holder;
    // The held index file stands for another program using the database. The element file is left
    // free, so the refusal comes from the index alone.
    ASSERT_TRUE(platform::OpenFile(holder, base + ".rbi", platform::OpenMode::OpenAlways));

    RecordingScreen screen;
    OpenPath(base);
    EXPECT_FALSE(Db.DatabaseOpen);
    // The whole list is compared: first the cause from the file error, then the general failure,
    // and no further dialog.
    EXPECT_EQ(screen.Dialogs(), (std::vector<std::string>{SharingMessage, OpenErrorMessage}));

    // Creating over it with Yes deletes nothing either.
    screen.Clear();
    screen.ScriptYesNo(true);
    DatabasePath = base;
    CreateDatabase();
    EXPECT_FALSE(Db.DatabaseOpen);
    EXPECT_TRUE(screen.Saw(SharingMessage)) << screen.Log();
    EXPECT_TRUE(screen.Saw("message MainWindow Error: Error while opening database!")) << screen.Log();
    platform::CloseFile(holder);
    EXPECT_EQ(ReadBytes(base + ".rdb"), elementBytes);
    EXPECT_EQ(ReadBytes(base + ".rbi"), indexBytes);
}

TEST_F(LifecycleTest, APathTooLongForTheBuffersIsRefused) {
    // A name of 128 characters is one more than fits. The second path ends in a component of 250
    // characters. Both must be refused before a file is created or the recent list changes.
    const std::string longName(128, 'n');
    const std::string longFolder(250, 'f');
    for (const std::string& base : {folder.Path(longName), folder.root + "/" + longFolder}) {
        RecordingScreen screen;
        OpenPath(base);
        EXPECT_FALSE(Db.DatabaseOpen);
        EXPECT_EQ(screen.Dialogs(), std::vector<std::string>{"message None Error: Path is too long!"});
        EXPECT_FALSE(platform::FileExists(base + ".rdb"));
        EXPECT_EQ(RecentFiles[0], "");
    }
    // 127 characters still fit.
    RecordingScreen screen;
    OpenPath(folder.Path(std::string(127, 'n')));
    EXPECT_TRUE(Db.DatabaseOpen);
}

TEST_F(LifecycleTest, RecentEntriesAreOpenedAsTheBasePathsTheyAre) {
    RecordingScreen screen;
    std::string base = folder.Path("deck.v2");
    // A recent entry is already a base path, so OpenRecent must not cut it again. Cutting
    // "deck.v2" would give "deck" and open or create a different database.
    OpenRecent(base);
    ASSERT_TRUE(Db.DatabaseOpen);
    EXPECT_EQ(DatabasePath, base);
    EXPECT_EQ(DatabaseName, "deck.v2");
    EXPECT_TRUE(platform::FileExists(base + ".rdb"));
    EXPECT_FALSE(platform::FileExists(folder.Path("deck.rdb")));
}

TEST(ReportFileErrorTest, NamesOnlySharingAndAccessErrors) {
    struct Case { uint32_t code; std::vector<std::string> dialogs; };
    const Case cases[] = {
        {platform::ErrorSharingViolation, {SharingMessage}},
        {platform::ErrorAccessDenied,
         {"message None Information: Access denied! Probably file has\nread-only attribute set."}},
        {platform::ErrorFileNotFound, {}},
        {platform::ErrorNone, {}},
    };
    for (const Case& c : cases) {
        RecordingScreen screen;
        // ReportFileError takes no argument and works from the last error, so the code is set
        // directly before the call. Codes other than the two named ones must produce no dialog.
        platform::SetLastError(c.code);
        ReportFileError();
        EXPECT_EQ(screen.Dialogs(), c.dialogs) << c.code;
    }
}

TEST_F(LifecycleTest, AnOpenForImportWritesNoIndexAndTheNextOpenRebuilds) {
    RecordingScreen screen;
    std::string base = folder.Path("deck");
    OpenPath(base);
    AddStoredItem(u"q", u"a");
    CloseDatabase();
    // The close above left a valid index, and opening for import removes it. As the import's own
    // close writes none, the next normal open has to rebuild from the element file and cannot
    // trust an outdated table.
    ASSERT_TRUE(OpenDatabase(base, DatabaseOpenMode::ForImport));
    EXPECT_FALSE(platform::FileExists(base + ".rbi"));
    EXPECT_FALSE(Db.IndexFile.IsOpen());
    CloseDatabase();
    EXPECT_FALSE(platform::FileExists(base + ".rbi"));
    OpenPath(base);
    EXPECT_TRUE(IndexWasRebuilt);
    EXPECT_EQ(Db.Index.ItemCount, 1);
}

TEST_F(LifecycleTest, DeletingADatabaseKeepsItsSettingsFile) {
    RecordingScreen screen;
    std::string base = folder.Path("deck");
    OpenPath(base);
    CloseDatabase();
    ASSERT_TRUE(platform::FileExists(base + ".cfg"));
    DeleteDatabaseFiles(base);
    EXPECT_FALSE(platform::FileExists(base + ".rdb"));
    EXPECT_FALSE(platform::FileExists(base + ".rbi"));
    EXPECT_TRUE(platform::FileExists(base + ".cfg"));
}

}  // namespace
}  // namespace remnexa

namespace remnexa {
namespace {

// The index file opens but the element file does not (held by another
// program, not a regular file): nothing of the database open before is
// saved into this one's index, and no index file is left where none was.
TEST_F(LifecycleTest, ARefusedOpenWritesNothing) {
    std::string a = folder.Path("a"), b = folder.Path("b"), c = folder.Path("c");
    {
        RecordingScreen screen;
        OpenPath(b);
        AddStoredItem(u"b", u"only");
        CloseDatabase();
    }
    const std::string bIndex = ReadBytes(b + ".rbi");
    RecordingScreen screen;
    OpenPath(a);
    // Database b holds one item and this one 50, so a table saved into the wrong index would show
    // up in the byte comparison.
    for (int i = 0; i < 50; ++i) AddStoredItem(u"q", u"a");
    platform::File holder;
    ASSERT_TRUE(platform::OpenFile(holder, b + ".rdb", platform::OpenMode::OpenAlways));
    OpenPath(b);
    EXPECT_FALSE(Db.DatabaseOpen);
    platform::CloseFile(holder);
    EXPECT_EQ(ReadBytes(b + ".rbi"), bIndex);

    // A directory under the element file's name makes that open fail although no program holds it,
    // and c has no index beforehand that could be mistaken for a leftover.
    std::filesystem::create_directory(c + ".rdb");
    OpenPath(c);
    EXPECT_FALSE(Db.DatabaseOpen);
    EXPECT_FALSE(std::filesystem::exists(c + ".rbi"));
}

// Another file moved over the open database, or its folder removed: stores
// and the close refuse and say so instead of writing into files nobody reads.
TEST_F(LifecycleTest, FilesReplacedWhileOpenAreNoticedBeforeTheNextWrite) {
    for (bool removeFolder : {false, true}) {
        SCOPED_TRACE(removeFolder);
        const std::string dir = folder.Path(removeFolder ? "gone" : "kept");
        std::filesystem::create_directory(dir);
        const std::string base = dir + "/deck", other = folder.Path("other");
        RecordingScreen screen;
        OpenPath(other);
        AddStoredItem(u"other", u"item");
        CloseDatabase();
        // The index is read again in each round, because "other" is reused and has gained another
        // item by the second one.
        const std::string otherIndex = ReadBytes(other + ".rbi");
        OpenPath(base);
        AddStoredItem(u"q", u"a");
        if (removeFolder) {
            std::filesystem::remove_all(dir);
        } else {
            // Renaming a finished copy puts a different file under the name while the open handle
            // stays on the old one. Copying straight over the index would change the open file
            // itself instead of replacing it.
            std::filesystem::copy_file(other + ".rbi", base + ".rbi.new");
            std::filesystem::rename(base + ".rbi.new", base + ".rbi");
        }
        Db.CurrentItem = 0;
        Db.CurrentElement.ElementDirty = true;
        EXPECT_FALSE(StoreElement(0));
        screen.Clear();
        CloseDatabase();
        EXPECT_NE(screen.Log().find("removed or replaced"), std::string::npos) << screen.Log();
        if (!removeFolder) {
            EXPECT_EQ(ReadBytes(base + ".rbi"), otherIndex);
        }
    }
}

// A file of gigabytes of zeros (sparse, or written out) between two records
// opens at once, keeps both records and says what it skipped.
TEST_F(LifecycleTest, ZeroFilledStretchesAreSkippedAndReported) {
    const std::string base = folder.Path("zeros");
    {
        RecordingScreen screen;
        OpenPath(base);
        AddStoredItem(u"first", u"1");
        CloseDatabase();
    }
    const std::string record = ReadBytes(base + ".rdb");
    // The first gap is 3 GiB left as a hole by seeking past the end; the second is 40 MiB of zeros
    // really written. With the second, the seek below lands exactly at the end of the file.
    const struct { uint64_t gap; bool written; } cases[] = {{uint64_t(3) << 30, false}, {uint64_t(40) << 20, true}};
    for (const auto& [gap, written] : cases) {
        SCOPED_TRACE(gap);
        testing::WriteBytes(base + ".rdb", record + (written ? std::string(gap, '\0') : std::string()));
        platform::File element;
        ASSERT_TRUE(platform::OpenFile(element, base + ".rdb", platform::OpenMode::OpenExisting));
        ASSERT_TRUE(platform::SeekFile(element, record.size() + gap));
        ASSERT_EQ(platform::WriteFile(element, record.data(), record.size()), int64_t(record.size()));
        platform::CloseFile(element);
        // Without the index the open has to scan the element file. The saved one would be of no
        // use here, as the second record was added behind its back.
        std::filesystem::remove(base + ".rbi");
        RecordingScreen screen;
        OpenPath(base);
        EXPECT_EQ(Db.Index.ItemCount, 2);
        EXPECT_NE(screen.Log().find("MB of zero bytes that belong to no item"), std::string::npos) << screen.Log();
        CloseDatabase();
    }
}

// The close waits for the sync of the window's last grade and tells the user
// when it failed, rather than saving an index over a change the disk refused.
TEST_F(LifecycleTest, TheCloseSeesTheLastDeferredSyncThrough) {
    RecordingScreen screen;
    OpenPath(folder.Path("deck"));
    AddStoredItem(u"q", u"a");
    DeferStoreSyncs(true);
    ASSERT_TRUE(LoadElement(0));
    Db.CurrentElement.Header.Repetitions = 9;
    // The next sync fails. As syncs are deferred, StoreElement still returns true, and the failure
    // must surface in CloseDatabase.
    platform::SetFileFault(platform::FileFault::Sync, 1);
    EXPECT_TRUE(StoreElement(0));
    CloseDatabase();
    platform::ClearFileFault();
    // The deferral is a global switch, so it is turned off again before later stores. The reopened
    // item has the 4 repetitions from AddStoredItem, not the refused 9.
    DeferStoreSyncs(false);
    EXPECT_TRUE(screen.Saw("message MainWindow Error: Error while storing the item!")) << screen.Log();
    OpenPath(folder.Path("deck"));
    ASSERT_TRUE(LoadElement(0));
    EXPECT_EQ(Db.CurrentElement.Header.Repetitions, 4);
}

TEST_F(LifecycleTest, ResetLeavesTheLoneDeletedRecordDeleted) {
    RecordingScreen screen;
    OpenPath(folder.Path("deck"));
    AddStoredItem(u"q", u"a", Deleted);
    screen.ScriptYesNo(true);
    ResetCommand();
    EXPECT_EQ(Db.ItemTable[0].State, Deleted);
    CloseDatabase();
    OpenPath(folder.Path("deck"));
    // The clean close left a usable index, so the rebuild is called explicitly. It reads the state
    // from the element file, where a reset to Pending would have brought the item back and made
    // the count 1.
    RebuildIndex();
    EXPECT_EQ(Db.Index.ItemCount, 0);
}

TEST_F(LifecycleTest, ADatabaseWithoutIndexTakesNoFirstLearningDayFromTheOneBefore) {
    RecordingScreen screen;
    OpenPath(folder.Path("learned"));
    Db.Index.FirstLearningDay = 15000;
    AddStoredItem(u"q", u"a");
    CloseDatabase();
    OpenPath(folder.Path("learned"));
    EXPECT_EQ(Db.Index.FirstLearningDay, 15000);
    // The learned database is still open here, so its 15000 is in Db when the new one is opened
    // without an index to replace it.
    OpenPath(folder.Path("fresh"));
    EXPECT_EQ(Db.Index.FirstLearningDay, 0);
}

}  // namespace
}  // namespace remnexa
