// The test hook of the file layer: the n-th call of a kind fails once, as an
// I/O error, and a failing write may leave the first half of its block.
#include "platform/fault_injection.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/text_stream.h"
#include "tests/platform/scratch_folder.h"

namespace remnexa::platform {
namespace {

using remnexa::testing::ReadBytes;
using remnexa::testing::ScratchFolder;

TEST(FileFault, TheNthCallFailsOnceAndHalfAWriteMayLand) {
    ScratchFolder folder;
    File file;
    ASSERT_TRUE(OpenFile(file, folder / "deck.rdb", OpenMode::OpenAlways));
    // The second write from here on is to fail, and the last argument lets half of its block reach
    // the file.
    SetFileFault(FileFault::Write, 2, true);
    EXPECT_EQ(WriteFile(file, "abcd", 4), 4);
    EXPECT_EQ(WriteFile(file, "efgh", 4), -1);
    EXPECT_EQ(LastError(), ErrorOther);
    EXPECT_TRUE(FileFaultFired());
    // The fault has been used up, so this write succeeds. It goes on after the "ef" that landed,
    // which gives "abcdefijkl".
    EXPECT_EQ(WriteFile(file, "ijkl", 4), 4);
    // The failed call counts as well.
    EXPECT_EQ(FileCallCount(FileFault::Write), 3u);
    ClearFileFault();
    EXPECT_EQ(ReadBytes(folder / "deck.rdb"), "abcdefijkl");

    SetFileFault(FileFault::Read, 1);
    char buffer[4];
    EXPECT_TRUE(SeekFile(file, 0));
    EXPECT_EQ(ReadFile(file, buffer, 4), -1);
    EXPECT_EQ(ReadFile(file, buffer, 4), 4);
    // Calls of the other kinds are counted too while a read fault is set.
    EXPECT_EQ(FileCallCount(FileFault::Seek), 1u);
    ClearFileFault();
    CloseFile(file);
}

TEST(FileFault, ATextStreamFailsAsItsFileWould) {
    ScratchFolder folder;
    TextStream stream;
    ASSERT_TRUE(OpenTextStream(stream, folder / "out.txt", "wt"));
    SetFileFault(FileFault::Write, 2, true);
    EXPECT_TRUE(WriteText(stream, "Q: one\n"));
    // With its line end as "\r\n" the text is nine bytes long; half, rounded down, is four, so "A:
    // 1" lands.
    EXPECT_FALSE(WriteText(stream, "A: 1234\n"));
    ClearFileFault();
    // The stream remembers the failed write, so closing it fails although the fault is already
    // cleared.
    EXPECT_FALSE(CloseTextStream(stream));
    EXPECT_EQ(ReadBytes(folder / "out.txt"), "Q: one\r\nA: 1");

    ASSERT_TRUE(OpenTextStream(stream, folder / "out.txt", "rt"));
    SetFileFault(FileFault::Read, 1);
    // The end of the file and an error both give -1; only the stream's `failed` flag tells them
    // apart.
    EXPECT_EQ(ReadTextChar(stream), -1);
    EXPECT_TRUE(stream.failed) << "a read error is not the end of the file";
    ClearFileFault();
    CloseTextStream(stream);
}

}  // namespace
}  // namespace remnexa::platform
