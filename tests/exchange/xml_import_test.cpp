// The XML import, through real files.
#include "exchange/xml_import.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "exchange/import_export.h"
#include "learning/day_numbers.h"
#include "store/database.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"

namespace remnexa {
namespace {

using testing::FixedClock;
using testing::Item;
using testing::MakeDatabase;
using testing::ReadDatabase;
using testing::RecordingScreen;
using testing::TempFolder;
using testing::TestItem;
using testing::ReadBytes;
using testing::WriteBytes;

// Imports `xml` into a new database "<folder>/deck" and returns its items.
std::vector<TestItem> ImportXml(const TempFolder& folder, const std::string& xml, bool* ok = nullptr) {
    // The input file and DatabasePath must both be in place before the import, which takes its
    // target from that global. Tests call this repeatedly with the same folder and expect only the
    // new items, so each import has to start the deck afresh.
    WriteBytes(folder.Path("in.xml"), xml);
    DatabasePath = folder.Path("deck");
    bool result = ImportDatabase(ExchangeFormat::Xml, false, folder.Path("in.xml"));
    // With a pointer, the caller judges the result. Without one, a failed import fails the test
    // here.
    if (ok) {
        *ok = result;
    } else {
        EXPECT_TRUE(result);
    }
    // The import must have closed its database before ReadDatabase reads the same files.
    EXPECT_FALSE(Db.DatabaseOpen);
    return ReadDatabase(folder.Path("deck"));
}

// Wraps the text without escaping it, so a case can pass in broken markup on purpose.
std::string Element(const std::string& inside) {
    return "<RemnexaElement>" + inside + "</RemnexaElement>\n";
}

// Count is always 9, however many elements follow. The tests therefore also show that the import
// goes by the elements and not by the announced number.
std::string Collection(const std::string& elements) {
    return "<?xml version=\"1.0\"?>\n<RemnexaCollection>\n<Count>9</Count>\n" + elements + "</RemnexaCollection>\n";
}

// Decoding is a single pass, so "&amp;#233;" becomes the text "&#233;" and stops there. Only amp,
// lt and gt are known by name; other names stay as written. Number 0 and 1114112, one past the
// last Unicode code point, are left alone. Two references to surrogates, 55357 and 56832, end up
// side by side as a valid pair. In "&#65 x;y" the number ends at the space, and what remains up to
// the semicolon is dropped.
TEST(XmlImport, DecodeEntities) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"Fran&#231;ais", u"Français"},
        {u"a &amp; b", u"a & b"},
        {u"&quot;&apos;&nbsp;", u"&quot;&apos;&nbsp;"},
        {u"&lt;b&gt;", u"<b>"},
        {u"&#x41;BC &#X263a;", u"ABC ☺"},
        {u"&#128512;!", u"😀!"},
        {u"&#55357;&#56832;", u"😀"},
        {u"&amp;#233;t&#xE9;", u"&#233;té"},
        {u"&amp;lt;", u"&lt;"},
        {u"&#0;rest", u"&#0;rest"},
        {u"&#xZZ;rest", u"&#xZZ;rest"},
        {u"&#1114112;", u"&#1114112;"},
        {u"&#12 no semicolon", u"&#12 no semicolon"},
        {u"& alone &", u"& alone &"},
        {u"&lt", u"<"},
        {u"&amp", u"&"},
        {u"&#65 x;y", u"Ay"},
    };
    for (const auto& [source, text] : cases) {
        // The caller provides the buffer. 64 units hold each of these results with its terminator.
        char16_t out[64];
        DecodeEntities(source.c_str(), out);
        EXPECT_EQ(std::u16string(out), text);
    }
}

// The reverse of the export's scaling: 4905 gives 1300 + (4905 - 1200) * 2000 / 5700 = 2600.
// Values outside 1200 to 6900 are held at the ends. The INT64 limits require that to happen before
// any arithmetic that could overflow.
TEST(XmlImport, ImportAFactor) {
    const std::pair<int64_t, uint16_t> cases[] = {
        {4620, 2500}, {4905, 2600}, {1200, 1300}, {0, 1300}, {6900, 3300}, {9999, 3300},
        {INT64_MAX, 3300}, {INT64_MIN, 1300},
    };
    for (const auto& [value, stored] : cases) EXPECT_EQ(ImportAFactor(value), stored) << value;
}

// One LearningData block and the header expected from it. The cases are filled in by position, and
// the order here differs from the order of the tags: the state comes first, and repetitions and
// lapses come last.
struct FieldCase {
    const char* name;
    std::string learningData;
    uint8_t state;
    uint16_t interval, lastRepetition, afactor;
    uint8_t repetitions, lapses;
};

// The state is not in the file but is worked out. Without LearningData an item is Dismissed, and
// with neither repetitions nor lapses it is Pending, even if it has an interval. Otherwise the due
// day decides: 1 March plus 3 days is past on 5 March, giving ToRepeat, or Drill when there are
// only lapses, while 1 March plus 10 days is still ahead and gives Memorized.
TEST(XmlImport, LearningDataAndState) {
    const DayNumber march1 = DayFromDate(2007, 3, 1);
    // Bad input falls back instead of failing: an unreadable number or date counts as 0, and an
    // AFactor of 0 is raised to 1300. An item whose date was lost is due at once. Numbers too
    // large for their field keep the low bits: 65537 becomes 1 in 16 bits and 258 becomes 2 in 8.
    const FieldCase cases[] = {
        {"no learning data is dismissed", "", Dismissed, 0, 0, 1300, 0, 0},
        {"afactor only is pending", "<LearningData><AFactor>4.620</AFactor></LearningData>", Pending, 0, 0, 2500, 0, 0},
        {"interval with spaces", "<LearningData><Interval> 12 </Interval><AFactor>4.620</AFactor></LearningData>", Pending, 12, 0, 2500, 0, 0},
        {"interval not a number", "<LearningData><Interval>abc</Interval><AFactor>4.620</AFactor></LearningData>", Pending, 0, 0, 2500, 0, 0},
        {"afactor above the range", "<LearningData><AFactor>9.999</AFactor></LearningData>", Pending, 0, 0, 3300, 0, 0},
        {"afactor below the range", "<LearningData><AFactor>0.5</AFactor></LearningData>", Pending, 0, 0, 1300, 0, 0},
        {"afactor garbage", "<LearningData><AFactor>nan</AFactor></LearningData>", Pending, 0, 0, 1300, 0, 0},
        {"due repetition", "<LearningData><Interval>3</Interval><Repetitions>2</Repetitions><LastRepetition>01.03.2007</LastRepetition><AFactor>4.905</AFactor></LearningData>",
         ToRepeat, 3, march1, 2600, 2, 0},
        {"repetition not yet due", "<LearningData><Interval>10</Interval><Repetitions>2</Repetitions><LastRepetition>01.03.2007</LastRepetition><AFactor>4.905</AFactor></LearningData>",
         Memorized, 10, march1, 2600, 2, 0},
        {"due lapse", "<LearningData><Interval>1</Interval><Lapses>1</Lapses><LastRepetition>01.03.2007</LastRepetition><AFactor>4.620</AFactor></LearningData>",
         Drill, 1, march1, 2500, 0, 1},
        {"lapse not yet due", "<LearningData><Interval>30</Interval><Lapses>3</Lapses><LastRepetition>01.03.2007</LastRepetition><AFactor>4.620</AFactor></LearningData>",
         Memorized, 30, march1, 2500, 0, 3},
        {"impossible date", "<LearningData><Repetitions>1</Repetitions><LastRepetition>31.02.2007</LastRepetition><AFactor>4.620</AFactor></LearningData>",
         ToRepeat, 0, 0, 2500, 1, 0},
        {"half a date", "<LearningData><Repetitions>1</Repetitions><LastRepetition>01.03</LastRepetition><AFactor>4.620</AFactor></LearningData>",
         ToRepeat, 0, 0, 2500, 1, 0},
        {"numbers cut to their widths", "<LearningData><Interval>65537</Interval><Repetitions>258</Repetitions><AFactor>4.620</AFactor></LearningData>",
         ToRepeat, 1, 0, 2500, 2, 0},
    };
    TempFolder folder;
    RecordingScreen screen;
    // Whether an item is due depends on today, so the expected states hold only for this date.
    FixedClock clock(2007, 3, 5);
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TestItem> items =
            ImportXml(folder, Collection(Element("<Content><Question>q</Question><Answer>a</Answer></Content>" + c.learningData)));
        // Must be an ASSERT, because items[0] is read next.
        ASSERT_EQ(items.size(), 1u);
        const ElementHeader& h = items[0].header;
        EXPECT_EQ(h.State, c.state);
        EXPECT_EQ(h.Interval, c.interval);
        EXPECT_EQ(h.LastRepetition, c.lastRepetition);
        EXPECT_EQ(h.AFactor, c.afactor);
        EXPECT_EQ(h.Repetitions, c.repetitions);
        EXPECT_EQ(h.Lapses, c.lapses);
    }
}

// A whole file, the question and answer pairs it must give in order, and the number of items the
// report must show as skipped.
struct ScanCase {
    const char* name;
    std::string xml;
    std::vector<std::pair<std::u16string, std::u16string>> items;
    int skipped;
};

// Shows what the scanner tolerates. A RemnexaElement tag with an attribute does not start an item,
// fields count only inside Content though at any depth there, and an item cut off by the end of
// the file is still kept.
TEST(XmlImport, ScannerCases) {
    auto content = [](const std::string& q, const std::string& a) {
        return "<Content><Question>" + q + "</Question><Answer>" + a + "</Answer></Content>";
    };
    std::string references;
    // 2000 references of 7 characters are 14000 characters of source but only 2000 of text. The
    // item fits only if the length limit is applied to the decoded text.
    for (int i = 0; i < 2000; ++i) references += "&#1078;";
    // The limit is 9999 units per text: 9990 letters and 10 references make 10000, and the item is
    // skipped and counted. An item with two empty texts is dropped without being counted. A
    // RemnexaChar mark is decoded only for a unit that needs one, so number 65, a plain "A", stays
    // as text. Each stray byte of invalid UTF-8, or a sequence cut short, gives one U+FFFD.
    const ScanCase cases[] = {
        {"empty file", "", {}, 0},
        {"no element", "<?xml version=\"1.0\"?><RemnexaCollection></RemnexaCollection>", {}, 0},
        {"attribute on the element tag", Collection("<RemnexaElement id=\"1\">" + content("x", "y") + "</RemnexaElement>" + Element(content("q", "a"))),
         {{u"q", u"a"}}, 0},
        {"tags inside a field come through as text", Collection(Element(content("a <b>bold</b> word", "&quot;x&quot;"))),
         {{u"a <b>bold</b> word", u"&quot;x&quot;"}}, 0},
        {"field in the wrong place", Collection(Element("<Question>lost</Question>" + content("q", "a"))), {{u"q", u"a"}}, 0},
        {"item with neither text is dropped", Collection(Element(content("", "")) + Element(content("q", ""))), {{u"q", u""}}, 0},
        {"collection end tag ends the import", Collection(Element(content("1", "")) + "</RemnexaCollection>" + Element(content("2", ""))),
         {{u"1", u""}}, 0},
        {"references count as the characters they give", Collection(Element(content(references, "a")) + Element(content("next", "b"))),
         {{std::u16string(2000, u'ж'), u"a"}, {u"next", u"b"}}, 0},
        {"9999 characters fit", Collection(Element(content(std::string(9999, 'x'), "a"))), {{std::u16string(9999, u'x'), u"a"}}, 0},
        {"10000 characters do not", Collection(Element(content(std::string(9990, 'x') + "&#1078;&#1078;&#1078;&#1078;&#1078;&#1078;&#1078;&#1078;&#1078;&#1078;", "a"))), {}, 1},
        {"a mark gives its unit", Collection(Element(content("a<?RemnexaChar 1?>b<?RemnexaChar 55357?>", "<?RemnexaChar 65?>"))),
         {{u"a\x01" u"b\xD83D", u"<?RemnexaChar 65?>"}}, 0},
        {"deep nesting", Collection(Element("<Content><a><b><c><Question>deep</Question></c></b></a><Answer>x</Answer></Content>")),
         {{u"deep", u"x"}}, 0},
        {"a field given twice keeps the last", Collection(Element(content("one", "a") + content("two", "b"))), {{u"two", u"b"}}, 0},
        {"an over-long tag cuts the field", Collection(Element(content("a<" + std::string(300, 't') + ">b", "x"))), {{u"a", u"x"}}, 0},
        {"an empty tag cuts the field", Collection(Element(content("a<>b", "x"))), {{u"a", u"x"}}, 0},
        {"outside the basic plane", Collection(Element(content("&#128512; &#55357;&#56832;", "&#x1F600;"))), {{u"😀 😀", u"😀"}}, 0},
        {"invalid UTF-8", Collection(Element(content("a\xff\xfe" "b", "c\xe2\x82"))), {{u"a\uFFFD\uFFFDb", u"c\uFFFD"}}, 0},
        {"cut off at the end", "<RemnexaCollection><RemnexaElement><Content><Question>q</Question><Answer>half", {{u"q", u"half"}}, 0},
    };
    TempFolder folder;
    RecordingScreen screen;
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TestItem> items = ImportXml(folder, c.xml);
        std::vector<std::pair<std::u16string, std::u16string>> texts;
        for (const TestItem& item : items) texts.emplace_back(item.question, item.answer);
        EXPECT_EQ(texts, c.items);
        EXPECT_EQ(ExchangeReport.SkippedCount, c.skipped);
        // Ordinals follow the stored items without gaps: when the first element is dropped, the
        // next one gets 0.
        for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].header.Ordinal, i);
    }
}

TEST(XmlImport, ElementIds) {
    TempFolder folder;
    RecordingScreen screen;
    std::string xml;
    // 16776959 is 255 * 65535 + 65534, so it needs both the high byte and the low word of the id.
    for (const char* id : {"17", "65535", "16776959", "", "-1"})
        xml += Element(std::string("<ID>") + id + "</ID><Content><Question>q</Question></Content>");
    std::vector<TestItem> items = ImportXml(folder, Collection(xml));
    ASSERT_EQ(items.size(), 5u);
    // An empty ID gives 0. For "-1" the test requires only that the item is imported, so the loop
    // below stops after four.
    const uint32_t expected[] = {17, 65535, 16776959, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(JoinElementId(items[i].header.ElementIdLow, items[i].header.ElementIdHigh), expected[i]);
}

// The file holds two elements more than fit. The import keeps the first Capacity items and still
// succeeds, and the surplus is not counted as skipped.
TEST(XmlImport, StopsAtTheItemCapacity) {
    TempFolder folder;
    RecordingScreen screen;
    std::string xml;
    for (int i = 0; i < Capacity + 2; ++i) xml += Element("<Content><Question>" + std::to_string(i) + "</Question></Content>");
    std::vector<TestItem> items = ImportXml(folder, Collection(xml));
    ASSERT_EQ(items.size(), size_t(Capacity));
    // Questions are numbered from 0, so the last one kept is Capacity - 1.
    EXPECT_EQ(items.back().question, u"29999");
    EXPECT_EQ(ExchangeReport.SkippedCount, 0);
}

// The items written as the database "source", exported to "source.xml",
// imported into the database "copy" and read back from it.
std::vector<TestItem> ThroughXml(const TempFolder& folder, const std::vector<TestItem>& items) {
    // Both steps take their database from DatabasePath, so it is set again before each. A separate
    // target makes sure that what is read back came through the XML and not from the source.
    MakeDatabase(folder.Path("source"), items);
    DatabasePath = folder.Path("source");
    EXPECT_TRUE(ExportDatabase(ExchangeFormat::Xml, folder.Path("source.xml")));
    DatabasePath = folder.Path("copy");
    EXPECT_TRUE(ImportDatabase(ExchangeFormat::Xml, false, folder.Path("source.xml")));
    return ReadDatabase(folder.Path("copy"));
}

// An export read back gives the same texts, ids and learning data.
TEST(XmlImport, RoundTripOfAnExport) {
    TempFolder folder;
    RecordingScreen screen;
    // The import works out the state from the dates, so the states set below must agree with this
    // day. An interval of 400 days from 1 June is still running, so the first item is Memorized; 2
    // days are over, so the second is ToRepeat.
    FixedClock clock(2010, 6, 15);
    std::vector<TestItem> items = {
        Item(u"What is the capital of France?", u"Paris"),
        Item(u"Français 😀\r\nsecond line\twith tab", u"<b>x</b> & y > z"),
        Item(u"dismissed", u"gone"),
        Item(u"", u"answer only"),
    };
    items[0].header.ElementIdLow = 17;
    items[0].header.State = Memorized;
    items[0].header.Interval = 400;
    items[0].header.Repetitions = 5;
    items[0].header.Lapses = 1;
    items[0].header.LastRepetition = DayFromDate(2010, 6, 1);
    items[0].header.AFactor = 2501;
    items[1].header.State = ToRepeat;
    items[1].header.Interval = 2;
    items[1].header.Repetitions = 1;
    items[1].header.LastRepetition = DayFromDate(2010, 6, 1);
    items[1].header.AFactor = 3300;
    // High 3 and low 7 are written as 3 * 65535 + 7 = 196612 and must be split into the same two
    // parts again.
    items[1].header.ElementIdHigh = 3;
    items[1].header.ElementIdLow = 7;
    items[2].header.State = Dismissed;
    items[2].header.Interval = 9;
    items[2].header.Repetitions = 4;
    items[2].header.AFactor = 2000;
    std::vector<TestItem> copy = ThroughXml(folder, items);
    ASSERT_EQ(copy.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copy[i].question, items[i].question);
        EXPECT_EQ(copy[i].answer, items[i].answer);
        EXPECT_EQ(copy[i].header.ElementIdLow, items[i].header.ElementIdLow);
        EXPECT_EQ(copy[i].header.ElementIdHigh, items[i].header.ElementIdHigh);
        EXPECT_EQ(copy[i].header.Ordinal, i);
    }
    // Only these two items can be compared field by field. The dismissed one loses its learning
    // data on export, as checked below.
    for (int i : {0, 1}) {
        EXPECT_EQ(copy[i].header.State, items[i].header.State);
        EXPECT_EQ(copy[i].header.Interval, items[i].header.Interval);
        EXPECT_EQ(copy[i].header.Repetitions, items[i].header.Repetitions);
        EXPECT_EQ(copy[i].header.Lapses, items[i].header.Lapses);
        EXPECT_EQ(copy[i].header.LastRepetition, items[i].header.LastRepetition);
    }
    // ExportAFactor gives 4620 for both 2500 and 2501, and ImportAFactor turns 4620 into 2500.
    // Getting 2501 back therefore needs more than the AFactor line.
    EXPECT_EQ(copy[0].header.AFactor, 2501);
    EXPECT_EQ(copy[1].header.AFactor, 3300);
    // The stored interval 9, repetitions 4 and factor 2000 are gone. With no LearningData in the
    // file, the import gives 0, 0 and the lowest factor.
    EXPECT_EQ(copy[2].header.State, Dismissed);
    EXPECT_EQ(copy[2].header.Interval, 0);
    EXPECT_EQ(copy[2].header.Repetitions, 0);
    EXPECT_EQ(copy[2].header.AFactor, 1300);
    // An item without repetitions or lapses comes back as Pending.
    EXPECT_EQ(copy[3].header.State, Pending);
}

// Files of several MiB, which reach the disk while they are written: the
// export and the import of it keep every text.
TEST(XmlImport, RoundTripOfALargeExport) {
    TempFolder folder;
    RecordingScreen screen;
    std::vector<TestItem> items;
    for (int i = 0; i < 3000; ++i) {
        std::u16string text = u"item " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" <&> \u00e9\u6771 ";
        while (text.size() < 400) text += u"word\r\n" + std::u16string(1, static_cast<char16_t>(0x400 + i % 200));
        // The extra "!" makes the two texts differ, so swapped fields would be noticed.
        items.push_back(Item(text, text + u"!"));
    }
    std::vector<TestItem> copy = ThroughXml(folder, items);
    // Makes sure the file really passes 3 MiB; a smaller one would not test what this test is for.
    ASSERT_GT(ReadBytes(folder.Path("source.xml")).size(), 3u << 20);
    ASSERT_EQ(copy.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        // ASSERT stops at the first difference, which avoids printing thousands of long texts.
        ASSERT_EQ(copy[i].question, items[i].question) << i;
        ASSERT_EQ(copy[i].answer, items[i].answer) << i;
    }
}

// Damaged files: any bytes import without a crash or a hang, and the import
// succeeds (the file is read to its end).
TEST(XmlImport, ArbitraryBytesNeverBreakTheImport) {
    TempFolder folder;
    RecordingScreen screen;
    // A fixed seed gives the same files on every run, so a failure can be repeated. The raw output
    // of mt19937 is set by the C++ standard, while that of the library's distributions is not.
    std::mt19937 random(7);
    // The pieces are chosen to join into nearly valid input: real tag names, unfinished
    // references, a number too large for 32 bits, and bytes that are not complete UTF-8.
    const std::string pieces[] = {"<", ">", "/", "&", "#", ";", "RemnexaElement", "Content", "Question", "Answer",
                                  "LearningData", "AFactor", "ID", "x", "\xff", "\xc3", "\n", "&#", "&#x", "99999999999"};
    for (int round = 0; round < 30; ++round) {
        std::string xml;
        for (int i = 0; i < 3000; ++i) xml += pieces[random() % std::size(pieces)];
        // Passing ok keeps ImportXml from demanding success, since a refused file is also a valid
        // outcome here.
        bool ok = false;
        ImportXml(folder, xml, &ok);
        // A file without one item or root tag is not taken for an export.
        EXPECT_TRUE(ok || ExchangeReport.NothingRead);
    }
}

}  // namespace
}  // namespace remnexa

namespace remnexa {
namespace {

using testing::Item;
using testing::TempFolder;
using testing::TestItem;

// Every AFactor the scheduler keeps comes back as it was, however often the
// database goes through the XML file.
TEST(XmlRoundTrip, EveryAFactorComesBackExactly) {
    TempFolder folder;
    RecordingScreen screen;
    FixedClock clock(2010, 6, 15);
    std::vector<TestItem> items;
    for (int afactor = 1300; afactor <= 3300; ++afactor) {
        TestItem item = Item(u"q", u"a");
        item.header.State = Memorized;
        // The remainder runs through 0, 1 and 2, so the factors are spread over items with no, one
        // and two repetitions.
        item.header.Repetitions = static_cast<uint8_t>(afactor % 3);  // Repetitions 1 writes no UFactor to lean on
        item.header.Interval = 100;
        item.header.LastRepetition = DayFromDate(2010, 6, 1);
        item.header.AFactor = static_cast<uint16_t>(afactor);
        items.push_back(item);
    }
    std::vector<TestItem> copy = items;
    for (int round = 0; round < 3; ++round) {
        // Each round exports the result of the one before, but the comparison is with the first
        // items. An error of one step per round would therefore add up and show.
        copy = ThroughXml(folder, copy);
        ASSERT_EQ(copy.size(), items.size());
        for (size_t i = 0; i < items.size(); ++i)
            ASSERT_EQ(copy[i].header.AFactor, items[i].header.AFactor) << "round " << round;
    }
}

// The extremes of every learning field come back as they were.
TEST(XmlRoundTrip, ExtremeLearningValuesComeBack) {
    TempFolder folder;
    RecordingScreen screen;
    FixedClock clock(2010, 6, 15);
    std::vector<TestItem> items;
    // The lowest value is 1 because zero means that there is none: the export then leaves out the
    // line. The highest day and interval together exceed 16 bits.
    for (uint16_t day : {uint16_t(1), uint16_t(65535)}) {
        for (uint16_t interval : {uint16_t(1), uint16_t(65535)}) {
            TestItem item = Item(u"q", u"a");
            item.header.State = Memorized;
            item.header.Repetitions = 255;
            item.header.Lapses = 255;
            item.header.Interval = interval;
            item.header.LastRepetition = day;
            item.header.AFactor = 3299;
            items.push_back(item);
        }
    }
    std::vector<TestItem> copy = ThroughXml(folder, items);
    ASSERT_EQ(copy.size(), items.size());
    // The state is not compared: it is worked out anew from the date, and day 1 plus an interval
    // of 1 is long past in 2010.
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(copy[i].header.Interval, items[i].header.Interval) << i;
        EXPECT_EQ(copy[i].header.LastRepetition, items[i].header.LastRepetition) << i;
        EXPECT_EQ(copy[i].header.Repetitions, 255) << i;
        EXPECT_EQ(copy[i].header.Lapses, 255) << i;
        EXPECT_EQ(copy[i].header.AFactor, 3299) << i;
    }
}

// Three decimals are read exactly: each of the 5701 values from 1.200 to
// 6.900 gives the AFactor its thousandths give, as the device reads them.
TEST(XmlRoundTrip, AFactorDecimalsAreReadExactly) {
    TempFolder folder;
    RecordingScreen screen;
    std::string xml;
    // There is one element per value, in rising order, so the element for a value stands at index
    // value - 1200. The check at the end relies on this.
    for (int value = 1200; value <= 6900; ++value) {
        char text[16];
        // The zero padding matters: 5007 must become "5.007", since "5.7" would be another number.
        // Most such decimals have no exact binary form, so reading them as floating point and
        // cutting off could land one thousandth too low.
        std::snprintf(text, sizeof text, "%d.%03d", value / 1000, value % 1000);
        xml += Element("<Content><Question>q</Question></Content><LearningData><AFactor>" + std::string(text) +
                       "</AFactor></LearningData>");
    }
    std::vector<TestItem> items = ImportXml(folder, Collection(xml));
    ASSERT_EQ(items.size(), 5701u);
    // ImportAFactor, which has its own test, gives the expected value, so this checks only how the
    // text is turned into thousandths.
    for (int value = 1200; value <= 6900; ++value)
        ASSERT_EQ(items[value - 1200].header.AFactor, ImportAFactor(value)) << value;
}

// Texts of the full length in any script, line breaks of every kind and
// literal entities come back unit for unit.
TEST(XmlRoundTrip, EveryTextComesBackExactly) {
    TempFolder folder;
    RecordingScreen screen;
    std::u16string cyrillic, cjk;
    // 9999 units is the longest text the import accepts.
    for (int i = 0; i < 9999; ++i) {
        cyrillic += static_cast<char16_t>(0x430 + i % 32);
        cjk += static_cast<char16_t>(0x4E00 + i % 2000);
    }
    std::u16string pairs;
    // Each of these characters takes two units, so 4999 of them and one "x" fill the 9999 exactly.
    for (int i = 0; i < 4999; ++i) pairs += u"😀";
    pairs += u"x";
    // Escaping makes these texts many times longer in the file: 9999 ampersands become 49995
    // characters, and each unit 1 becomes a mark of 17. The literal entities must come back as
    // typed, not decoded once too often.
    const std::vector<TestItem> items = {
        Item(cyrillic, cjk),
        Item(std::u16string(9999, u'x'), std::u16string(9999, u'&')),
        Item(pairs, std::u16string(9999, u'\x01')),
        Item(u"literal &#233; and &amp;#233; and &lt;", u"CR LF\r\nCR\rLF\n\r\n\r\r\n"),
    };
    std::vector<TestItem> copy = ThroughXml(folder, items);
    // Shows that no text was refused as too long, even though its escaped form is far over the
    // limit.
    EXPECT_EQ(ExchangeReport.SkippedCount, 0);
    ASSERT_EQ(copy.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(copy[i].question, items[i].question) << i;
        EXPECT_EQ(copy[i].answer, items[i].answer) << i;
    }
}

// The XML of the device, with a stored CR LF written as CR CR LF, still reads
// as one line break.
TEST(XmlRoundTrip, TheDevicesLineBreaksReadAsBefore) {
    TempFolder folder;
    RecordingScreen screen;
    std::vector<TestItem> items = ImportXml(
        folder, Collection(Element("<Content><Question>one\r\r\ntwo</Question><Answer>a</Answer></Content>")));
    ASSERT_EQ(items.size(), 1u);
    // Only raw carriage returns are merged this way. The export writes a carriage return as a
    // reference, which is why a stored CR CR LF survives in the test above.
    EXPECT_EQ(items[0].question, u"one\r\ntwo");
}

}  // namespace
}  // namespace remnexa
