/*
 * Exercises the registry substitute, which keeps string values under named keys in one text file
 * inside the configuration folder. The fixture points that folder into a scratch folder, so the
 * tests can inspect the file's bytes, put damaged contents in its place or block its path. The
 * parameterised part writes a store by hand, reads two values through the normal calls, then
 * writes a third to see that the readable ones survive.
 */
#include "platform/registry.h"

#include <sys/stat.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "platform/file.h"
#include "platform/folders.h"
#include "tests/platform/scratch_folder.h"

namespace remnexa::platform {
namespace {

using remnexa::testing::ReadBytes;
using remnexa::testing::ScratchFolder;
using remnexa::testing::WriteBytes;

const std::string Recent = "Software\\Apps\\Remnexa\\Recent";

class Registry : public ::testing::Test {
protected:
    // The override has to be in place before the first registry call, or the test would work on
    // the user's real configuration folder. TearDown lifts it, since it would otherwise name a
    // folder that is about to be removed.
    void SetUp() override { SetConfigFolder(Config()); }
    void TearDown() override { SetConfigFolder(""); }
    // Two levels below the scratch folder, and neither exists at the start, so the first registry
    // call has to create both.
    std::string Config() const { return folder_ / "config/remnexa"; }
    std::string Store() const { return Config() + "/registry"; }

    ScratchFolder folder_;
};

TEST_F(Registry, OpenKeyCreatesTheFolderAndTheStore) {
    ASSERT_TRUE(RegistryOpenKey(Recent));
    EXPECT_TRUE(FileExists(Store()));
    // A value is filled in beforehand to show that a failed read leaves the caller's string alone.
    std::u16string value = u"unchanged";
    EXPECT_FALSE(RegistryReadString(Recent, "File1", value));
    EXPECT_EQ(value, u"unchanged");
}

TEST_F(Registry, ValuesOfAnyTextSurviveAndTheFileStaysReadable) {
    // The NUL is added as a single character because a string built from a plain literal ends at
    // the first NUL.
    const std::u16string awkward = std::u16string(u"/home/ann/My Docs\\50%=[x]#\nline\r2\tend ") +
                                   char16_t(0) + u"caf\u00E9 \xD83D\xDE00";
    ASSERT_TRUE(RegistryWriteString(Recent, "File1", u"/home/ann/Documents/words"));
    ASSERT_TRUE(RegistryWriteString(Recent, "File2", awkward));
    ASSERT_TRUE(RegistryWriteString(Recent, "File3", u""));
    // The same value name under a second key must not collide with the first.
    ASSERT_TRUE(RegistryWriteString("Software\\Other", "File1", u"elsewhere"));
    std::u16string value;
    ASSERT_TRUE(RegistryReadString(Recent, "File1", value));
    EXPECT_EQ(value, u"/home/ann/Documents/words");
    ASSERT_TRUE(RegistryReadString(Recent, "File2", value));
    EXPECT_EQ(value, awkward);
    ASSERT_TRUE(RegistryReadString(Recent, "File3", value));
    EXPECT_EQ(value, u"");
    ASSERT_TRUE(RegistryReadString("Software\\Other", "File1", value));
    EXPECT_EQ(value, u"elsewhere");
    // Only the percent sign and control characters are escaped: % becomes %25, line feed %0A,
    // carriage return %0D, tab %09 and NUL %00. Backslashes, brackets, # and further equals signs
    // inside a value stay as they are, and other text is plain UTF-8. An empty value keeps its
    // line, which sets it apart from a missing one.
    EXPECT_EQ(ReadBytes(Store()),
              "# Remnexa registry store, format 1 (see docs/registry_store.md)\n"
              "[Software\\Apps\\Remnexa\\Recent]\n"
              "File1=/home/ann/Documents/words\n"
              "File2=/home/ann/My Docs\\50%25=[x]#%0Aline%0D2%09end %00caf\xC3\xA9 \xF0\x9F\x98\x80\n"
              "File3=\n"
              "[Software\\Other]\n"
              "File1=elsewhere\n");
    // Only the store itself is left in the folder: no temporary files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Config()), {}), 1);
}

TEST_F(Registry, AWriteReplacesOneValueAndKeepsTheOthers) {
    ASSERT_TRUE(RegistryWriteString(Recent, "File1", u"/a"));
    ASSERT_TRUE(RegistryWriteString(Recent, "File2", u"/b"));
    ASSERT_TRUE(RegistryWriteString(Recent, "File1", u"/c"));
    std::u16string value;
    ASSERT_TRUE(RegistryReadString(Recent, "File1", value));
    EXPECT_EQ(value, u"/c");
    ASSERT_TRUE(RegistryReadString(Recent, "File2", value));
    EXPECT_EQ(value, u"/b");
}

TEST_F(Registry, ALongValueIsCutToTheBuffer) {
    ASSERT_TRUE(RegistryWriteString(Recent, "File1", std::u16string(300, u'x')));
    std::u16string value;
    ASSERT_TRUE(RegistryReadString(Recent, "File1", value));
    // Without an explicit limit a read gives at most 260 units, and the cut still counts as
    // success.
    EXPECT_EQ(value, std::u16string(260, u'x'));
    // A cut through a surrogate pair drops its first half too.
    ASSERT_TRUE(RegistryWriteString(Recent, "File1", u"ab\xD83D\xDE00"));
    // The limit counts bytes: 6 bytes hold three units, a, b and the high surrogate. The high
    // surrogate is then dropped, which leaves "ab".
    ASSERT_TRUE(RegistryReadString(Recent, "File1", value, 6));
    EXPECT_EQ(value, u"ab");
}

TEST_F(Registry, AStoreThatCannotBeReadIsNeitherReadNorReplaced) {
    ASSERT_TRUE(CreateFolders(Store()));  // a folder where the file belongs
    std::u16string value;
    EXPECT_FALSE(RegistryOpenKey(Recent));
    EXPECT_FALSE(RegistryReadString(Recent, "File1", value));
    EXPECT_FALSE(RegistryWriteString(Recent, "File1", u"/a"));
    EXPECT_TRUE(std::filesystem::is_directory(Store()));
}

TEST_F(Registry, WriteFailsWhenTheFolderCannotBeMade) {
    // The file takes the name of the configuration folder's parent, so "config/remnexa" cannot be
    // created. Its contents must come through both failed calls unchanged.
    WriteBytes(folder_ / "config", "a file in the way");
    EXPECT_FALSE(RegistryWriteString(Recent, "File1", u"/a"));
    EXPECT_FALSE(RegistryOpenKey(Recent));
    EXPECT_EQ(ReadBytes(folder_ / "config"), "a file in the way");
}

// One store file and what reading File1 and File2 from it must give; nullopt means that the read
// has to return false.
struct DamagedCase {
    const char* name;
    std::string contents;
    std::optional<std::u16string> file1, file2;
};

// GoogleTest finds this by its name and prints the case name instead of the raw contents, which
// may be binary or megabytes long.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedRegistry : public Registry, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedRegistry, ReadsWhatIsWholeAndIgnoresTheRest) {
    // WriteBytes puts the store there before any registry call could have made the folder.
    ASSERT_TRUE(CreateFolders(Config()));
    WriteBytes(Store(), GetParam().contents);
    std::u16string value;
    // Both reads share one string, so the returned flag decides whether it counts; a failed read
    // may leave the earlier value in it.
    const bool found1 = RegistryReadString(Recent, "File1", value);
    EXPECT_EQ(found1 ? std::optional(value) : std::nullopt, GetParam().file1);
    const bool found2 = RegistryReadString(Recent, "File2", value);
    EXPECT_EQ(found2 ? std::optional(value) : std::nullopt, GetParam().file2);
    // The next write keeps what could be read.
    ASSERT_TRUE(RegistryWriteString(Recent, "File3", u"/z"));
    EXPECT_EQ(RegistryReadString(Recent, "File2", value) ? std::optional(value) : std::nullopt,
              GetParam().file2);
}

// Repeatable noise: the factor 7919 is odd, so the low byte runs through all 256 values before it
// repeats, 16 times in 4096 bytes. Line feeds, brackets and equals signs therefore turn up among
// the rest.
std::string Binary() {
    std::string bytes;
    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919) & 0xFF);
    return bytes;
}

// Must match Recent, and ends in a line feed so that cases can append value lines directly.
const std::string Key = "[Software\\Apps\\Remnexa\\Recent]\n";

// Damage costs the line it is on, not the file: a bad escape such as %4 or %zz, or a raw tab,
// drops that value whole, while an invalid UTF-8 byte becomes U+FFFD and the value stays. Values
// count only after a whole key line, so a torn one hides those below it. In the huge case File2 is
// well formed but lies behind 3 MiB of filler, and must not be found.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRegistry,
    ::testing::Values(
        DamagedCase{"Empty", "", std::nullopt, std::nullopt},
        DamagedCase{"Binary", Binary(), std::nullopt, std::nullopt},
        DamagedCase{"BinaryAroundGoodLines", Binary() + "\n" + Key + "File1=/a\n" + Binary(), u"/a", std::nullopt},
        DamagedCase{"ValuesBeforeAnyKey", "File1=/a\n" + Key + "File2=/b\n", std::nullopt, u"/b"},
        DamagedCase{"WindowsLineEnds", "[Software\\Apps\\Remnexa\\Recent]\r\nFile1=/a\r\nFile2=/b\r\n", u"/a",
                    u"/b"},
        DamagedCase{"NoFinalLineFeed", Key + "File1=/a\nFile2=/b", u"/a", u"/b"},
        DamagedCase{"BrokenEscape", Key + "File1=/a%4\nFile2=/b%zz\n", std::nullopt, std::nullopt},
        DamagedCase{"RawControlCharacter", Key + "File1=/a\tb\nFile2=/b\n", std::nullopt, u"/b"},
        DamagedCase{"LineWithoutEquals", Key + "File1\nFile2=/b\n", std::nullopt, u"/b"},
        DamagedCase{"TornKeyLine", "[Software\\Apps\\Remnexa\\Recent\nFile1=/a\n", std::nullopt, std::nullopt},
        DamagedCase{"OtherKeyOnly", "[Software\\Apps\\Other]\nFile1=/a\n", std::nullopt, std::nullopt},
        DamagedCase{"LaterLineWins", Key + "File1=/a\nFile1=/c\n", u"/c", std::nullopt},
        DamagedCase{"InvalidUtf8", Key + "File1=/a\xFF" "b\n", u"/a\uFFFDb", std::nullopt},
        DamagedCase{"HugeFileIsReadOnlyToTheCap",
                    Key + "File1=/a\n" + std::string(3u << 20, 'x') + "\n" + Key + "File2=/b\n", u"/a",
                    std::nullopt},
        DamagedCase{"ManyLines", [] {
                        // 30000 keys with one value each make 60000 lines, yet only about 0.5 MB,
                        // well below the size at which the huge case loses its File2.
                        std::string text;
                        for (int i = 0; i < 30000; ++i) text += "[k" + std::to_string(i) + "]\nv" +
                                                                 std::to_string(i) + "=x\n";
                        return text + Key + "File2=/b\n";
                    }(),
                    std::nullopt, u"/b"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace remnexa::platform
