// The crash simulation keeps what a disk keeps: synced bytes, names of a
// synced folder; and of the unsynced changes what each crash mode lets through.
#include "platform/crash_simulation.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/background_sync.h"
#include "platform/fault_injection.h"
#include "platform/file.h"
#include "platform/text_stream.h"
#include "tests/platform/scratch_folder.h"

namespace remnexa::platform {
namespace {

using remnexa::testing::ReadBytes;
using remnexa::testing::ScratchFolder;

// Writes `bytes` at `offset` and insists on a full write. A failed ASSERT leaves only this helper,
// not the case that called it.
void Write(File& file, uint64_t offset, const std::string& bytes) {
    ASSERT_TRUE(SeekFile(file, offset));
    ASSERT_EQ(WriteFile(file, bytes.data(), bytes.size()), int64_t(bytes.size()));
}

// One scenario: the steps run on "f" while the simulation records, and the contents expected in
// each of four crash modes.
struct Case {
    const char* name;
    std::function<void(ScratchFolder&)> run;  // on the file "f", which holds "old bytes"
    // What "f" holds after the crash in each mode (nullopt: it does not exist).
    std::optional<std::string> dropped, namesKept, lastWriteKept, allKept;
};

// Each case begins with "old bytes" already on the disk, so its nine characters show through
// wherever a change is lost or does not reach.
const Case Cases[] = {
    {"a write not synced",
     [](ScratchFolder& folder) {
         File file;
         ASSERT_TRUE(OpenFile(file, folder / "f", OpenMode::OpenExisting));
         // Three bytes cover "old". Without a sync, closing the file does not make them last: only
         // the two modes that let writes through give "new bytes".
         Write(file, 0, "new");
         CloseFile(file);
     },
     "old bytes", "old bytes", "new bytes", "new bytes"},
    {"two writes, then a sync, then a third write",
     [](ScratchFolder& folder) {
         File file;
         ASSERT_TRUE(OpenFile(file, folder / "f", OpenMode::OpenExisting));
         Write(file, 0, "NEW");
         Write(file, 4, "BYTES");
         // The sync settles both writes before it, so "NEW BYTES" is the least that any mode
         // leaves.
         ASSERT_TRUE(SyncFile(file));
         Write(file, 9, "!");
         // When only the last write survives, "?" lands at offset 10 while the "!" at 9 is lost.
         // The file is then 11 bytes long with a zero between, hence the explicit length of the
         // expected string.
         Write(file, 10, "?");
         CloseFile(file);
     },
     "NEW BYTES", "NEW BYTES", std::string("NEW BYTES\0?", 11), "NEW BYTES!?"},  // a hole reads as zero
    {"a failed sync loses its data, whatever a later sync says",
     [](ScratchFolder& folder) {
         File file;
         ASSERT_TRUE(OpenFile(file, folder / "f", OpenMode::OpenExisting));
         Write(file, 0, "lost");
         SetFileFault(FileFault::Sync, 1);
         // The failed sync gives up the four bytes of "lost" for good, even in the mode that keeps
         // everything.
         EXPECT_FALSE(SyncFile(file));
         ClearFileFault();
         Write(file, 4, "!");
         // This sync succeeds but covers only the "!" written since the failure. At offset 4 it
         // replaces the "b", which gives "old !ytes" in each mode.
         EXPECT_TRUE(SyncFile(file));
         CloseFile(file);
     },
     "old !ytes", "old !ytes", "old !ytes", "old !ytes"},
    {"a truncation not synced",
     [](ScratchFolder& folder) {
         File file;
         ASSERT_TRUE(OpenFile(file, folder / "f", OpenMode::OpenExisting));
         // A truncation counts as a write: it is dropped with the unsynced ones and kept as the
         // last one, leaving the first three bytes.
         ASSERT_TRUE(TruncateFile(file, 3));
         CloseFile(file);
     },
     "old bytes", "old bytes", "old", "old"},
    {"a deletion without a folder sync",
     [](ScratchFolder& folder) { ASSERT_TRUE(DeleteFile(folder / "f")); },
     "old bytes", std::nullopt, std::nullopt, std::nullopt},
    {"a new file synced, its folder not",
     [](ScratchFolder& folder) {
         ASSERT_TRUE(DeleteFile(folder / "f"));
         ASSERT_TRUE(ReplaceFileAtomically(folder / "g", "other"));  // syncs the folder: the deletion too
         File file;
         // Creating "f" is a change to the folder. Its bytes are synced below, but its name is
         // not, so the strictest mode has no such file at all.
         ASSERT_TRUE(OpenFile(file, folder / "f", OpenMode::OpenAlways));
         Write(file, 0, "created");
         ASSERT_TRUE(SyncFile(file));
         CloseFile(file);
     },
     std::nullopt, "created", "created", "created"},
    {"an atomic replace",
     [](ScratchFolder& folder) { ASSERT_TRUE(ReplaceFileAtomically(folder / "f", "replaced")); },
     "replaced", "replaced", "replaced", "replaced"},
    {"a text stream written and closed",
     [](ScratchFolder& folder) {
         TextStream stream;
         ASSERT_TRUE(OpenTextStream(stream, folder / "f", "wt"));
         ASSERT_TRUE(WriteText(stream, std::string_view("text\n")));
         // Closing the stream must also make the text last, since even the mode that drops
         // unsynced changes keeps it. Text mode has turned the line feed into "\r\n".
         ASSERT_TRUE(CloseTextStream(stream));
     },
     "text\r\n", "text\r\n", "text\r\n", "text\r\n"},
    {"a file synced in the background, then more written",
     [](ScratchFolder& folder) {
         File file;
         ASSERT_TRUE(OpenFile(file, folder / "f", OpenMode::OpenExisting));
         Write(file, 0, "NEW");
         BackgroundSync sync;
         sync.Request(file.fd);
         // Finish waits for the background sync, so "NEW" is on the disk before the next write.
         // The "!" at offset 3 comes too late for it and survives only where unsynced writes do.
         EXPECT_TRUE(sync.Finish());
         Write(file, 3, "!");
         CloseFile(file);
     },
     "NEW bytes", "NEW bytes", "NEW!bytes", "NEW!bytes"},
    {"a background sync that fails",
     [](ScratchFolder& folder) {
         File file;
         ASSERT_TRUE(OpenFile(file, folder / "f", OpenMode::OpenExisting));
         Write(file, 0, "NEW");
         BackgroundSync sync;
         SetFileFault(FileFault::Sync, 1);
         sync.Request(file.fd);
         // The fault is cleared before Finish, so the case relies on Request itself using it up,
         // not on the moment the thread gets to work.
         ClearFileFault();
         EXPECT_FALSE(sync.Finish());
         // As with a direct sync, a later success does not bring back what the failed one lost.
         EXPECT_TRUE(SyncFile(file));
         CloseFile(file);
     },
     "old bytes", "old bytes", "old bytes", "old bytes"},
};

TEST(CrashSimulation, KeepsWhatEachModeLetsThrough) {
    for (const Case& test : Cases) {
        SCOPED_TRACE(test.name);
        ScratchFolder folder;
        // Written before the simulation starts, so the old contents count as already on the disk.
        ASSERT_TRUE(ReplaceFileAtomically(folder / "f", "old bytes"));
        // Zero chooses no call to crash before, so the crash comes after the whole case has run.
        StartCrashSimulation(0);
        test.run(folder);
        StopCrashSimulation();
        const std::pair<CrashMode, const std::optional<std::string>*> expected[] = {
            {CrashMode::DropUnsynced, &test.dropped},
            {CrashMode::KeepNames, &test.namesKept},
            {CrashMode::KeepLastWrite, &test.lastWriteKept},
            {CrashMode::KeepAll, &test.allKept},
        };
        // One recorded run answers for all four modes, as an image can be asked for again with
        // another mode.
        for (const auto& [mode, bytes] : expected) {
            const auto image = CrashImage(mode);
            const auto found = image.find(folder / "f");
            // A file that does not exist must still have an entry, holding nullopt; a missing
            // entry would mean that the simulation never saw the path.
            ASSERT_NE(found, image.end()) << CrashModeName(mode);
            EXPECT_EQ(found->second, *bytes) << CrashModeName(mode);
        }
    }
}

TEST(CrashSimulation, TheCrashComesBeforeTheChosenCall) {
    ScratchFolder folder;
    ASSERT_TRUE(ReplaceFileAtomically(folder / "f", "old bytes"));
    // Only writes and syncs are numbered here; opening, seeking and closing do not add to the
    // count of four.
    auto run = [&] {
        File file;
        ASSERT_TRUE(OpenFile(file, folder / "f", OpenMode::OpenExisting));
        Write(file, 0, "one");  // call 1
        ASSERT_TRUE(SyncFile(file));  // call 2
        Write(file, 0, "two");  // call 3
        ASSERT_TRUE(SyncFile(file));  // call 4
        CloseFile(file);
    };
    // A write without its sync leaves no trace, so the text changes only once a sync lies before
    // the crash: "one bytes" from k = 3, "two bytes" at k = 5, which is past the last call.
    const char* expected[] = {"old bytes", "old bytes", "one bytes", "one bytes", "two bytes"};
    for (uint64_t k = 1; k <= 5; ++k) {
        SCOPED_TRACE("crash before call " + std::to_string(k));
        // The round before left its crash image in the folder, so the old contents are put back
        // first.
        ASSERT_TRUE(ReplaceFileAtomically(folder / "f", "old bytes"));
        StartCrashSimulation(k);
        run();
        StopCrashSimulation();
        // The run is not cut short at the chosen call: the four calls are made and counted each
        // time, and only the image stops at k.
        EXPECT_EQ(CrashCallCount(), 4u);
        const auto image = CrashImage(CrashMode::DropUnsynced);
        // This puts the image on the real disk, where the finished run had left "two bytes".
        ASSERT_TRUE(WriteCrashImage(image));
        EXPECT_EQ(ReadBytes(folder / "f"), expected[k - 1]);
    }
}

TEST(CrashSimulation, ATornWriteKeepsWholeSectors) {
    ScratchFolder folder;
    ASSERT_TRUE(ReplaceFileAtomically(folder / "f", std::string(1024, 'o')));
    StartCrashSimulation(0);
    File file;
    ASSERT_TRUE(OpenFile(file, folder / "f", OpenMode::OpenExisting));
    Write(file, 100, std::string(600, 'n'));  // crosses the boundary at 512
    CloseFile(file);
    StopCrashSimulation();
    const auto image = CrashImage(CrashMode::TearLastWrite);
    // The write covers bytes 100 to 699. The torn image keeps it up to the sector boundary at 512,
    // which is 412 new bytes, and loses the other 188.
    EXPECT_EQ(*image.at(folder / "f"), std::string(100, 'o') + std::string(412, 'n') + std::string(512, 'o'));
    // While off, the file layer tells the simulation nothing.
    ASSERT_TRUE(ReplaceFileAtomically(folder / "g", "not seen"));
    // Written after the stop, "g" has no entry even in the mode that keeps everything.
    EXPECT_EQ(CrashImage(CrashMode::KeepAll).count(folder / "g"), 0u);
}

}  // namespace
}  // namespace remnexa::platform
