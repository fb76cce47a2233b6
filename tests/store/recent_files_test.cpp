// The recent-file list: move to front, the registry store, menu texts.
#include "store/recent_files.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/registry.h"
#include "platform/utf.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"

namespace remnexa {
namespace {

using List = std::array<std::string, 3>;

List Current() { return {RecentFiles[0], RecentFiles[1], RecentFiles[2]}; }
void Set(const List& list) {
    for (int i = 0; i < 3; ++i) RecentFiles[i] = list[i];
}

TEST(RecentFilesTest, TouchMovesThePathToTheFront) {
    struct Case { List before; std::string touched; List after; };
    const Case cases[] = {
        {{"X", "Y", "Z"}, "Y", {"Y", "X", "Z"}},
        {{"X", "Y", "Z"}, "Z", {"Z", "X", "Y"}},
        {{"X", "Y", "Z"}, "X", {"X", "Y", "Z"}},
        {{"X", "Y", "Z"}, "W", {"W", "X", "Y"}},
        {{"", "", ""}, "W", {"W", "", ""}},
        {{"X", "", ""}, "x", {"x", "X", ""}},  // compared case-sensitively
    };
    testing::RecordingScreen screen;
    for (const Case& c : cases) {
        Set(c.before);
        screen.Clear();
        TouchRecentFile(c.touched);
        EXPECT_EQ(Current(), c.after) << c.touched;
        EXPECT_EQ(screen.changes, std::vector<ChangeMask>{MenusChanged});
    }
}

struct RecentStoreTest : ::testing::Test {
    // Makes a database of that name exist (its element file is enough).
    std::string Existing(const std::string& name) {
        testing::WriteBytes(folder.Path(name + ".rdb"), "");
        return folder.Path(name);
    }
    testing::TempFolder folder;
};

TEST_F(RecentStoreTest, SavedEntriesLoadBackAndMissingOnesAreDropped) {
    std::string x = folder.Path("x");  // no files
    std::string y = Existing("y");
    std::string z = Existing("z");
    struct Case { List stored; List loaded; };
    const Case cases[] = {
        {{x, y, z}, {y, z, ""}},
        {{y, x, z}, {y, z, ""}},
        {{y, z, x}, {y, z, ""}},
        {{x, x, z}, {z, "", ""}},
        {{y, z, ""}, {y, z, ""}},
        {{"", "", ""}, {"", "", ""}},
    };
    for (const Case& c : cases) {
        Set(c.stored);
        SaveRecentFiles();
        Set({"stale", "stale", "stale"});
        LoadRecentFiles();
        EXPECT_EQ(Current(), c.loaded);
    }
}

TEST_F(RecentStoreTest, AStoredValueIsThePathWithoutATerminator) {
    std::string y = Existing("y");
    Set({y, "", ""});
    SaveRecentFiles();
    std::u16string value;
    ASSERT_TRUE(platform::RegistryReadString("Software\\Apps\\Remnexa\\Recent", "File1", value));
    EXPECT_EQ(value.size(), y.size());
    ASSERT_TRUE(platform::RegistryReadString("Software\\Apps\\Remnexa\\Recent", "File2", value));
    EXPECT_TRUE(value.empty());
}

TEST(RecentMenuTextTest, IsTheLastComponentCutToFitTheMenu) {
    const std::string name49(49, 'n');
    const std::string name60(60, 'm');
    struct Case { std::string path; std::string text; };
    const Case cases[] = {
        {"/home/u/words", "words"},
        {"\\My Documents\\words", "words"},
        {"C:\\dir/deck", "deck"},
        {"words", "words"},
        {"/a/" + name49, name49},
        {"/a/" + name60, std::string(46, 'm') + "..."},
        // 45 letters and a character outside the basic plane: the pair stays whole.
        {"/a/" + std::string(45, 'k') + "\xF0\x9F\x98\x80" + name49, std::string(45, 'k') + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(RecentMenuText(c.path), c.text) << c.path;
}

// The recent-file buttons show the menu text as it is: it is valid UTF-8 of at
// most 49 UTF-16 units whatever bytes the path holds, so that no second cut is
// needed.
TEST(RecentMenuTextTest, IsValidUtf8OfAtMost49Units) {
    const std::string names[] = {
        std::string(60, '\xFF'),                      // bytes that are no UTF-8
        std::string(20, '\xC3') + std::string(40, 'x'),
        "\xED\xA0\x80\xED\xB0\x80" + std::string(50, 'y'),  // surrogates written as UTF-8
        std::string(46, 'k') + "\xF0\x9F\x98\x80" + "zz",   // a pair across the cut
        std::string(47, 'k') + "\xF0\x9F\x98\x80",          // 49 units that are not cut
        std::string(30, '\0') + std::string(30, 'n'),
    };
    for (const std::string& name : names) {
        const std::string text = RecentMenuText("/a/" + name);
        EXPECT_LE(platform::Utf16Length(text), 49u) << text;
        EXPECT_EQ(platform::Utf16ToUtf8(platform::Utf8ToUtf16(text)), text);
    }
}

}  // namespace
}  // namespace remnexa
