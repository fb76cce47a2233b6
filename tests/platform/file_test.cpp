/*
 * Checks the file layer against real files: how the three open modes create, share and refuse
 * files, how reads, writes and truncations move the position, and how whole files are read and
 * replaced. Each test works in its own scratch folder and looks at both the result and the error
 * left in LastError. Rules that depend on another process or another user are tried in a forked
 * child, which reports through a pipe or its exit status.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "tests/platform/scratch_folder.h"

namespace remnexa::platform {
namespace {

using remnexa::testing::ReadBytes;
using remnexa::testing::ScratchFolder;
using remnexa::testing::WriteBytes;

TEST(OpenFile, MissingFileIsNotFoundUnlessCreated) {
    ScratchFolder folder;
    File file;
    EXPECT_FALSE(OpenFile(file, folder / "none.rdb", OpenMode::OpenExisting));
    EXPECT_EQ(LastError(), ErrorFileNotFound);
    EXPECT_FALSE(OpenFile(file, folder / "none.rdb", OpenMode::ReadShared));
    EXPECT_EQ(LastError(), ErrorFileNotFound);
    EXPECT_FALSE(file.IsOpen());

    ASSERT_TRUE(OpenFile(file, folder / "new.rdb", OpenMode::OpenAlways));
    // Started at 1, so the zero below must come from FileSize and not from the initial value.
    uint64_t size = 1;
    EXPECT_TRUE(FileSize(file, size));
    EXPECT_EQ(size, 0u);
    CloseFile(file);
    EXPECT_TRUE(FileExists(folder / "new.rdb"));
}

// Opening a pipe that has no writer would normally block a reader, so a wrong open shows up here
// as a hang. The empty name stands for the scratch folder itself.
TEST(OpenFile, RefusesFoldersAndPipesWithoutBlocking) {
    ScratchFolder folder;
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    for (const std::string name : {"", "pipe"}) {
        for (OpenMode mode : {OpenMode::OpenAlways, OpenMode::OpenExisting, OpenMode::ReadShared}) {
            File file;
            EXPECT_FALSE(OpenFile(file, folder / name, mode)) << name;
            EXPECT_EQ(LastError(), ErrorOther) << name;
        }
    }
    std::string contents;
    EXPECT_FALSE(ReadWholeFile(folder / "pipe", contents));
}

TEST(OpenFile, SecondOpenInThisProcessFollowsTheSharingRules) {
    ScratchFolder folder;
    const std::string path = folder / "words.rdb";
    WriteBytes(path, "x");
    struct Case {
        OpenMode first, second;
        bool secondOpens;
    };
    // Two opens go together only when both are ReadShared; a writable open on either side shuts
    // the other out, even within one process.
    const Case cases[] = {
        {OpenMode::OpenAlways, OpenMode::OpenAlways, false},
        {OpenMode::OpenExisting, OpenMode::OpenExisting, false},
        {OpenMode::OpenExisting, OpenMode::ReadShared, false},
        {OpenMode::ReadShared, OpenMode::OpenExisting, false},
        {OpenMode::ReadShared, OpenMode::ReadShared, true},
    };
    for (const Case& c : cases) {
        File first, second;
        ASSERT_TRUE(OpenFile(first, path, c.first));
        // Cleared so that a success must leave no error behind and a refusal must set its own.
        SetLastError(ErrorNone);
        EXPECT_EQ(OpenFile(second, path, c.second), c.secondOpens);
        EXPECT_EQ(LastError(), c.secondOpens ? ErrorNone : ErrorSharingViolation);
        EXPECT_EQ(second.IsOpen(), c.secondOpens);
        // In the refused cases this closes a File that was never opened, which must do no harm to
        // the lock `first` holds.
        CloseFile(second);
        CloseFile(first);
    }
    // Closing gives the lock back.
    File again;
    EXPECT_TRUE(OpenFile(again, path, OpenMode::OpenExisting));
    CloseFile(again);
}

TEST(OpenFile, FileLockedByAnotherProcessIsASharingViolation) {
    ScratchFolder folder;
    const std::string path = folder / "words.rbi";
    // The child says through `locked` that it has tried to take the file, and then waits on
    // `release` until the parent closes its end.
    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(locked[0]);
        // The child must close its copy of this write end, or its read below would wait for itself
        // for ever.
        close(release[1]);
        File held;
        const char ok = OpenFile(held, path, OpenMode::OpenAlways) ? 'y' : 'n';
        (void)!write(locked[1], &ok, 1);
        char ignored;
        (void)!read(release[0], &ignored, 1);  // returns when the parent closes its end
        // The file is still open here; the end of the process closes it and so gives up the lock.
        _exit(0);
    }
    // Without this, the parent's read would hang if the child died before writing; now it gets 0
    // and the ASSERT fails.
    close(locked[1]);
    close(release[0]);
    // However the test ends, the child is let go and reaped.
    struct ChildGuard {
        int releaseFd;
        pid_t pid;
        // Serves the early returns of the ASSERTs. After Release the descriptor is -1 and is not
        // closed twice, and the second waitpid finds no child and returns at once.
        ~ChildGuard() {
            if (releaseFd >= 0) close(releaseFd);
            waitpid(pid, nullptr, 0);
        }
        void Release() {
            // Closing has to come before waiting: the child ends only when its read sees the pipe
            // closed. The wait then makes sure the lock is gone before the file is opened again.
            close(releaseFd);
            releaseFd = -1;
            waitpid(pid, nullptr, 0);
        }
    } guard{release[1], child};
    char ok = 0;
    ASSERT_EQ(read(locked[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    File file;
    EXPECT_FALSE(OpenFile(file, path, OpenMode::OpenAlways));
    EXPECT_EQ(LastError(), ErrorSharingViolation);
    EXPECT_FALSE(OpenFile(file, path, OpenMode::ReadShared));
    EXPECT_EQ(LastError(), ErrorSharingViolation);

    guard.Release();
    close(locked[0]);
    EXPECT_TRUE(OpenFile(file, path, OpenMode::OpenExisting));
    CloseFile(file);
}

TEST(OpenFile, ReadOnlyFileIsAccessDenied) {
    ScratchFolder folder;
    const std::string path = folder / "words.rdb";
    WriteBytes(path, "x");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // The unprivileged child must be able to enter the folder, or its opens would fail for a
    // reason other than the file's mode.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    // Writable opens are denied, reading is allowed; 0 when all holds.
    auto check = [&path]() {
        File file;
        // Each broken rule sets its own bit. An expectation failing in a child would not reach the
        // parent, so the result has to fit an exit status: 5, for example, means the first and the
        // third check failed.
        int faults = 0;
        if (OpenFile(file, path, OpenMode::OpenExisting) || LastError() != ErrorAccessDenied) faults |= 1;
        if (OpenFile(file, path, OpenMode::OpenAlways) || LastError() != ErrorAccessDenied) faults |= 2;
        if (!OpenFile(file, path, OpenMode::ReadShared)) faults |= 4;
        CloseFile(file);
        return faults;
    };
    if (geteuid() != 0) {
        EXPECT_EQ(check(), 0);
        return;
    }
    // Root passes every permission check, so an unprivileged child tries.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, since the process may no longer change it once it has given up
        // root. Status 100 cannot be mistaken for a result of check(), which is at most 7.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        _exit(check());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 100) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(File, ReadsAndWritesAtExplicitPositions) {
    ScratchFolder folder;
    File file;
    ASSERT_TRUE(OpenFile(file, folder / "data", OpenMode::OpenAlways));
    EXPECT_EQ(WriteFile(file, "abcdef", 6), 6);
    ASSERT_TRUE(SeekFile(file, 2));
    // Overwrites "cd" in place, giving "abXYef", and leaves the position at 2 + 2 = 4.
    EXPECT_EQ(WriteFile(file, "XY", 2), 2);
    uint64_t position = 0;
    ASSERT_TRUE(FilePosition(file, position));
    EXPECT_EQ(position, 4u);
    ASSERT_TRUE(SeekFile(file, 1));
    char buffer[16] = {};
    EXPECT_EQ(ReadFile(file, buffer, sizeof buffer), 5);  // short at the end
    // The buffer was zeroed and is longer than the file, so the five bytes read end in a zero.
    EXPECT_EQ(std::string(buffer), "bXYef");
    // The end of the file is 0 bytes read, not the -1 of an error.
    EXPECT_EQ(ReadFile(file, buffer, sizeof buffer), 0);
    ASSERT_TRUE(SeekEnd(file, position));
    EXPECT_EQ(position, 6u);
    // Writing beyond the end fills the gap with zero bytes.
    ASSERT_TRUE(SeekFile(file, 8));
    EXPECT_EQ(WriteFile(file, "!", 1), 1);
    EXPECT_TRUE(SyncFile(file));
    // A truncation gives the bytes back and leaves the position alone.
    ASSERT_TRUE(TruncateFile(file, 4));
    ASSERT_TRUE(FilePosition(file, position));
    // The write of "!" at 8 ended at 9, and the position stays there although the file now ends at
    // 4.
    EXPECT_EQ(position, 9u);
    CloseFile(file);
    EXPECT_EQ(ReadBytes(folder / "data"), "abXY");
}

TEST(File, WriteToReadSharedFileFails) {
    ScratchFolder folder;
    WriteBytes(folder / "data", "abc");
    File file;
    ASSERT_TRUE(OpenFile(file, folder / "data", OpenMode::ReadShared));
    EXPECT_EQ(WriteFile(file, "x", 1), -1);
    CloseFile(file);
    EXPECT_EQ(ReadBytes(folder / "data"), "abc");
}

TEST(FileExists, TellsFilesFromFoldersAndMissingPaths) {
    ScratchFolder folder;
    WriteBytes(folder / "a.rdb", "");
    // A marker: none of the FileExists calls below may change the last error, also when the answer
    // is no.
    SetLastError(ErrorSharingViolation);
    EXPECT_TRUE(FileExists(folder / "a.rdb"));
    EXPECT_FALSE(FileExists(folder / "b.rdb"));
    EXPECT_FALSE(FileExists(folder.Path()));
    // As a C string this path would end at the zero byte and name the existing "a.rdb", so it has
    // to be refused as a whole.
    EXPECT_FALSE(FileExists(folder / "a.rdb" + std::string(1, '\0') + "x"));
    EXPECT_EQ(LastError(), ErrorSharingViolation);
    EXPECT_TRUE(DeleteFile(folder / "a.rdb"));
    EXPECT_FALSE(DeleteFile(folder / "a.rdb"));
    EXPECT_EQ(LastError(), ErrorFileNotFound);
}

TEST(ReplaceFileAtomically, ReplacesTheWholeFileAndLeavesNoTemporary) {
    ScratchFolder folder;
    const std::string path = folder / "registry";
    // Longer than the new contents, so a write over the old file without cutting it would leave a
    // tail.
    WriteBytes(path, "old contents that are longer");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(ReplaceFileAtomically(path, "new"));
    EXPECT_EQ(ReadBytes(path), "new");
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // The new file takes over the permissions of the one it replaces.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    ASSERT_TRUE(ReplaceFileAtomically(folder / "fresh", std::string("a\0b", 3)));
    EXPECT_EQ(ReadBytes(folder / "fresh"), std::string("a\0b", 3));
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        (void)entry;
        ++entries;
    }
    // Just "registry" and "fresh"; a temporary left behind would be a third entry.
    EXPECT_EQ(entries, 2);
}

TEST(ReplaceFileAtomically, FailsInAMissingFolderWithoutTouchingAnything) {
    ScratchFolder folder;
    EXPECT_FALSE(ReplaceFileAtomically(folder / "missing/registry", "x"));
    EXPECT_EQ(LastError(), ErrorFileNotFound);
}

TEST(ReadWholeFile, ReadsAtMostTheLimit) {
    ScratchFolder folder;
    WriteBytes(folder / "big", std::string(200000, 'q'));
    std::string contents;
    // A file longer than the limit is not an error: the first 70000 bytes are given.
    ASSERT_TRUE(ReadWholeFile(folder / "big", contents, 70000));
    EXPECT_EQ(contents, std::string(70000, 'q'));
    ASSERT_TRUE(ReadWholeFile(folder / "big", contents));
    // The second read replaces the contents; appending would have given 270000.
    EXPECT_EQ(contents.size(), 200000u);
    EXPECT_FALSE(ReadWholeFile(folder / "none", contents));
    EXPECT_EQ(LastError(), ErrorFileNotFound);
}

}  // namespace
}  // namespace remnexa::platform
