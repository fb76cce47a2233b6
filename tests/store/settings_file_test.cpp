/*
 * Runs the settings file of a database through reading and writing in a temporary folder.
 * ReadSettingsFile takes the database path without extension and fills global settings, the file
 * name and the dirty flag; WriteSettingsFile takes no argument and relies on what that read left
 * behind, so a read has to come first. A table of file contents covers the line syntax, and
 * separate tests cover missing, unwritable, hand-edited and very large files. As the state is
 * global, the fixture resets it around each test.
 */
#include "store/settings_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/utf.h"
#include "tests/support/temp_folder.h"

namespace remnexa {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

std::string Face(const FontRecord& font) {
    return platform::Utf16ToUtf8(font.Face);
}

// The start values are UTF8 1, HTML 0 and Ratio 0, and the fixture changes them to 0, 1 and 2. A
// setting that a file does not mention must therefore still show 0, 1 or 2 after a read; a start
// value there would mean that the read had reset it.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToStart();
        // Values of the database open before, distinct from the start values.
        UTF8 = 0;
        HTML = 1;
        Ratio = 2;
    }
    void TearDown() override { ResetSettingsToStart(); }
    TempFolder folder;
};

// The contents are the raw bytes of the file. The expectations cover every setting, so a case also
// shows what must stay untouched: Tahoma 13 700 for a font, and 0, 1, 2 for the three numbers.
struct ReadCase {
    const char* name;
    std::string contents;
    std::string questionFace;
    int questionSize, questionWeight;
    std::string answerFace;
    int answerSize, answerWeight;
    int utf8, html, ratio;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase. It keeps binary contents and the line of some 10,000 characters out of the test
// output.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SettingsFileRead : public SettingsFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsFileRead, ReadsTheLines) {
    const ReadCase& c = GetParam();
    WriteBytes(folder.Path("deck.cfg"), c.contents);
    // Set beforehand so that the check below proves that a successful read clears the flag.
    SettingsDirty = true;
    ReadSettingsFile(folder.Path("deck"));
    EXPECT_EQ(SettingsFileName, folder.Path("deck.cfg"));
    EXPECT_FALSE(SettingsDirty);
    EXPECT_EQ(Face(QuestionFont), c.questionFace);
    EXPECT_EQ(QuestionFont.Size, c.questionSize);
    EXPECT_EQ(QuestionFont.Weight, c.questionWeight);
    EXPECT_EQ(Face(AnswerFont), c.answerFace);
    EXPECT_EQ(AnswerFont.Size, c.answerSize);
    EXPECT_EQ(AnswerFont.Weight, c.answerWeight);
    EXPECT_EQ(UTF8, c.utf8);
    EXPECT_EQ(HTML, c.html);
    EXPECT_EQ(Ratio, c.ratio);
}

// The blanks end after 9999 bytes. Ratio 4 is found only if a piece ends exactly there: with a
// blank left in front the line would count as a QuestionFont line, and with a letter cut off the
// key would not match.
const std::string LongLine = "HTML" + std::string(9995, ' ') + "Ratio 4\n";

// The word before the first blank selects a key if it is a leading part of it: "Rat 3" sets Ratio,
// and the empty word before a leading blank selects QuestionFont. A longer word, another case or a
// missing blank selects nothing. Numbers are cut to their low eight bits, so 257 gives 1 and Ratio
// 261 gives 5; Ratio is then kept unless the result is in range, which 6 and 200 are not.
// Underscores in a face stand for blanks. Case names become part of the test names, so they may
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileRead,
    ::testing::Values(
        ReadCase{"OnlyQuestionFont", "QuestionFont Courier_New 12 0\n",
                 "Courier New", 12, 0, "Tahoma", 13, 700, 0, 1, 2},
        ReadCase{"AllFiveWithCrLf",
                 "QuestionFont Arial 10 0\r\nAnswerFont Times_New_Roman 14 700\r\n"
                 "UTF8 1\r\nHTML 0\r\nRatio 5\r\n",
                 "Arial", 10, 0, "Times New Roman", 14, 700, 1, 0, 5},
        ReadCase{"LeadingPartOfAKey", "Rat 3\nH 0\nU 1\nA Verdana 9 400\n",
                 "Tahoma", 13, 700, "Verdana", 9, 400, 1, 0, 3},
        ReadCase{"KeyWithoutBlankIsIgnored", "HTML\nRatio\n", "Tahoma", 13, 700, "Tahoma", 13, 700, 0, 1, 2},
        ReadCase{"KeysAreCaseSensitive", "html 0\nratio 4\n", "Tahoma", 13, 700, "Tahoma", 13, 700, 0, 1, 2},
        ReadCase{"KeyWordLongerThanKey", "HTMLX 0\nQuestionFontX Arial 1 1\n",
                 "Tahoma", 13, 700, "Tahoma", 13, 700, 0, 1, 2},
        ReadCase{"LeadingBlankIsQuestionFont", " Arial 9 400\n", "Arial", 9, 400, "Tahoma", 13, 700, 0, 1, 2},
        ReadCase{"LowEightBits", "UTF8 257\nHTML 256\n", "Tahoma", 13, 700, "Tahoma", 13, 700, 1, 0, 2},
        ReadCase{"LaterLineWins", "Ratio 1\nRatio 4\nHTML 0\nHTML 3\n",
                 "Tahoma", 13, 700, "Tahoma", 13, 700, 0, 3, 4},
        ReadCase{"NotANumberKeepsTheSetting", "UTF8 yes\nHTML -\nRatio x1\n",
                 "Tahoma", 13, 700, "Tahoma", 13, 700, 0, 1, 2},
        ReadCase{"RatioOutsideTheLayoutKeepsTheSetting", "Ratio 6\nRatio -1\nRatio 200\n",
                 "Tahoma", 13, 700, "Tahoma", 13, 700, 0, 1, 2},
        ReadCase{"RatioLowBitsInRange", "Ratio 261\n", "Tahoma", 13, 700, "Tahoma", 13, 700, 0, 1, 5},
        ReadCase{"FontFieldsThatDoNotReadKeepTheirValues",
                 "QuestionFont Arial 12\nAnswerFont Verdana x 5\n",
                 "Arial", 12, 700, "Verdana", 13, 700, 0, 1, 2},
        ReadCase{"FontLineWithoutFace", "QuestionFont \n", "Tahoma", 13, 700, "Tahoma", 13, 700, 0, 1, 2},
        ReadCase{"LongFaceKeeps31Characters",
                 "QuestionFont ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghij 11 0\n",
                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcd", 11, 0, "Tahoma", 13, 700, 0, 1, 2},
        ReadCase{"FaceOutsideAscii", "AnswerFont \xC3\x9Cn\xC3\xAF_Sans 11 0\n",
                 "Tahoma", 13, 700, "\xC3\x9Cn\xC3\xAF Sans", 11, 0, 0, 1, 2},
        ReadCase{"NoFinalLineFeed", "Ratio 4", "Tahoma", 13, 700, "Tahoma", 13, 700, 0, 1, 4},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBFRatio 4\n", "Tahoma", 13, 700, "Tahoma", 13, 700, 0, 1, 4},
        ReadCase{"LongLineIsReadInPieces", LongLine, "Tahoma", 13, 700, "Tahoma", 13, 700, 0, 1, 4},
        ReadCase{"Empty", "", "Tahoma", 13, 700, "Tahoma", 13, 700, 0, 1, 2},
        ReadCase{"Binary", std::string("\0\xFF\xFERatio 4\n\x01\x02\x80 \xC0\n", 16),
                 "Tahoma", 13, 700, "Tahoma", 13, 700, 0, 1, 2}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// With no file there, the flag is set so that the next write creates one. UTF8, HTML and Ratio
// carry over from the database open before, unlike the fonts.
TEST_F(SettingsFile, MissingFileSetsDirtyAndKeepsTheValues) {
    QuestionFont.Size = 20;
    ReadSettingsFile(folder.Path("deck"));
    EXPECT_TRUE(SettingsDirty);
    EXPECT_EQ(QuestionFont.Size, 13);  // fonts always start from the defaults
    EXPECT_EQ(UTF8, 0);
    EXPECT_EQ(HTML, 1);
    EXPECT_EQ(Ratio, 2);
}

TEST_F(SettingsFile, FirstCloseWritesTheFiveLines) {
    ReadSettingsFile(folder.Path("deck"));
    ASSERT_TRUE(SettingsDirty);
    const std::u16string face = u"Courier New";
    face.copy(QuestionFont.Face, face.size());
    // copy() adds no terminator, so it is set by hand; without it the rest of a longer earlier
    // face would remain attached.
    QuestionFont.Face[face.size()] = 0;
    QuestionFont.Size = 12;
    QuestionFont.Weight = 0;
    Ratio = 3;
    WriteSettingsFile();
    EXPECT_FALSE(SettingsDirty);
    // All five lines are written, changed or not. The blank in the face becomes an underscore
    // because fields are separated by blanks; otherwise "New" would be read as the size.
    EXPECT_EQ(ReadBytes(folder.Path("deck.cfg")),
              "QuestionFont Courier_New 12 0\r\nAnswerFont Tahoma 13 700\r\n"
              "UTF8 0\r\nHTML 1\r\nRatio 3\r\n");
    // The underscore belongs to the file only: writing must leave the face in memory as it was.
    EXPECT_EQ(Face(QuestionFont), "Courier New");

    // Goes back to Tahoma and 1, 0, 0 first, so that the values checked below can only come from
    // the file.
    ResetSettingsToStart();
    ReadSettingsFile(folder.Path("deck"));
    EXPECT_EQ(Face(QuestionFont), "Courier New");
    EXPECT_EQ(QuestionFont.Size, 12);
    EXPECT_EQ(QuestionFont.Weight, 0);
    EXPECT_EQ(UTF8, 0);
    EXPECT_EQ(HTML, 1);
    EXPECT_EQ(Ratio, 3);
}

TEST_F(SettingsFile, FaceOutsideAsciiIsWrittenAsUtf8) {
    ReadSettingsFile(folder.Path("deck"));
    const std::u16string face = u"\u00DCn\u00EF Sans";
    face.copy(AnswerFont.Face, face.size());
    AnswerFont.Face[face.size()] = 0;
    WriteSettingsFile();
    const std::string bytes = ReadBytes(folder.Path("deck.cfg"));
    // Only the answer line is looked for. Its 13 and 700 are the defaults, since the test changes
    // nothing but the face.
    EXPECT_NE(bytes.find("AnswerFont \xC3\x9Cn\xC3\xAF_Sans 13 700\r\n"), std::string::npos) << bytes;
}

// Reading a file that exists leaves the flag clear, and writing then does nothing. A real write
// would replace the text with the five generated lines, losing the note and the order of the
// lines.
TEST_F(SettingsFile, CloseWithoutChangeKeepsAHandEditedFile) {
    const std::string edited = "Ratio 1\n# my notes\nHTML 0\n";
    WriteBytes(folder.Path("deck.cfg"), edited);
    ReadSettingsFile(folder.Path("deck"));
    WriteSettingsFile();
    EXPECT_EQ(ReadBytes(folder.Path("deck.cfg")), edited);
}

// The folder does not exist, so the read finds nothing and the write cannot create the file. The
// flag may be cleared only after a successful write; cleared here, the settings would count as
// saved.
TEST_F(SettingsFile, UnwritableFileStaysDirty) {
    ReadSettingsFile(folder.Path("missing-folder/deck"));
    ASSERT_TRUE(SettingsDirty);
    WriteSettingsFile();
    EXPECT_TRUE(SettingsDirty);
    EXPECT_EQ(ReadBytes(folder.Path("missing-folder/deck.cfg")), "");
}

// A later line wins, so Ratio 1 would replace 4 if the reader got past the 6 MiB of filler.
// Stopping early still counts as a successful read, hence the clear flag.
TEST_F(SettingsFile, HugeFileIsReadOnlyInItsFirstMegabytes) {
    std::string contents = "Ratio 4\n";
    contents.append(6u << 20, 'x');
    contents += "\nRatio 1\n";
    WriteBytes(folder.Path("deck.cfg"), contents);
    ReadSettingsFile(folder.Path("deck"));
    EXPECT_FALSE(SettingsDirty);
    EXPECT_EQ(Ratio, 4);
}

// The fixture has already moved UTF8, HTML and Ratio off their start values, so with the two
// assignments here each check except those of the face and the weight sees a real change. The flag
// is cleared too, so a reset alone does not cause a write.
TEST_F(SettingsFile, ResetToStartGivesTheProgramStartValues) {
    QuestionFont.Size = 1;
    SettingsDirty = true;
    ResetSettingsToStart();
    EXPECT_EQ(Face(QuestionFont), "Tahoma");
    EXPECT_EQ(QuestionFont.Size, 13);
    EXPECT_EQ(QuestionFont.Weight, 700);
    EXPECT_EQ(UTF8, 1);
    EXPECT_EQ(HTML, 0);
    EXPECT_EQ(Ratio, 0);
    EXPECT_FALSE(SettingsDirty);
}

}  // namespace
}  // namespace remnexa
