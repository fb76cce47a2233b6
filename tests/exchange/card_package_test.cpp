// The import of card packages (.cards): generated packages of each card type,
// the mapping of their repetition data, and damaged and hostile archives.
#include "exchange/card_package.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <string>
#include <vector>

#include "app/exchange_commands.h"
#include "app/open_commands.h"
#include "exchange/exchange_report.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/lifecycle.h"
#include "store/settings_file.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/crash_walk.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"

namespace remnexa {
namespace {

using testing::FolderFiles;
using testing::Item;
using testing::MakeDatabase;
using testing::ReadDatabase;
using testing::RecordingScreen;
using testing::TempFolder;
using testing::TestItem;
using testing::WriteBytes;

// Generates card packages with a Python script that lies beside this source, imports or previews
// them through the application's own functions, and checks the resulting items, dialogs and files.
// Fact and Card build the entries, CardsXml wraps them, MakePackage packs them, and the fixture's
// Import runs the command on the result. The outcome is read back from disk with ReadDatabase or
// taken from the recording screen, which also answers the questions scripted beforehand.
// DatabasePath, Db and HTML are shared by the whole process, so a test sets them before use and
// leaves none behind that could change a later test.
std::string SourceFolder() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind('/'));
}

// The `kind` of package of make_cards.py at `out`, from the cards.xml `xml`.
void MakePackage(const std::string& kind, const std::string& out, const std::string& xml = {}, int count = 0) {
    // The XML lies beside the package only while the script runs. It has to be gone afterwards,
    // since tests compare the folder's files before and after an import and leave out nothing but
    // the package.
    const std::string xmlPath = out + ".xml";
    WriteBytes(xmlPath, xml.empty() ? "<openSM2sync></openSM2sync>" : xml);
    const std::string command = "python3 '" + SourceFolder() + "/make_cards.py' " + kind + " '" + out + "' '" +
                                xmlPath + "' " + std::to_string(count);
    // A failing script ends only this helper; the calling test is marked as failed but carries on.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::remove(xmlPath.c_str());
}

// A fact entry as the other program writes it; `fields` are key and escaped text.
std::string Fact(const std::string& id, const std::vector<std::pair<std::string, std::string>>& fields) {
    // The id is what a card's "fact" attribute refers to. Texts are inserted as they are, so the
    // caller must already have escaped them for XML.
    std::string xml = "<log type=\"16\" o_id=\"" + id + "\">";
    for (const auto& [key, text] : fields) xml += "<" + key + ">" + text + "</" + key + ">";
    return xml + "</log>\n";
}

// A card entry; `data` holds further attributes (the repetition data). An
// unseen card is what the program's Export menu writes.
std::string Card(const std::string& id, const std::string& type, const std::string& fact, const std::string& view,
                 const std::string& data = "gr=\"-1\" e=\"2.5\" ac_rp=\"0\" rt_rp=\"0\" lps=\"0\" l_rp=\"-1\" n_rp=\"-1\"") {
    // `data` replaces the default attributes as a whole: a test that passes its own and leaves one
    // out gets a card without that attribute. The tag t1 is the entry that CardsXml puts first.
    return "<log type=\"6\" o_id=\"" + id + "\" card_t=\"" + type + "\" fact=\"" + fact + "\" fact_v=\"" + view +
           "\" tags=\"t1\" " + data + "></log>\n";
}

std::string CardsXml(const std::string& entries) {
    // The stated number of entries is 9 whatever follows, so an import that relied on it would
    // fail these tests.
    return "<openSM2sync number_of_entries=\"9\"><log type=\"10\" o_id=\"t1\"><name>__UNTAGGED__</name></log>\n" +
           entries + "</openSM2sync>\n";
}

// Noon of a local date, and midnight UTC of a date, as Unix timestamps.
int64_t LocalNoon(int year, int month, int day) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = 12;
    // -1 lets mktime find out whether summer time applies on that date; a fixed 0 would move the
    // result by an hour in summer. Noon also keeps the timestamp well away from a change of date.
    date.tm_isdst = -1;
    return std::mktime(&date);
}

// Due dates in the test packages are midnights in UTC, while last repetitions are local times.
// timegm reads the fields as UTC, so the machine's time zone has no influence.
int64_t UtcMidnight(int year, int month, int day) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    return timegm(&date);
}

struct CardPackageTest : ::testing::Test {
    // Has to stay the first member: base and package are initialised from it, and members are
    // initialised in the order they are declared.
    TempFolder folder;
    RecordingScreen screen;
    std::string base = folder.Path("deck");
    std::string package = folder.Path("deck.cards");

    bool Import(bool append = false) {
        // An append goes into the database that is already open, so the test must have opened one;
        // only a new import is given its path here.
        if (!append) DatabasePath = base;
        return ImportChosenFile(ExchangeFormat::CardPackage, append, package);
    }
    std::string Imported(const char* icon = "Information") {
        return std::string("message MainWindow ") + icon + ": File has been imported into:\r\n" + base + ".rdb";
    }
    // The files of the folder but the package.
    std::vector<std::pair<std::string, std::string>> Files() {
        // The package is left out because tests rewrite it between two calls; what remains must be
        // equal when an import was refused.
        auto files = FolderFiles(folder.root);
        std::erase_if(files, [&](const auto& file) { return file.first == package; });
        return files;
    }
};

TEST_F(CardPackageTest, EachCardTypeGivesItsItems) {
    // Eight cards, six items. Type 2 gives one item per direction, and the clone "1::My type" is
    // treated like type 1. The vocabulary card c5 (view 3.2) and the cloze card c8 are left out.
    // f4 has no p_1, so its answer is the meaning alone, without an empty line before it.
    const std::string xml = CardsXml(
        Fact("f1", {{"f", "capital of France?"}, {"b", "Paris"}}) + Fact("f2", {{"f", "dog"}, {"b", "Hund"}}) +
        Fact("f3", {{"f", "&#29483;"}, {"p_1", "neko"}, {"m_1", "cat"}}) +
        Fact("f4", {{"f", "house"}, {"m_1", "Haus"}}) + Fact("f5", {{"f", "mine"}, {"b", "cloned"}}) +
        Fact("f6", {{"text", "a [cloze] text"}}) + Card("c1", "1", "f1", "1.1") + Card("c2", "2", "f2", "2.1") +
        Card("c3", "2", "f2", "2.2") + Card("c4", "3", "f3", "3.1") + Card("c5", "3", "f3", "3.2") +
        Card("c6", "3", "f4", "3.1") + Card("c7", "1::My type", "f5", "1::My type.1") + Card("c8", "5", "f6", "5.1"));
    MakePackage("package", package, xml, 2);
    ASSERT_TRUE(Import());
    // Everything left out is told in one dialog, whose icon changes from Information to Warning.
    // The two media files are the count passed to MakePackage.
    EXPECT_EQ(screen.Dialogs(), std::vector<std::string>{
        Imported("Warning") +
        "\r\n\r\n1 card(s) were not imported: their card type (cloze, sentence or another) has no question and "
        "answer of its own.\r\n\r\n1 vocabulary card(s) in the production direction (meaning to foreign word) were "
        "not imported; each vocabulary fact gives one item, foreign word to pronunciation and meaning.\r\n\r\n2 media "
        "file(s) of the package (pictures, sounds) were not imported; texts that show them still name them."})
        << screen.Log();
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {u"capital of France?", u"Paris"}, {u"dog", u"Hund"}, {u"Hund", u"dog"},
        {u"猫", u"neko\r\ncat"},          {u"house", u"Haus"}, {u"mine", u"cloned"},
    };
    const std::vector<TestItem> items = ReadDatabase(base);
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].question, expected[i].first) << i;
        EXPECT_EQ(items[i].answer, expected[i].second) << i;
        // Cards the Export menu writes are unseen: new items.
        EXPECT_EQ(items[i].header.State, Pending) << i;
        EXPECT_EQ(items[i].header.AFactor, NewItemAFactor) << i;
        // Ordinals run on without gaps for the cards left out: c6, the sixth card, becomes item 4.
        EXPECT_EQ(items[i].header.Ordinal, i) << i;
    }
}

// One card's repetition attributes and the header fields they must turn into. The rows are filled
// by position, so the order of the members matters.
struct LearningRow {
    const char* what;
    std::string attributes;
    uint8_t state;
    uint16_t afactor, interval;
    DayNumber lastRepetition;
    uint8_t repetitions, lapses;
};

// Today is 22 December 2026 (DayNumber 17158).
TEST_F(CardPackageTest, RepetitionDataBecomesLearningData) {
    // Whether an item is due depends on today, so the clock is set before the import and stays
    // fixed for the whole test.
    testing::FixedClock clock(2026, 12, 22);
    auto at = [](int64_t time) { return std::to_string(time); };
    const std::string dec19 = at(LocalNoon(2026, 12, 19)), dec1 = at(LocalNoon(2026, 12, 1));
    // Second row: 19 December is day 17155 and 1 January is day 17168, so the interval is 13;
    // easiness 2.6 becomes 2600, and 1 + 3 repetitions make 4. A due day up to and including today
    // gives ToRepeat. Values too large stop at the field's limit: 200 + 300 repetitions become
    // 255, and a due date in 2300 becomes day 65535. A card that was seen has at least one
    // repetition. Without a usable last repetition, both that day and the interval are 0.
    const std::vector<LearningRow> rows = {
        {"unseen", "gr=\"-1\" e=\"2.5\" l_rp=\"-1\" n_rp=\"-1\"", Pending, 2500, 0, 0, 0, 0},
        {"memorised, due in 10 days",
         "gr=\"4\" e=\"2.6\" ac_rp=\"1\" rt_rp=\"3\" lps=\"1\" l_rp=\"" + dec19 + "\" n_rp=\"" +
             at(UtcMidnight(2027, 1, 1)) + "\"",
         Memorized, 2600, 13, 17155, 4, 1},
        {"memorised, due two days ago",
         "gr=\"3\" e=\"2.36\" ac_rp=\"2\" rt_rp=\"1\" lps=\"0\" l_rp=\"" + dec1 + "\" n_rp=\"" +
             at(UtcMidnight(2026, 12, 20)) + "\"",
         ToRepeat, 2360, 19, 17137, 3, 0},
        {"due today",
         "gr=\"5\" e=\"3.1\" ac_rp=\"1\" rt_rp=\"1\" l_rp=\"" + dec19 + "\" n_rp=\"" + at(UtcMidnight(2026, 12, 22)) + "\"",
         ToRepeat, 3100, 3, 17155, 2, 0},
        {"failed: due again at once",
         "gr=\"0\" e=\"1.7\" ac_rp=\"2\" rt_rp=\"0\" lps=\"0\" l_rp=\"" + dec19 + "\" n_rp=\"" + dec19 + "\"",
         ToRepeat, 1700, 0, 17155, 2, 0},
        {"easiness below the floor, seen without counts",
         "gr=\"2\" e=\"1.1\" l_rp=\"" + dec19 + "\" n_rp=\"" + at(UtcMidnight(2027, 2, 1)) + "\"", Memorized, 1300, 44,
         17155, 1, 0},
        {"counts and easiness beyond the fields",
         "gr=\"4\" e=\"99999\" ac_rp=\"200\" rt_rp=\"300\" lps=\"300\" l_rp=\"" + dec19 + "\" n_rp=\"" +
             at(UtcMidnight(2300, 1, 1)) + "\"",
         Memorized, 65535, 65535 - 17155, 17155, 255, 255},
        {"damaged numbers", "gr=\"4\" e=\"nan\" ac_rp=\"x\" l_rp=\"soon\" n_rp=\"-5\"", ToRepeat, 2500, 0, 0, 1, 0},
        {"a last repetition before 1980", "gr=\"4\" e=\"2.5\" rt_rp=\"1\" l_rp=\"1000\" n_rp=\"" + dec19 + "\"",
         ToRepeat, 2500, 0, 0, 1, 0},
    };
    std::string entries = Fact("f", {{"f", "q"}, {"b", "a"}});
    // All cards share one fact, yet each becomes an item of its own, in the order of the rows; the
    // checks below pair them by index.
    for (size_t i = 0; i < rows.size(); ++i) entries += Card("c" + std::to_string(i), "1", "f", "1.1", rows[i].attributes);
    MakePackage("package", package, CardsXml(entries));
    ASSERT_TRUE(Import()) << screen.Log();
    const std::vector<TestItem> items = ReadDatabase(base);
    ASSERT_EQ(items.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        const ElementHeader& header = items[i].header;
        EXPECT_EQ(header.State, rows[i].state);
        EXPECT_EQ(header.AFactor, rows[i].afactor);
        EXPECT_EQ(header.Interval, rows[i].interval);
        EXPECT_EQ(header.LastRepetition, rows[i].lastRepetition);
        EXPECT_EQ(header.Repetitions, rows[i].repetitions);
        EXPECT_EQ(header.Lapses, rows[i].lapses);
    }
}

// The texts are HTML: their markup and entities stay, line ends become CR LF,
// and "<br>" becomes one too unless the database shows HTML.
TEST_F(CardPackageTest, HtmlAndEntitiesComeThroughAsText) {
    // The texts are escaped twice. Reading the XML removes one layer, so "&amp;amp;" becomes
    // "&amp;" and has to stay that way. The last character lies beyond U+FFFF and takes two UTF-16
    // units in the question.
    const std::string xml =
        CardsXml(Fact("f", {{"f", "&lt;b&gt;bold&lt;/b&gt; &amp;amp; co &#233; &#119070;"},
                            {"b", "one&lt;br&gt;two\nthree&lt;BR /&gt;four\r\nfive &amp;nbsp;"}}) +
                 Card("c", "1", "f", "1.1"));
    MakePackage("package", package, xml);
    for (const bool html : {false, true}) {
        SCOPED_TRACE(html ? "HTML" : "plain");
        // The setting is read from the file beside the database, so it must be written before the
        // import.
        WriteBytes(base + ".cfg", html ? "HTML 1\r\n" : "HTML 0\r\n");
        // Only the second pass finds a database from the first, so only then is there a question
        // to answer.
        if (html) screen.ScriptYesNo(true, "Overwrite old data files?\r\n" + base + ".rdb");
        ASSERT_TRUE(Import()) << screen.Log();
        const std::vector<TestItem> items = ReadDatabase(base);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].question, u"<b>bold</b> &amp; co é 𝄞");
        // A bare line feed becomes CR LF in both modes. The break tags, in either spelling, are
        // replaced only in plain mode, and the entity "&nbsp;" is kept in both.
        EXPECT_EQ(items[0].answer, html ? u"one<br>two\r\nthree<BR />four\r\nfive &nbsp;"
                                        : u"one\r\ntwo\r\nthree\r\nfour\r\nfive &nbsp;");
        screen.Clear();
    }
    // The last pass left the process-wide setting on; later tests expect plain text.
    HTML = 0;
}

// A package the import cannot take leaves the old database as it was and
// no file behind, and says why.
TEST_F(CardPackageTest, DamagedAndHostilePackagesAreRefusedWhole) {
    MakeDatabase(base, {Item(u"old", u"item")});
    // Sound content for the damaged archives, so that a refusal can come only from the way the
    // archive is built.
    const std::string good = CardsXml(Fact("f", {{"f", "q"}, {"b", "a"}}) + Card("c", "1", "f", "1.1"));
    // `reason` is the start of the expected text, not always the whole: some rows stop where
    // numbers or the XML reader's own message follow. `count` matters to the kind "many".
    struct Row {
        const char* kind;
        std::string xml;
        int count;
        std::string reason;
    };
    // The document type row would expand to just 16 letters, four times four, so it is refused for
    // the declaration itself and not for its size.
    const std::vector<Row> rows = {
        {"bomb", "", 0, "The entry 'cards.xml' unpacks to 20971547 bytes from "},
        {"dotdot", good, 0, "The entry name '../evil.txt' leads outside the package."},
        {"absolute", good, 0, "The entry name '/tmp/evil.txt' leads outside the package."},
        {"many", good, 70000, "It holds 70002 entries; a card package holds at most 65535."},
        {"nested", good, 0, "It holds another archive, 'inner.cards'; import that one on its own."},
        {"missing", good, 0, "It holds no cards.xml, so it is no card package."},
        {"duplicate", good, 0, "It holds two entries of the same name."},
        {"encrypted", good, 0, "The entry 'cards.xml' is encrypted."},
        {"xmlzip", good, 0, "Its cards.xml is itself a zip archive."},
        {"truncated", good, 0, "It is not a zip archive; a card package is one."},
        {"bzip2", good, 0,
         "Its cards.xml is packed with a method that cannot be read here (method 12); only stored and deflated "
         "entries are read."},
        // Unpacking stops at the size the entry gives; the rest is not read.
        {"larger", good, 0, "It is damaged: an entry does not match its checksum."},
        {"package", good.substr(0, good.size() / 2), 0, "Its cards.xml is damaged: "},
        {"package", "<!DOCTYPE x [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><openSM2sync>&b;</openSM2sync>", 0,
         "Its cards.xml holds a document type declaration, which a card package never has."},
        {"package", "<RemnexaCollection></RemnexaCollection>", 0,
         "Its cards.xml is not that of a card package (its root element is <RemnexaCollection>)."},
        {"text", "", 0, "It is not a zip archive; a card package is one."},
    };
    const auto before = Files();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + row.reason);
        if (std::string(row.kind) == "text") {
            WriteBytes(package, "Q: a Q&A file\nA: named .cards\n");
        } else {
            MakePackage(row.kind, package, row.xml, row.count);
        }
        screen.Clear();
        // The user agrees to overwrite, and still the old database has to survive: the package
        // must be found acceptable before anything is replaced.
        screen.ScriptYesNo(true, "Overwrite old data files?\r\n" + base + ".rdb");
        EXPECT_FALSE(Import());
        const std::vector<std::string> dialogs = screen.Dialogs();
        // The question and the error, nothing more. The check is fatal because dialogs[1] is read
        // below.
        ASSERT_EQ(dialogs.size(), 2u) << screen.Log();
        const std::string start = "message MainWindow Error: The card package cannot be imported:\r\n" + package +
                                  "\r\n\r\n" + row.reason;
        EXPECT_EQ(dialogs[1].substr(0, start.size()), start);
        EXPECT_TRUE(dialogs[1].ends_with("\r\n\r\nThe database was not changed.")) << dialogs[1];
        // Compared inside EXPECT_TRUE, so a failure does not print the contents of the database
        // files.
        EXPECT_TRUE(Files() == before);
    }
}

// The preview reads the package as the import will, and writes nothing.
TEST_F(CardPackageTest, ThePreviewShowsWhatTheImportWillDo) {
    MakeDatabase(base, {Item(u"old", u"item")});
    // In card order: a cloze card, an item, a card whose text is too long, and the same fact as
    // the second card the other way round.
    MakePackage("package", package,
                CardsXml(Fact("f", {{"f", "one&lt;br&gt;two"}, {"b", "b"}}) + Fact("z", {{"text", "[x]"}}) +
                         Fact("long", {{"f", std::string(10000, 'x')}}) + Card("c1", "5", "z", "5.1") +
                         Card("c2", "2", "f", "2.1") + Card("c3", "1", "long", "1.1") + Card("c4", "2", "f", "2.2")),
                1);
    const auto before = Files();
    for (const bool html : {false, true}) {
        // The preview is told the HTML mode directly and is given no database.
        const ImportPreview preview = PreviewCardPackage(package, html);
        ASSERT_TRUE(preview.Readable);
        EXPECT_EQ(preview.ItemCount, 2);
        ASSERT_EQ(preview.Rows.size(), 2u);
        // "Line" is the card's place among the cards, counted from 1. Cards left out keep their
        // number, so the two items are 2 and 4.
        EXPECT_EQ(preview.Rows[0].Line, 2);
        EXPECT_EQ(preview.Rows[0].Question, html ? u"one<br>two" : u"one\r\ntwo");
        EXPECT_EQ(preview.Rows[1].Line, 4);
        EXPECT_EQ(preview.Rows[1].Answer, html ? u"one<br>two" : u"one\r\ntwo");
        // Skipped are the cloze card and the one with 10000 characters, for different reasons; the
        // first of them is card 1.
        EXPECT_EQ(preview.SkippedLines, 2);
        EXPECT_EQ(preview.FirstSkippedLine, 1);
        EXPECT_EQ(preview.Notes, (std::vector<std::string>{
            "1 card(s) will be skipped because a text is longer than 9999 characters.",
            "1 card(s) will not be imported: their card type (cloze, sentence or another) has no question and answer "
            "of its own.",
            "1 media file(s) of the package (pictures, sounds) will not be imported; texts that show them still name "
            "them."}));
    }
    MakePackage("dotdot", package, CardsXml(""));
    const ImportPreview refused = PreviewCardPackage(package, false);
    EXPECT_FALSE(refused.Readable);
    // A refusal is returned as text in the preview, without the path that the import's dialog
    // shows.
    EXPECT_EQ(refused.FailureText,
              "The card package cannot be imported: The entry name '../evil.txt' leads outside the package.");
    EXPECT_TRUE(Files() == before);
    // The preview neither asks nor reports anything by itself; showing the result is left to its
    // caller.
    EXPECT_TRUE(screen.calls.empty()) << screen.Log();
}

// A package that cannot be read at all is a file error, with the system's reason.
TEST_F(CardPackageTest, AnUnreadablePackageNamesTheSystemsReason) {
    // A folder in the package's place exists but cannot be read as a file, which makes the failure
    // certain whatever rights the user running the test has.
    std::filesystem::create_directory(package);
    EXPECT_FALSE(Import());
    EXPECT_EQ(screen.Dialogs().back(),
              "message MainWindow Error: Error while importing database!\r\n" + package + ": Is a directory");
    EXPECT_FALSE(DatabaseExists(base));
}

TEST_F(CardPackageTest, TooLongTextsAreSkippedAndOtherTypesAloneReadNothing) {
    // Both sides of the limit: 10000 characters are skipped, 9999 are kept. Card c2 uses the
    // reverse view, so its long text ends up in the answer, while that of c1 is in the question.
    const std::string xml = CardsXml(Fact("long", {{"f", std::string(10000, 'x')}, {"b", "a"}}) +
                                     Fact("fits", {{"f", std::string(9999, 'y')}, {"b", "a"}}) +
                                     Card("c1", "1", "long", "1.1") + Card("c2", "2", "fits", "2.2"));
    MakePackage("package", package, xml);
    ASSERT_TRUE(Import());
    EXPECT_TRUE(screen.Saw("message MainWindow Warning: File has been imported into:\r\n" + base +
                           ".rdb\r\n\r\n1 item(s) was skipped because a text is longer than 9999 characters."))
        << screen.Log();
    const std::vector<TestItem> items = ReadDatabase(base);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].answer.size(), 9999u);

    // Nothing but cloze cards: no item can be read, and nothing changes.
    const auto before = Files();
    // The package is sound and holds a card, but none that can become an item. That counts as a
    // failure, and the database made above has to stay.
    MakePackage("package", package, CardsXml(Fact("f", {{"text", "[x]"}}) + Card("c", "5", "f", "5.1")));
    screen.Clear();
    screen.ScriptYesNo(true);
    EXPECT_FALSE(Import());
    EXPECT_EQ(screen.Dialogs().back(),
              "message MainWindow Error: No item could be read from the file:\r\n" + package +
                  "\r\n\r\nIt holds no card of a type that becomes an item (front-to-back, both ways or "
                  "vocabulary).\r\n\r\nThe database was not changed.");
    EXPECT_TRUE(Files() == before);

    // A package without cards is an empty deck.
    MakePackage("stored", package, CardsXml(""));
    screen.Clear();
    screen.ScriptYesNo(true);
    EXPECT_TRUE(Import());
    // Unlike the cloze package, one without cards succeeds, and the item of the first import is
    // replaced by an empty database.
    EXPECT_EQ(ReadDatabase(base).size(), 0u);
}

// Appended items follow the open database's, with their learning data in
// the table too, so that the counters hold them at the next open.
TEST_F(CardPackageTest, AnAppendAddsTheItemsBehindTheOpenOnes) {
    testing::FixedClock clock(2026, 12, 22);
    MakeDatabase(base, {Item(u"old", u"item")});
    // From 1 to 10 December is an interval of 9 days, and the due day lies before the fixed today,
    // so the item arrives as ToRepeat.
    const std::string learned = "gr=\"4\" e=\"2.5\" rt_rp=\"2\" l_rp=\"" + std::to_string(LocalNoon(2026, 12, 1)) +
                                "\" n_rp=\"" + std::to_string(UtcMidnight(2026, 12, 10)) + "\"";
    MakePackage("package", package,
                CardsXml(Fact("f", {{"f", "new"}, {"b", "one"}}) + Card("c1", "2", "f", "2.1", learned) +
                         Card("c2", "2", "f", "2.2")));
    DatabasePath = base;
    OpenWithRebuild();
    ASSERT_TRUE(Db.DatabaseOpen);
    ASSERT_TRUE(Import(true)) << screen.Log();
    DatabasePath = base;
    // Opened a second time, so the checks below see what was stored on disk and not just what the
    // append left in memory.
    OpenWithRebuild();
    ASSERT_EQ(Db.Index.ItemCount, 3);
    EXPECT_EQ(Db.ItemTable[1].State, ToRepeat);
    EXPECT_EQ(Db.ItemTable[1].Interval, 9);
    EXPECT_EQ(Db.ItemTable[2].State, Pending);
    EXPECT_EQ(Db.ToRepeatCount, 1);
    EXPECT_EQ(Db.MemorizedCount, 1);
    // Item 2 is the reverse card c2, so its question is the fact's back. It shows that the
    // appended texts can be reached by ordinal, not only their table rows.
    ASSERT_TRUE(LoadElement(2));
    EXPECT_EQ(std::u16string(QuestionText()), u"one");
    EXPECT_EQ(Db.CurrentElement.Header.Ordinal, 2);
    // Db is shared by the process; closing it keeps this database from staying open for the next
    // test.
    CloseCurrent();
}

}  // namespace
}  // namespace remnexa
