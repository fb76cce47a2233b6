// The check that no two records of an opened table overlap: the window runs it
// once the open database is painted, and until then no store lands; without a
// screen that waits for a paint it runs at once. A table that fails it is
// rebuilt from the element file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/open_commands.h"
#include "exchange/import_export.h"
#include "learning/screen_modes.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

std::vector<void (*)()> WaitingForPaint;
void WaitForPaint(void (*work)()) { WaitingForPaint.push_back(work); }

// Three items whose index names item 0's record for item 1 as well: a store
// of item 1 in place would write over item 0.
void MakeSharedRecordDatabase(const std::string& base) {
    MakeDatabase(base, {Item(u"q0", u"a0"), Item(u"q1", u"a1"), Item(u"q2", u"a2")});
    ASSERT_TRUE(OpenDatabase(base, DatabaseOpenMode::ReadWrite));
    ASSERT_TRUE(RebuildIndex());
    Db.ItemTable[1].Offset = Db.ItemTable[0].Offset;
    CloseDatabase();
}

void ExpectTheThreeItems(const std::string& base) {
    const std::vector<TestItem> items = ReadDatabase(base);
    ASSERT_EQ(items.size(), 3u);
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].question, u"q" + std::u16string(1, u'0' + i));
}

class OpenCheck : public ::testing::Test {
protected:
    void SetUp() override {
        screen.failOnUnscripted = false;
        MakeSharedRecordDatabase(base);
        elements = ReadBytes(base + ".rdb");
    }

    // The screen leaves the work for after its paint, as the window does.
    void WaitForPaints() {
        ScreenSeam table = InstallScreen(ScreenSeam{});
        table.AfterPaint = WaitForPaint;
        InstallScreen(table);
        WaitingForPaint.clear();
    }

    TempFolder folder;
    RecordingScreen screen;
    std::string base = folder.Path("deck");
    std::string elements;  // the element file as made
};

TEST_F(OpenCheck, TheWindowChecksTheRecordsOnceTheOpenIsPainted) {
    WaitForPaints();
    OpenRecent(base);
    ASSERT_TRUE(Db.DatabaseOpen);
    EXPECT_FALSE(IndexWasRebuilt);
    ASSERT_EQ(WaitingForPaint.size(), 1u);
    // An edit of item 1 stored before the paint runs the check, which refuses it.
    Db.CurrentItem = 1;
    ASSERT_TRUE(LoadElement(1));
    SetTexts(u"q1, a longer question", u"a1");
    Db.CurrentElement.ElementDirty = true;
    EXPECT_FALSE(FlushElement());
    EXPECT_TRUE(screen.Saw("message MainWindow Error: Error while storing the item!\n" + std::string(IndexDamagedText)))
        << screen.Log();
    EXPECT_EQ(ReadBytes(base + ".rdb"), elements);

    WaitingForPaint[0]();
    EXPECT_TRUE(IndexWasRebuilt);
    EXPECT_EQ(ScreenState, Idle);
    EXPECT_EQ(Db.CurrentItem, 0);
    CloseCurrent();
    ExpectTheThreeItems(base);
}

TEST_F(OpenCheck, AnAppendBeforeThePaintRunsTheCheckFirst) {
    WaitForPaints();
    WriteBytes(folder.Path("more.txt"), "Q: new\nA: x\n");
    OpenRecent(base);
    ASSERT_TRUE(Db.DatabaseOpen);
    EXPECT_FALSE(ImportDatabase(ExchangeFormat::QaText, true, folder.Path("more.txt")));
    EXPECT_EQ(ReadBytes(base + ".rdb"), elements);
    ExpectTheThreeItems(base);
}

TEST_F(OpenCheck, WithoutAWindowTheOpenChecksAtOnce) {
    DatabasePath = base;
    OpenWithRebuild();
    ASSERT_TRUE(Db.DatabaseOpen);
    EXPECT_TRUE(IndexWasRebuilt);
    EXPECT_TRUE(LoadedRecordsStandApart());
    CloseCurrent();
    ExpectTheThreeItems(base);
}

}  // namespace
}  // namespace remnexa::testing
