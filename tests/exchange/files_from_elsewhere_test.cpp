// Q&A files written by hand or by other programs, and imports that meet the
// limits of the database: what can be read is read the way the user means it,
// and whatever is left out is said in the result message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/exchange_commands.h"
#include "exchange/import_export.h"
#include "exchange/qa_text.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/records.h"
#include "store/settings_file.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

// The bytes of a text in UTF-16 with its byte-order mark, as editors save "Unicode".
std::string Utf16File(const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

struct FilesFromElsewhereTest : ::testing::Test {
    TempFolder folder;
    RecordingScreen screen;
    // A test that reads a settings file leaves its encoding behind otherwise.
    void TearDown() override { ResetSettingsToStart(); }

    // Imports `bytes` as a Q&A file into a new database; the result message.
    std::string Import(const std::string& bytes, bool expectSuccess = true) {
        WriteBytes(folder.Path("in.txt"), bytes);
        DatabasePath = folder.Path("deck");
        screen.Clear();
        screen.ScriptYesNo(true);
        EXPECT_EQ(ImportChosenFile(ExchangeFormat::QaText, false, folder.Path("in.txt")), expectSuccess) << screen.Log();
        screen.yesNoAnswers.clear();
        const std::vector<std::string> dialogs = screen.Dialogs();
        return dialogs.empty() ? std::string() : dialogs.back();
    }
    std::vector<std::pair<std::u16string, std::u16string>> Items() {
        std::vector<std::pair<std::u16string, std::u16string>> texts;
        for (const TestItem& item : ReadDatabase(folder.Path("deck"))) texts.emplace_back(item.question, item.answer);
        return texts;
    }
    std::string Imported() { return "message MainWindow Information: File has been imported into:\r\n" + folder.Path("deck") + ".rdb"; }
    std::string Warned() { return "message MainWindow Warning: File has been imported into:\r\n" + folder.Path("deck") + ".rdb"; }
};

// Read the way the user means them: each of these gives its two items and a
// plain success.
TEST_F(FilesFromElsewhereTest, FilesOfOtherEditorsGiveTheirItems) {
    const std::vector<std::pair<std::u16string, std::u16string>> both = {{u"Straße", u"東京 😀"}, {u"two", u"lines\r\nhere"}};
    const std::u16string text = u"Q: Straße\r\nA: 東京 😀\r\n\r\nQ: two\r\nA: lines\r\nA: here\r\n";
    const std::pair<const char*, std::string> files[] = {
        {"UTF-16 little-endian with its mark (Notepad's Unicode)", Utf16File(text, false)},
        {"UTF-16 big-endian with its mark", Utf16File(text, true)},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + platform::Utf16ToUtf8(text)},
        {"old Mac line ends", "Q: Stra\xC3\x9F" "e\rA: \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80\r\rQ: two\rA: lines\rA: here\r"},
        {"two blank lines between items and a blank first line",
         "\n\nQ: Stra\xC3\x9F" "e\nA: \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80\n\n\nQ: two\nA: lines\nA: here\n\n\n"},
        {"tags without their space", "Q:Stra\xC3\x9F" "e\nA:\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80\n\nQ:two\nA:lines\nA:here\n"},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Import(bytes), Imported());
        EXPECT_EQ(Items(), both);
    }
}

// What cannot be read as it stands is counted, with the first line where it is.
TEST_F(FilesFromElsewhereTest, WhatIsNotReadIsSaid) {
    EXPECT_EQ(Import("Q: caf\xE9\nA: cr\xE8me\n\nQ: ok\nA: fine\n"),
              Warned() + "\r\n\r\n2 line(s) held bytes that are no UTF-8 text (read as U+FFFD) or a NUL character "
                         "(left out); the first is line 1.");
    EXPECT_EQ(Items(), (std::vector<std::pair<std::u16string, std::u16string>>{{u"caf\uFFFD", u"cr\uFFFDme"}, {u"ok", u"fine"}}));
    EXPECT_EQ(Import(std::string("Q: one\nA: 1\n\nQ: t\0wo\nA: 2\n", 26)),
              Warned() + "\r\n\r\n1 line(s) held bytes that are no UTF-8 text (read as U+FFFD) or a NUL character "
                         "(left out); the first is line 4.");
    EXPECT_EQ(Import("Q: one\nA: 1\nthe answer goes on here\n\nQ: two\nA: 2\nand here\n"),
              Warned() + "\r\n\r\n2 line(s) of the file could not be read and were left out; the first is line 3.");
    EXPECT_EQ(Items(), (std::vector<std::pair<std::u16string, std::u16string>>{{u"one", u"1"}, {u"two", u"2"}}));
}

// Nothing at all could be read: a failure with its own message, and the old
// database stays.
TEST_F(FilesFromElsewhereTest, AFileWithNothingToReadIsAFailure) {
    Import("Q: keep\nA: me\n");
    EXPECT_EQ(Import("just some notes\nwithout any tags\n", false),
              "message MainWindow Error: No item could be read from the file:\r\n" + folder.Path("in.txt") +
                  "\r\n\r\nLine 1 is the first that is neither a 'Q: ' or 'A: ' line nor blank.\r\n\r\n"
                  "The database was not changed.");
    EXPECT_EQ(Items(), (std::vector<std::pair<std::u16string, std::u16string>>{{u"keep", u"me"}}));
    // Random bytes as an XML file.
    std::string noise;
    for (int i = 0; i < 5000; ++i) noise += static_cast<char>((i * 7919) % 251);
    WriteBytes(folder.Path("noise.xml"), noise);
    DatabasePath = folder.Path("deck");
    screen.ScriptYesNo(true);
    EXPECT_FALSE(ImportChosenFile(ExchangeFormat::Xml, false, folder.Path("noise.xml")));
    EXPECT_TRUE(screen.Saw("message MainWindow Error: No item could be read from the file:\r\n" + folder.Path("noise.xml") +
                           "\r\n\r\nIt is not an XML file of Remnexa items.\r\n\r\nThe database was not changed."))
        << screen.Log();
    EXPECT_EQ(Items(), (std::vector<std::pair<std::u16string, std::u16string>>{{u"keep", u"me"}}));
    // Blank files are empty ones: they import no item and succeed.
    EXPECT_EQ(Import(""), Imported());
    EXPECT_EQ(Import("\r\n\r\n  \n"), Imported());
}

// The capacity ends the import with the items that fit, and says how many
// did not.
TEST_F(FilesFromElsewhereTest, TheCapacityIsSaid) {
    std::string file;
    for (int i = 0; i < Capacity + 5; ++i) file += "Q: " + std::to_string(i) + "\nA: a\n\n";
    EXPECT_EQ(Import(file), Warned() + "\r\n\r\n5 item(s) of the file were not imported because the database is full "
                                       "(30000 items).");
    std::vector<TestItem> items = ReadDatabase(folder.Path("deck"));
    ASSERT_EQ(items.size(), size_t(Capacity));
    EXPECT_EQ(items.back().question, u"29999");
}

// A database in Compressed Unicode cannot keep U+8000 and above: such items
// are refused and counted, in both formats; the others come in.
TEST_F(FilesFromElsewhereTest, TextsThatCompressedUnicodeCannotKeepAreRefused) {
    WriteBytes(folder.Path("deck.cfg"), "UTF8 0\r\n");
    const std::string refused = "\r\n\r\n2 item(s) were not imported because they hold characters that Compressed "
                                "Unicode cannot keep (U+8000 and above); a database in Unicode holds them.";
    EXPECT_EQ(Import("Q: \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4\nA: Korean\n\nQ: caf\xC3\xA9 \xE6\x9D\xB1\nA: fits\n\n"
                     "Q: smile\nA: \xF0\x9F\x98\x80\n"),
              Warned() + refused);
    EXPECT_EQ(Items(), (std::vector<std::pair<std::u16string, std::u16string>>{{u"café 東", u"fits"}}));
    WriteBytes(folder.Path("in.xml"),
               "<RemnexaCollection><RemnexaElement><Content><Question>&#54620;</Question></Content></RemnexaElement>"
               "<RemnexaElement><Content><Question>ok</Question></Content></RemnexaElement>"
               "<RemnexaElement><Content><Question>&#128512;</Question></Content></RemnexaElement></RemnexaCollection>");
    screen.ScriptYesNo(true);
    EXPECT_TRUE(ImportChosenFile(ExchangeFormat::Xml, false, folder.Path("in.xml")));
    EXPECT_EQ(screen.Dialogs().back(), Warned() + refused);
    EXPECT_EQ(Items(), (std::vector<std::pair<std::u16string, std::u16string>>{{u"ok", u""}}));
}

// A text of 9999 characters in one line goes out and comes back whole.
TEST_F(FilesFromElsewhereTest, LongLinesGoThroughTheQaFileWhole) {
    MakeDatabase(folder.Path("long"), {Item(std::u16string(9999, u'q'), std::u16string(9997, u'a') + u"\r\n")});
    DatabasePath = folder.Path("long");
    screen.ScriptExportRange(1, 1);
    ASSERT_TRUE(ExportDatabase(ExchangeFormat::QaText, folder.Path("long.txt")));
    EXPECT_EQ(Import(ReadBytes(folder.Path("long.txt"))), Imported());
    // The answer's line break becomes the empty tag line, which joins again.
    EXPECT_EQ(Items(), (std::vector<std::pair<std::u16string, std::u16string>>{
                           {std::u16string(9999, u'q'), std::u16string(9997, u'a') + u"\r\n"}}));
}

}  // namespace
}  // namespace remnexa::testing
