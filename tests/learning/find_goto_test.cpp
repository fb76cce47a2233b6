// Find, Find next and Go to over a stored database.
#include <gtest/gtest.h>

#include "app/find_commands.h"
#include "learning/find_goto.h"
#include "tests/learning/learning_fixture.h"

namespace remnexa::testing {
namespace {

// PromptText is a global that keeps the last search text, so it is emptied before each test.
struct FindGoToTest : LearningTest {
    void SetUp() override {
        LearningTest::SetUp();
        PromptText.clear();
    }
    void AddNumbered(int count) {
        // The number in the text equals the item's index, which lets a test name the item it
        // expects to find.
        for (int i = 0; i < count; ++i) Add(Pending, 0, 0, "question " + std::to_string(i), "answer");
    }
    void SetElementId(uint16_t item, uint32_t id) {
        // The item must be shown first: the id goes into the element now loaded, and storing that
        // under another index would overwrite the wrong texts. The item stays current, so callers
        // show their starting item again.
        Show(item, Editing);
        SplitElementId(id, Db.CurrentElement.Header.ElementIdLow, Db.CurrentElement.Header.ElementIdHigh);
        StoreElement(static_cast<int16_t>(item));
    }
};

TEST_F(FindGoToTest, ATextOnlyInAnAnswerIsSelectedInTheAnswerPane) {
    AddNumbered(20);
    Show(12, Editing);
    // The word stands at units 4 to 8 of the answer, the range expected in the selection below. No
    // question contains it.
    std::u16string answer = u"the Word is here";
    answer.copy(AnswerText(), answer.size());
    // Copying from the string writes no final zero, so the old answer would show through behind
    // the new text.
    AnswerText()[answer.size()] = u'\0';
    StoreElement(12);
    Show(3, Editing);
    screen.ScriptPrompt(u"Word", "Find what");
    FindCommand();
    EXPECT_EQ(12, Db.CurrentItem);
    EXPECT_TRUE(screen.Saw("SelectInPane(Answer, 4, 8)")) << screen.Log();

    // Case-sensitive: the lower-case word is nowhere; the item shown before stays.
    screen.Clear();
    screen.ScriptPrompt(u"word", "Find what");
    FindCommand();
    EXPECT_EQ(12, Db.CurrentItem);
    EXPECT_EQ(0, screen.Count("SelectInPane"));
    EXPECT_TRUE(screen.Saw("message MainWindow Information: Cannot find the string\n'word'"));
    // A search that finds nothing still replaces the remembered text.
    EXPECT_EQ(u"word", PromptText);

    // Cancel keeps the previous search text.
    screen.ScriptPrompt(std::nullopt, "Find what");
    FindCommand();
    EXPECT_EQ(u"word", PromptText);
}

TEST_F(FindGoToTest, FindNextWrapsToTheFirstItem) {
    AddNumbered(5);
    PromptText = u"question";
    // Starts on the last of five items, so the next match can only be reached by going round to
    // item 0.
    Show(4, Editing);
    FindNextCommand();
    EXPECT_EQ(0, Db.CurrentItem);
    FindNextCommand();
    EXPECT_EQ(1, Db.CurrentItem);
    EXPECT_TRUE(screen.Saw("SelectInPane(Question, 0, 8)"));
}

TEST_F(FindGoToTest, AnUnreadableItemNeverMatches) {
    AddNumbered(3);
    Db.ItemTable[1].Offset = 1u << 30;  // beyond the end of the element file
    PromptText = u"question 1";
    Show(0, Editing);
    // Only item 1 holds this text, and it cannot be loaded. The search fails and leaves the item
    // shown before in place.
    EXPECT_FALSE(FindFrom(0, PromptText));
    EXPECT_EQ(0, Db.CurrentItem);
    EXPECT_TRUE(FindAllItems(u"question 1").empty());
    // An unreadable item is passed over without ending the search, so item 2 is still found.
    EXPECT_EQ((std::vector<uint16_t>{0, 2}), FindAllItems(u"question"));
}

TEST_F(FindGoToTest, GoToTakesAPositionWithoutElementIds) {
    AddNumbered(50);
    // Typed positions count from 1, so 17 is index 16. Values outside the range go to the nearest
    // end: 0 to the first item, 99999 to index 49.
    const struct { long typed; int item; } cases[] = {{1, 0}, {0, 0}, {99999, 49}, {17, 16}};
    for (const auto& c : cases) {
        Show(5, Editing);
        screen.ScriptGoTo(c.typed);
        GoToItem();
        EXPECT_EQ(c.item, Db.CurrentItem) << c.typed;
    }
    Show(5, Editing);
    screen.ScriptGoTo(-1);
    GoToItem();
    EXPECT_EQ(5, Db.CurrentItem);
    EXPECT_TRUE(screen.Saw("go to: 6"));
}

TEST_F(FindGoToTest, GoToFindsAnElementIdUntilTheFirstItemWithoutOne) {
    AddNumbered(5);
    SetElementId(0, 11);
    SetElementId(1, 12);
    // 70000 is 65536 + 4464, so it is found only if both halves of the id are stored and compared.
    SetElementId(2, 70000);
    Show(0, Editing);
    screen.ScriptGoTo(70000);
    GoToItem();
    EXPECT_EQ(2, Db.CurrentItem);

    // Once the first item has no id, the number is taken as a position, and 70000 ends at the last
    // of five items.
    SetElementId(0, 0);
    Show(0, Editing);
    screen.ScriptGoTo(70000);
    GoToItem();
    EXPECT_EQ(4, Db.CurrentItem);
}

}  // namespace
}  // namespace remnexa::testing

namespace remnexa::testing {
namespace {

// The search through the read-ahead window finds exactly what loading every
// element and searching its texts finds, in both encodings.
TEST_F(FindGoToTest, TheWindowedSearchAgreesWithLoadingEveryItem) {
    // In little-endian UTF-16 the first question is the bytes 00 41 00 42 00 43, which hold 41 00
    // 42 00, the bytes of "AB", from offset 1. A match must begin on a whole unit.
    const char16_t* texts[][2] = {
        {u"\u4100\u4200\u4300", u"x"},  // "AB" only as bytes at an odd offset
        {u"xxA", u"Bxx"},               // "AB" only across question and answer
        {u"AB", u""},
        {u"", u"zzAB"},
        {u"\u00e9t\u00e9 AB", u"\u4e2d"},
        {u"ab", u"aB"},
        {u"abcabcabd", u"\u0161b\u0162b"},  // repeats, and units that share a low byte
    };
    // The empty pattern matches every item that can be read. "abcabd" fails at its sixth unit in
    // "abcabcabd" and matches from unit 3, so a search that skips too far after a mismatch would
    // miss it.
    const std::u16string patterns[] = {u"AB",     u"\u4200", u"t\u00e9", u"\u4e2d", u"x",     u"",
                                       u"zzz",    u"abcabd", u"cabc",   u"bd",     u"\u0162b", u"ab\u0162b",
                                       u"abcabcabd"};
    for (uint8_t utf8 : {uint8_t{1}, uint8_t{0}}) {
        DropDatabase();
        ASSERT_TRUE(OpenDatabaseFiles(folder.Path("enc" + std::to_string(utf8))));
        // Set before the first item is added, so that all texts of this database are stored in the
        // same encoding.
        UTF8 = utf8;
        for (const auto& pair : texts) {
            Add(Pending);
            std::u16string(pair[0]).copy(QuestionText(), std::u16string(pair[0]).size());
            QuestionText()[std::u16string(pair[0]).size()] = u'\0';
            std::u16string(pair[1]).copy(AnswerText(), std::u16string(pair[1]).size());
            AnswerText()[std::u16string(pair[1]).size()] = u'\0';
            StoreElement(static_cast<int16_t>(Db.CurrentItem));
        }
        // Item 3 holds "zzAB", so "AB" is expected in items 2 and 4 only.
        Db.ItemTable[3].Offset = 1u << 30;  // one record that cannot be read
        for (const std::u16string& pattern : patterns) {
            std::vector<uint16_t> expected;
            for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) {
                Db.CurrentItem = i;
                if (!LoadElement(static_cast<int16_t>(i))) continue;
                // The two texts are searched apart, so a match cannot run from the question into
                // the answer.
                if (std::u16string(QuestionText()).find(pattern) != std::u16string::npos ||
                    std::u16string(AnswerText()).find(pattern) != std::u16string::npos)
                    expected.push_back(i);
            }
            Db.CurrentItem = 0;
            EXPECT_EQ(expected, FindAllItems(pattern))
                << "UTF8 " << int{utf8} << " pattern " << platform::Utf16ToUtf8(pattern);
        }
    }
    // The encoding flag is global, so the last pass would otherwise leave 0 to the tests that
    // follow.
    UTF8 = 1;
}

}  // namespace
}  // namespace remnexa::testing
