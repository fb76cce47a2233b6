#include "platform/background_sync.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "tests/platform/scratch_folder.h"

namespace remnexa::platform {
namespace {

using remnexa::testing::ReadBytes;
using remnexa::testing::ScratchFolder;

TEST(BackgroundSync, SyncsWhileTheWriterGoesOn) {
    ScratchFolder folder;
    File file;
    ASSERT_TRUE(OpenFile(file, folder / "bulk.rdb", OpenMode::OpenAlways));
    BackgroundSync sync;
    const std::string block(1 << 16, 'b');
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(WriteFile(file, block.data(), block.size()), static_cast<int64_t>(block.size()));
        sync.Request(file.fd);
    }
    EXPECT_TRUE(sync.Finish());
    // Finished twice, and asked again after a finish: the thread starts anew.
    EXPECT_TRUE(sync.Finish());
    sync.Request(file.fd);
    EXPECT_TRUE(sync.Finish());
    CloseFile(file);
    EXPECT_EQ(ReadBytes(folder / "bulk.rdb"), std::string(8 * block.size(), 'b'));
}

TEST(BackgroundSync, AFailedSyncFailsTheFinishOnce) {
    // A pipe cannot be synced: the sync fails as one of a failing disk would.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    BackgroundSync sync;
    sync.Request(pipeEnds[1]);
    sync.Request(pipeEnds[1]);
    SetLastError(ErrorNone);
    EXPECT_FALSE(sync.Finish());
    EXPECT_NE(LastError(), ErrorNone);
    EXPECT_TRUE(sync.Finish());
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

}  // namespace
}  // namespace remnexa::platform
