// The XML export, through real files.
#include "exchange/xml_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "exchange/import_export.h"
#include "learning/day_numbers.h"
#include "store/database.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"

namespace remnexa {
namespace {

using testing::CloseExchangeFile;
using testing::Crlf;
using testing::FixedClock;
using testing::Item;
using testing::MakeDatabase;
using testing::OpenExchangeFile;
using testing::ReadBytes;
using testing::RecordingScreen;
using testing::SetTexts;
using testing::TempFolder;
using testing::TestItem;

// Points the global DatabasePath at the database before exporting, because ExportDatabase is given
// only the format and the output file. The database must already have been written, here by
// MakeDatabase. The result is the export's own success flag.
bool Export(const std::string& base, const std::string& path) {
    DatabasePath = base;
    return ExportDatabase(ExchangeFormat::Xml, path);
}

// Covers an item with every optional line and one with none. The second item has zero id, interval
// and last repetition, so its ID, Interval and LastRepetition lines are left out, while zero
// Repetitions and Lapses are still written.
TEST(XmlExport, WritesTheTwoItemExampleByteForByte) {
    TempFolder folder;
    RecordingScreen screen;
    // The clock feeds the "Created" comment, so it must be fixed for a byte comparison. The hour
    // is written without a leading zero and the minute with one: 9 and 7 give 9:07.
    FixedClock clock(2007, 3, 5, 9, 7);
    TestItem first = Item(u"What is the capital of France?", u"Paris");
    first.header.ElementIdLow = 17;
    first.header.State = Memorized;
    first.header.Interval = 12;
    first.header.Repetitions = 2;
    first.header.LastRepetition = DayFromDate(2007, 3, 1);
    // One stored factor gives two lines: AFactor is rescaled to 4.905, while UFactor is the stored
    // 2600 as 2.600.
    first.header.AFactor = 2600;
    MakeDatabase(folder.Path("deck"), {first, Item(u"Français", u"dog & cat <pets>")});

    ASSERT_TRUE(Export(folder.Path("deck"), folder.Path("deck.xml")));
    EXPECT_EQ(ReadBytes(folder.Path("deck.xml")), Crlf(R"(<?xml version="1.0" encoding="utf-8"?>
<!-- Created 2007-03-05 9:07 by RemnexaCE 4.00, build Mar 1, 2007 -->
<RemnexaCollection>
  <Count>2</Count>
  <RemnexaElement>
    <ID>17</ID>
    <Type>Item</Type>
    <Content>
      <Question>What is the capital of France?</Question>
      <Answer>Paris</Answer>
    </Content>
    <LearningData>
      <Interval>12</Interval>
      <Repetitions>2</Repetitions>
      <Lapses>0</Lapses>
      <LastRepetition>01.03.2007</LastRepetition>
      <AFactor>4.905</AFactor>
      <UFactor>2.600</UFactor>
    </LearningData>
  </RemnexaElement>
  <RemnexaElement>
    <Type>Item</Type>
    <Content>
      <Question>Fran&#231;ais</Question>
      <Answer>dog &amp; cat &lt;pets&gt;</Answer>
    </Content>
    <LearningData>
      <Repetitions>0</Repetitions>
      <Lapses>0</Lapses>
      <AFactor>4.620</AFactor>
      <UFactor>2.500</UFactor>
    </LearningData>
  </RemnexaElement>
</RemnexaCollection>
)"));
    // Two items give two progress messages.
    EXPECT_EQ(screen.Count("SetBusyStatus(Writing XML: "), 2);
    // The export has to close the database it opened, or the global Db would stay open for the
    // next test.
    EXPECT_FALSE(Db.DatabaseOpen);
}

// A database without items is still a successful export: the header, a Count of 0 and the end tag,
// with no element between them.
TEST(XmlExport, AnEmptyDatabaseGivesPrologueAndEnd) {
    TempFolder folder;
    RecordingScreen screen;
    FixedClock clock(2026, 12, 31, 23, 59);
    MakeDatabase(folder.Path("empty"), {});
    ASSERT_TRUE(Export(folder.Path("empty"), folder.Path("empty.xml")));
    EXPECT_EQ(ReadBytes(folder.Path("empty.xml")), Crlf(R"(<?xml version="1.0" encoding="utf-8"?>
<!-- Created 2026-12-31 23:59 by RemnexaCE 4.00, build Mar 1, 2007 -->
<RemnexaCollection>
  <Count>0</Count>
</RemnexaCollection>
)"));
}

// One stored element and the text expected for it. The lines leave out the surrounding
// RemnexaElement tags, which the test adds, and use plain LF until Crlf is applied.
struct ElementCase {
    const char* name;
    std::u16string question;
    uint16_t idLow;
    uint8_t idHigh;
    uint8_t state, repetitions;
    uint16_t afactor;
    std::string lines;  // what the element writes from the ID line to the end of LearningData
};

// Calls WriteXmlElement directly. It takes no arguments: it reads the element from
// Db.CurrentElement and writes to the open exchange file, so both must be set up before each call.
TEST(XmlExport, ElementLines) {
    // The high byte of an id counts in steps of 65535, not 65536: high 1 and low 0 give 65535. A
    // dismissed element writes no LearningData even when its header holds repetitions, here 3.
    const ElementCase cases[] = {
        {"ID from the high byte", u"q", 0, 1, Pending, 0, 2500,
         "    <ID>65535</ID>\n    <Type>Item</Type>\n    <Content>\n      <Question>q</Question>\n      <Answer>a</Answer>\n"
         "    </Content>\n    <LearningData>\n      <Repetitions>0</Repetitions>\n      <Lapses>0</Lapses>\n"
         "      <AFactor>4.620</AFactor>\n      <UFactor>2.500</UFactor>\n    </LearningData>\n"},
        {"one repetition has UFactor 1", u"q", 0, 0, Memorized, 1, 3300,
         "    <Type>Item</Type>\n    <Content>\n      <Question>q</Question>\n      <Answer>a</Answer>\n"
         "    </Content>\n    <LearningData>\n      <Repetitions>1</Repetitions>\n      <Lapses>0</Lapses>\n"
         "      <AFactor>6.900</AFactor>\n      <UFactor>1.000</UFactor>\n    </LearningData>\n"},
        {"dismissed has no learning data", u"q", 0, 0, Dismissed, 3, 1300,
         "    <Type>Item</Type>\n    <Content>\n      <Question>q</Question>\n      <Answer>a</Answer>\n    </Content>\n"},
        {"a carriage return is a reference, so that the line break reads as one", u"a\r\nb\tc", 0, 0, Dismissed, 0, 1300,
         "    <Type>Item</Type>\n    <Content>\n      <Question>a&#13;\nb\tc</Question>\n      <Answer>a</Answer>\n    </Content>\n"},
    };
    TempFolder folder;
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left in the global header. Interval, Lapses and
        // LastRepetition are not set below, so they stay zero in each case.
        Db.CurrentElement.Header = ElementHeader{};
        Db.CurrentElement.Header.ElementIdLow = c.idLow;
        Db.CurrentElement.Header.ElementIdHigh = c.idHigh;
        Db.CurrentElement.Header.State = c.state;
        Db.CurrentElement.Header.Repetitions = c.repetitions;
        Db.CurrentElement.Header.AFactor = c.afactor;
        SetTexts(c.question, u"a");
        OpenExchangeFile(folder.Path("item.xml"), "wt");
        EXPECT_TRUE(WriteXmlElement());
        // The file must be closed before it is read back, so that buffered output has reached it.
        CloseExchangeFile();
        EXPECT_EQ(ReadBytes(folder.Path("item.xml")),
                  Crlf("  <RemnexaElement>\n" + c.lines + "  </RemnexaElement>\n"));
    }
}

// Three ways of writing a unit meet here. Markup characters, carriage returns and characters
// beyond ASCII become entities or references. Units that XML 1.0 cannot hold even as a reference,
// such as control characters and unpaired surrogates, become a RemnexaChar mark. The rest,
// including quotes, tab, line feed and 0x7F, stays as it is. The pair D83D DE00 is joined into one
// code point, 128512.
TEST(XmlExport, EscapeText) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"a<b", "a&lt;b"},
        {u"x > y & z", "x &gt; y &amp; z"},
        {u"é", "&#233;"},
        {u"\"quoted\" 'single'", "\"quoted\" 'single'"},
        {u"\uFFFF\uFFFE", "<?RemnexaChar 65535?><?RemnexaChar 65534?>"},
        {u"😀", "&#128512;"},
        {u"a\xD83D" u"b", "a<?RemnexaChar 55357?>b"},
        {u"\xDE00", "<?RemnexaChar 56832?>"},
        {u"line\r\nnext\ttab\rcr", "line&#13;\nnext\ttab&#13;cr"},
        {u"\x01\x1f\x7f", "<?RemnexaChar 1?><?RemnexaChar 31?>\x7f"},
    };
    for (const auto& [text, escaped] : cases) {
        std::string out;
        EscapeText(text.c_str(), out);
        EXPECT_EQ(out, escaped);
    }
    // A text ends where its view ends, even inside a pair, or at a terminator.
    std::string cut, stopped;
    // The view holds two units, "x" and D83D. The low surrogate lies just past its end and must
    // not be read, so D83D counts as unpaired and gets a mark.
    EscapeText(std::u16string_view(u"x\xD83D\xDE00", 2), cut);
    EXPECT_EQ(cut, "x<?RemnexaChar 55357?>");
    EscapeText(std::u16string_view(u"ab\0<d", 5), stopped);
    EXPECT_EQ(stopped, "ab");
}

// Long texts are escaped in runs of plain units: a character that needs more
// is written the same wherever it falls in a run, and plain runs of every
// length come out unchanged.
TEST(XmlExport, EscapeTextAtEveryPositionOfALongText) {
    // The values sit on both sides of limits where a comparison can go wrong: 7F and 80 for the
    // end of ASCII, FF and 0100 for one byte, 7FFF and 8000 for the sign bit of a 16-bit unit.
    const std::u16string specials[] = {u"<", u">", u"&", u"\x7F", u"\x80", u"\xFF", u"\u0100",
                                       u"\u7FFF", u"\u8000", u"\uFFFF", u"\xD83D", u"😀"};
    for (const std::u16string& special : specials) {
        // The escape of the character on its own is the reference, so this test checks only that
        // position makes no difference. The EscapeText test checks the escapes themselves.
        std::string alone;
        EscapeText(special.c_str(), alone);
        for (size_t at = 0; at <= 40; ++at) {
            const std::u16string text = std::u16string(at, u'a') + special + std::u16string(40 - at, u'b');
            // Starts with text in the output, because EscapeText must append to it and not replace
            // it.
            std::string out = "kept";
            EscapeText(text.c_str(), out);
            EXPECT_EQ(out, "kept" + std::string(at, 'a') + alone + std::string(40 - at, 'b'))
                << "unit " << static_cast<int>(special[0]) << " at " << at;
        }
    }
    // Lengths just below, at and above 16, and others up to 100, so that a text ends both on and
    // off a multiple of 16.
    for (size_t length : {size_t(15), size_t(16), size_t(17), size_t(32), size_t(47), size_t(100)}) {
        std::u16string text;
        // Runs through the 90 characters from space to "y". "&" comes at index 6, "<" at 28 and
        // ">" at 30, so even the shortest text has one character to escape.
        for (size_t i = 0; i < length; ++i) text += static_cast<char16_t>(u' ' + i % 90);
        std::string out;
        EscapeText(text.c_str(), out);
        std::string expected;
        for (size_t i = 0; i < length; ++i) {
            const char c = static_cast<char>(' ' + i % 90);
            expected += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
        }
        EXPECT_EQ(out, expected) << length;
    }
}

// The stored range 1300 to 3300 is stretched onto 1200 to 6900, in thousandths: 2600 gives 1200 +
// 1300 * 5700 / 2000 = 4905. Neighbours can share a result, as 2500 and 2501 do, and values
// outside the range are held at its ends.
TEST(XmlExport, Factors) {
    const std::pair<uint16_t, uint16_t> afactors[] = {
        {1300, 1200}, {2500, 4620}, {2501, 4620}, {2502, 4626}, {2504, 4632}, {2600, 4905}, {3300, 6900},
        {0, 1200}, {65535, 6900},
    };
    for (const auto& [stored, written] : afactors) EXPECT_EQ(ExportAFactor(stored), written) << stored;
    // After exactly one repetition the UFactor is 1000 whatever is stored. With any other count
    // tried here, the stored value passes through.
    EXPECT_EQ(ExportUFactor(2500, 1), 1000);
    EXPECT_EQ(ExportUFactor(2500, 0), 2500);
    EXPECT_EQ(ExportUFactor(3300, 2), 3300);
}

// Texts of printable characters of any script, tabs and line breaks give a
// file that an XML parser accepts.
TEST(XmlExport, OutputIsWellFormedXml) {
    // Without xmllint the test is skipped, not failed. GTEST_SKIP returns from the test at once.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
    TempFolder folder;
    RecordingScreen screen;
    std::vector<TestItem> items = {
        Item(u"Français, Deutsch: Straße, Ελληνικά, русский", u"עברית, العربية, हिन्दी, 中文, 日本語, 한국어"),
        Item(u"😀 𝄞 𠜎 and ]]> and <!-- not a comment -->", u"tab\there\r\nnext line\r\n\"q\" 'a' &amp;"),
        Item(u"", u""),
        Item(u"<html><b>bold</b></html>", u"\u00A0\u2028\uFFFD"),
    };
    // Dismissed, so that an element without LearningData is also given to the parser.
    items[1].header.State = Dismissed;
    MakeDatabase(folder.Path("scripts"), items);
    ASSERT_TRUE(Export(folder.Path("scripts"), folder.Path("scripts.xml")));
    std::string bytes = ReadBytes(folder.Path("scripts.xml"));
    // The whole file is plain ASCII, since other characters are written as references. The cast is
    // needed because char may be signed.
    for (char c : bytes) EXPECT_EQ(static_cast<unsigned char>(c) & 0x80, 0);
    std::string command = "xmllint --noout '" + folder.Path("scripts.xml") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace remnexa
