/*
 * Checks where the platform layer places its configuration, data and documents folders.
 * Configuration and data come from an override if one is set, then from an absolute XDG variable,
 * then from HOME; the documents folder comes from an override, the desktop's own setting or HOME.
 * The overrides are process-wide state, so a test that sets one passes an empty string before it
 * ends, or later tests would see it.
 */
#include "platform/folders.h"

#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

#include "tests/platform/environment_guard.h"
#include "tests/platform/scratch_folder.h"

namespace remnexa::platform {
namespace {

using remnexa::testing::EnvironmentGuard;
using remnexa::testing::ScratchFolder;
using remnexa::testing::WriteBytes;

// Walks PATH entry by entry, as a shell would, and stops at the first folder with an executable
// xdg-user-dir. An unset PATH counts as empty and gives false.
bool UserDirToolInstalled() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/xdg-user-dir").c_str(), X_OK) == 0) return true;
    return false;
}

TEST(ConfigFolder, FollowsXdgConfigHomeElseHome) {
    EnvironmentGuard environment;
    environment.Set("HOME", "/home/ann");
    // The trailing slash must not show up doubled once "/remnexa" is joined on.
    environment.Set("XDG_CONFIG_HOME", "/srv/conf/");
    EXPECT_EQ(ConfigFolder(), "/srv/conf/remnexa");
    environment.Set("XDG_CONFIG_HOME", "relative/conf");  // not absolute: ignored
    EXPECT_EQ(ConfigFolder(), "/home/ann/.config/remnexa");
    environment.Set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(ConfigFolder(), "/home/ann/.config/remnexa");
    SetConfigFolder("/tmp/test-config/");
    EXPECT_EQ(ConfigFolder(), "/tmp/test-config");
    SetConfigFolder("");
    EXPECT_EQ(ConfigFolder(), "/home/ann/.config/remnexa");
}

TEST(DataFolder, FollowsXdgDataHomeElseHome) {
    EnvironmentGuard environment;
    SetDataFolder("");
    environment.Set("HOME", "/home/ann");
    environment.Set("XDG_DATA_HOME", "/srv/data/");
    EXPECT_EQ(DataFolder(), "/srv/data/remnexa");
    environment.Set("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
    EXPECT_EQ(DataFolder(), "/home/ann/.local/share/remnexa");
    environment.Set("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(DataFolder(), "/home/ann/.local/share/remnexa");
    SetDataFolder("/tmp/test-data/");
    EXPECT_EQ(DataFolder(), "/tmp/test-data");
    SetDataFolder("");
}

TEST(DocumentsFolder, IsTheConfiguredUserFolderAndIsCreated) {
    // Without the tool the answer falls back to Documents under HOME, so the "My Papers" expected
    // below could not come out.
    if (!UserDirToolInstalled()) GTEST_SKIP() << "xdg-user-dir is not installed";
    ScratchFolder home;
    EnvironmentGuard environment;
    environment.Set("HOME", home.Path());
    environment.Set("XDG_CONFIG_HOME", home / "conf");
    std::filesystem::create_directories(home / "conf");
    // xdg-user-dir reads this file from XDG_CONFIG_HOME and expands $HOME itself, hence both
    // variables point into the scratch folder.
    WriteBytes(home / "conf/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/My Papers\"\n");
    EXPECT_EQ(DocumentsFolder(), home / "My Papers");
    EXPECT_TRUE(std::filesystem::is_directory(home / "My Papers"));
}

TEST(DocumentsFolder, FallsBackToDocumentsInHome) {
    ScratchFolder home;
    EnvironmentGuard environment;
    // HOME ends in a slash here, yet the result must hold just one before "Documents".
    environment.Set("HOME", home.Path() + "/");
    environment.Set("XDG_CONFIG_HOME", home / "conf");  // no user-dirs.dirs there
    EXPECT_EQ(DocumentsFolder(), home / "Documents");
    EXPECT_TRUE(std::filesystem::is_directory(home / "Documents"));
    // Without the tool on the search path the answer is the same.
    environment.Set("PATH", home.Path());
    EXPECT_EQ(DocumentsFolder(), home / "Documents");
}

TEST(DocumentsFolder, SetterOverridesForTests) {
    SetDocumentsFolder("/tmp/docs/");
    EXPECT_EQ(DocumentsFolder(), "/tmp/docs");
    SetDocumentsFolder("");
}

TEST(CreateFolders, MakesMissingParentsAndRefusesFilesInTheWay) {
    ScratchFolder folder;
    EXPECT_TRUE(CreateFolders(folder / "a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b/c"));
    EXPECT_TRUE(CreateFolders(folder / "a/b/c"));  // already there
    WriteBytes(folder / "file", "");
    // An existing path is a success only if it is a folder; a plain file there, or as a parent, is
    // a failure.
    EXPECT_FALSE(CreateFolders(folder / "file"));
    EXPECT_FALSE(CreateFolders(folder / "file/sub"));
}

}  // namespace
}  // namespace remnexa::platform
