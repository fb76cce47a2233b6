// Loads between BeginFileOrderLoads and EndFileOrderLoads give what plain
// loads give: in file order and out of it, across block edges, after a store
// in between, and for a record cut off at the end of the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/database.h"
#include "store/element_file.h"
#include "store/settings_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace remnexa {
namespace {

using testing::AddStoredItem;
using testing::DropDatabase;
using testing::OpenDatabaseFiles;
using testing::TempFolder;

struct Loaded {
    bool ok;
    std::u16string question, answer;
    uint16_t ordinal, afactor;
    bool operator==(const Loaded&) const = default;
};

Loaded Load(uint16_t index) {
    Loaded loaded;
    loaded.ok = LoadElement(int16_t(index));
    loaded.question = QuestionText();
    loaded.answer = AnswerText();
    loaded.ordinal = Db.CurrentElement.Header.Ordinal;
    loaded.afactor = Db.CurrentElement.Header.AFactor;
    return loaded;
}

// Texts of many lengths, so that records straddle the edges of the blocks.
std::u16string Text(int i, const char16_t* stem) {
    std::u16string text = stem + std::u16string(u" ") + char16_t(u'a' + i % 26);
    text.append(size_t(i * 37 % 700), i % 4 == 0 ? u'\u00E9' : u'x');
    return text;
}

class FileOrderLoadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UTF8 = 1;
        ASSERT_TRUE(OpenDatabaseFiles(folder.Path("deck")));
        for (int i = 0; i < Items; ++i) AddStoredItem(Text(i, u"question"), Text(i + 5, u"answer"));
        for (uint16_t i = 0; i < Items; ++i) plain.push_back(Load(i));
    }
    void TearDown() override {
        EndFileOrderLoads();
        DropDatabase();
    }

    static constexpr int Items = 600;  // about 1 MB of records
    TempFolder folder;
    std::vector<Loaded> plain;
};

TEST_F(FileOrderLoadsTest, SameItemsInAndOutOfFileOrder) {
    std::vector<uint16_t> orders[3];
    for (uint16_t i = 0; i < Items; ++i) {
        orders[0].push_back(i);
        orders[1].push_back(uint16_t(Items - 1 - i));
        orders[2].push_back(uint16_t(i * 241 % Items));
    }
    for (const std::vector<uint16_t>& order : orders) {
        BeginFileOrderLoads();
        for (uint16_t index : order) {
            ASSERT_TRUE(plain[index].ok);
            EXPECT_EQ(Load(index), plain[index]) << "item " << index;
        }
        EndFileOrderLoads();
    }
}

TEST_F(FileOrderLoadsTest, StoreInBetweenIsSeen) {
    BeginFileOrderLoads();
    Load(10);
    // Item 13 keeps its extent (stored in place), inside the block just read.
    Load(13);
    std::u16string same = plain[13].question;
    same[0] = u'Q';
    same.copy(QuestionText(), MaxTextLength);
    ASSERT_TRUE(StoreElement(13));
    EXPECT_EQ(Load(11), plain[11]);
    EXPECT_EQ(Load(13).question, same);
    // Item 12 grows: appended at the end, its old record abandoned.
    std::u16string grown = Text(12, u"grown") + std::u16string(900, u'g');
    Load(12);
    grown.copy(QuestionText(), MaxTextLength);
    QuestionText()[grown.size()] = 0;
    ASSERT_TRUE(StoreElement(12));
    const Loaded twelve = Load(12), fourteen = Load(14);
    EndFileOrderLoads();
    EXPECT_EQ(twelve.question, grown);
    EXPECT_EQ(fourteen, plain[14]);
    EXPECT_EQ(Load(12), twelve);
    EXPECT_EQ(Load(13).question, same);
}

TEST_F(FileOrderLoadsTest, CutLastRecordFailsAlike) {
    const uint16_t last = Items - 1;
    const std::string rdb = folder.Path("deck.rdb");
    std::filesystem::resize_file(rdb, std::filesystem::file_size(rdb) - 3);
    const Loaded cut = Load(last);
    EXPECT_FALSE(cut.ok);
    BeginFileOrderLoads();
    EXPECT_EQ(Load(uint16_t(last - 1)), plain[last - 1]);
    EXPECT_EQ(Load(last), cut);
    EndFileOrderLoads();
}

}  // namespace
}  // namespace remnexa
