// Imports and exports that are refused or fail part-way leave what was there:
// the old database, the old export file, and after a failed append only whole
// items. Full disks are real file size limits (RLIMIT_FSIZE) in a child
// process; other processes are locks held on the files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/exchange_commands.h"
#include "app/open_commands.h"
#include "exchange/import_export.h"
#include "platform/fault_injection.h"
#include "platform/file.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

// Every file of the folder with its bytes.
std::map<std::string, std::string> Files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

std::vector<TestItem> Numbered(int count, size_t answerLength = 1) {
    std::vector<TestItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back(Item(u"question " + platform::Utf8ToUtf16(std::to_string(i)), std::u16string(answerLength, u'a')));
    return items;
}

// Runs `run` in a child whose files may grow to `limit` bytes at most, as on
// a disk that fills up; true when the child's `run` returned true.
bool InChildWithFileLimit(uint64_t limit, const std::function<bool()>& run) {
    pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        _exit(run() ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the child died";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct WholeOrNothingTest : ::testing::Test {
    TempFolder folder;
    RecordingScreen screen;
    std::string base = folder.Path("deck");

    void SetUp() override {
        screen.failOnUnscripted = false;
        MakeDatabase(base, Numbered(500, 40));
        DatabasePath = base;
        OpenWithRebuild();  // the index file, with a FirstLearningDay to lose
        Db.Index.FirstLearningDay = 12345;
        CloseCurrent();
        screen.Clear();
    }
    void TearDown() override {
        platform::ClearFileFault();
        CloseCurrent();
    }
    // A Q&A file of `count` items.
    std::string QaFile(int count) {
        std::string file;
        for (int i = 0; i < count; ++i) file += "Q: new " + std::to_string(i) + "\nA: " + std::string(100, 'n') + "\n\n";
        WriteBytes(folder.Path("new.txt"), file);
        return folder.Path("new.txt");
    }
    bool ReplaceWith(const std::string& file) {
        DatabasePath = base;
        screen.ScriptYesNo(true);
        return ImportChosenFile(ExchangeFormat::QaText, false, file);
    }
};

// Another process holds one of the files: the import is refused before
// anything is deleted, and the holder's files stay whole.
TEST_F(WholeOrNothingTest, AnImportIntoADatabaseInUseDeletesNothing) {
    const std::string file = QaFile(3);
    const auto before = Files(folder.root);
    for (const char* held : {".rbi", ".rdb"}) {
        SCOPED_TRACE(held);
        screen.Clear();
        platform::File holder;
        ASSERT_TRUE(platform::OpenFile(holder, base + held, platform::OpenMode::OpenExisting));
        EXPECT_FALSE(ReplaceWith(file));
        platform::CloseFile(holder);
        EXPECT_EQ(screen.Count("message None Information: Cannot access the file because"), 1) << screen.Log();
        EXPECT_TRUE(screen.Saw("message MainWindow Error: Error while importing database!\r\n" + base + held +
                               ": The file is being used by another process"))
            << screen.Log();
        EXPECT_EQ(Files(folder.root), before);
    }
    DatabasePath = base;
    OpenWithRebuild();
    EXPECT_FALSE(IndexWasRebuilt);
    EXPECT_EQ(Db.Index.FirstLearningDay, 12345);
    EXPECT_EQ(Db.Index.ItemCount, 500);
}

// A failed import into a new database leaves no file at all.
TEST_F(WholeOrNothingTest, AFailedImportIntoANewDatabaseLeavesNoFile) {
    WriteBytes(folder.Path("notes.txt"), "no tag in this file\n");
    const auto before = Files(folder.root);
    DatabasePath = folder.Path("notes");
    EXPECT_FALSE(ImportChosenFile(ExchangeFormat::QaText, false, folder.Path("notes.txt")));
    EXPECT_EQ(Files(folder.root), before);
}

// The disk fills up part-way through an import over the database: the old
// files are as they were, and nothing of the new one is left behind.
TEST_F(WholeOrNothingTest, AReplacingImportThatFillsTheDiskKeepsTheOldDatabase) {
    const std::string file = QaFile(3000);
    const auto before = Files(folder.root);
    EXPECT_FALSE(InChildWithFileLimit(100000, [&] { return ReplaceWith(file); }));
    EXPECT_EQ(Files(folder.root), before);
}

// The same for every failing file call: a failed import leaves the old
// files; a successful one replaces them whole.
TEST_F(WholeOrNothingTest, EveryFailingCallOfAReplacingImportKeepsTheOldDatabase) {
    const std::string file = QaFile(50);
    auto before = Files(folder.root);
    before.erase("new.txt");
    platform::CountFileCalls();
    ASSERT_TRUE(ReplaceWith(file));
    uint64_t counts[size_t(platform::FileFault::KindCount)];
    for (size_t k = 0; k < std::size(counts); ++k) counts[k] = platform::FileCallCount(platform::FileFault(k));
    platform::ClearFileFault();
    const auto after = Files(folder.root);
    bool someSyncBeforeTheRename = false, lastSyncAfterIt = false;
    for (size_t k = 0; k < std::size(counts); ++k) {
        for (uint64_t n = 1; n <= counts[k]; ++n) {
            for (bool partial : {false, true}) {
                const auto kind = platform::FileFault(k);
                if (partial && kind != platform::FileFault::Write) continue;
                SCOPED_TRACE(std::to_string(k) + " " + std::to_string(n) + (partial ? " partial" : ""));
                for (const auto& [name, bytes] : before) WriteBytes(folder.Path(name), bytes);
                screen.Clear();
                platform::SetFileFault(kind, n, partial);
                const bool ok = ReplaceWith(file);
                platform::ClearFileFault();
                // A failed look for the old database asks nothing.
                screen.yesNoAnswers.clear();
                auto now = Files(folder.root);
                now.erase("new.txt");
                auto expected = after;
                expected.erase("new.txt");
                if (ok) {
                    EXPECT_EQ(now, expected) << screen.Log();
                } else if (now == before) {
                    if (kind == platform::FileFault::Sync) someSyncBeforeTheRename = true;
                } else {
                    // Only the folder sync comes after the rename: the new
                    // database is in place, and the failure is told.
                    EXPECT_EQ(kind, platform::FileFault::Sync);
                    EXPECT_EQ(n, counts[k]);
                    EXPECT_EQ(now, expected);
                    lastSyncAfterIt = true;
                }
                if (!ok) {
                    EXPECT_EQ(screen.Count("message MainWindow Error: Error while importing database!\r\n"), 1)
                        << screen.Log();
                }
            }
        }
    }
    // The new element file reaches the disk before it takes the old one's place,
    // and the rename reaches it with the folder.
    EXPECT_TRUE(someSyncBeforeTheRename);
    EXPECT_TRUE(lastSyncAfterIt);
}

// A full disk during an append: only whole items stay, in the index and for
// a rebuild of the element file alike.
TEST_F(WholeOrNothingTest, AFailedAppendLeavesOnlyWholeItems) {
    const std::string file = QaFile(3000);
    const uint64_t limit = ReadBytes(base + ".rdb").size() + 150000;
    EXPECT_FALSE(InChildWithFileLimit(limit, [&] {
        DatabasePath = base;
        OpenWithRebuild();
        return Db.DatabaseOpen && ImportChosenFile(ExchangeFormat::QaText, true, file);
    }));
    auto check = [&](const char* how) {
        SCOPED_TRACE(how);
        DatabasePath = base;
        OpenWithRebuild();
        ASSERT_GT(Db.Index.ItemCount, 500);
        ASSERT_LT(Db.Index.ItemCount, 3500);
        for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) {
            ASSERT_TRUE(LoadElement(static_cast<int16_t>(i))) << i;
            const std::string expected = i < 500 ? "question " + std::to_string(i) : "new " + std::to_string(i - 500);
            ASSERT_EQ(std::u16string(QuestionText()), platform::Utf8ToUtf16(expected)) << i;
            ASSERT_EQ(std::u16string(AnswerText()).size(), i < 500 ? 40u : 100u) << i;
        }
        CloseCurrent();
    };
    check("through the index");
    const uint16_t count = Db.Index.ItemCount;
    std::filesystem::remove(base + ".rbi");
    check("through a rebuild");
    EXPECT_EQ(Db.Index.ItemCount, count);
}

struct ExportTest : WholeOrNothingTest {
    std::string target = folder.Path("deck.xml");
    void SetUp() override {
        WholeOrNothingTest::SetUp();
        WriteBytes(target, "the export of last week");
    }
    bool Export(const std::string& path, ExchangeFormat format = ExchangeFormat::Xml) {
        DatabasePath = base;
        if (format == ExchangeFormat::QaText) screen.ScriptExportRange(1, 500);
        return ExportChosenDatabase(format, path);
    }
};

// A database in use elsewhere: the export is refused, tells it once, and the
// earlier export is left as it was.
TEST_F(ExportTest, ARefusedExportLeavesTheOldFile) {
    const auto before = Files(folder.root);
    platform::File holder;
    ASSERT_TRUE(platform::OpenFile(holder, base + ".rdb", platform::OpenMode::OpenExisting));
    EXPECT_FALSE(Export(target));
    platform::CloseFile(holder);
    EXPECT_EQ(screen.Count("message None Information: Cannot access the file because"), 1) << screen.Log();
    EXPECT_EQ(screen.Count("message MainWindow Error: Error while exporting database!\r\n"), 1) << screen.Log();
    EXPECT_EQ(Files(folder.root), before);
}

TEST_F(ExportTest, AnExportThatFillsTheDiskLeavesTheOldFile) {
    const auto before = Files(folder.root);
    for (ExchangeFormat format : {ExchangeFormat::Xml, ExchangeFormat::QaText})
        EXPECT_FALSE(InChildWithFileLimit(20000, [&] { return Export(target, format); }));
    EXPECT_EQ(Files(folder.root), before);
}

// The new file is synced before it replaces the old one; the rename is
// synced with the folder after it.
TEST_F(ExportTest, TheFileIsSyncedBeforeItReplacesTheOldOne) {
    platform::CountFileCalls();
    ASSERT_TRUE(Export(target));
    const uint64_t syncs = platform::FileCallCount(platform::FileFault::Sync);
    platform::ClearFileFault();
    const std::string written = ReadBytes(target);
    ASSERT_GE(syncs, 2u);
    WriteBytes(target, "old");
    platform::SetFileFault(platform::FileFault::Sync, 1);
    EXPECT_FALSE(Export(target));
    platform::ClearFileFault();
    EXPECT_EQ(ReadBytes(target), "old");
    platform::SetFileFault(platform::FileFault::Sync, syncs);
    EXPECT_FALSE(Export(target));
    platform::ClearFileFault();
    EXPECT_EQ(ReadBytes(target), written);
    EXPECT_EQ(Files(folder.root).size(), 4u) << "a temporary file was left behind";
}

// An export onto a symbolic link replaces the file it points to; the link
// stays a link.
TEST_F(ExportTest, AnExportOntoALinkReplacesItsTarget) {
    std::filesystem::create_directory(folder.Path("exports"));
    WriteBytes(folder.Path("exports/real.txt"), "old");
    std::filesystem::create_symlink("exports/real.txt", folder.Path("link.txt"));
    ASSERT_TRUE(Export(folder.Path("link.txt"), ExchangeFormat::QaText));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.txt")));
    EXPECT_EQ(ReadBytes(folder.Path("exports/real.txt")).substr(0, 14), "Q: question 0\r");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("exports")),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace remnexa::testing
