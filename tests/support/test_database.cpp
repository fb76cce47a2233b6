#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "learning/item_operations.h"
#include "learning/screen_modes.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "tests/support/recording_screen.h"

namespace remnexa::testing {

void ClearDatabaseState() {
    Index = IndexHeader{};
    std::fill(std::begin(ItemTable), std::end(ItemTable), ItemRecord{});
    // CurrentElementData is large: clear it in place rather than through a temporary.
    CurrentElement.Header = ElementHeader{};
    std::fill(std::begin(CurrentElement.QuestionText), std::end(CurrentElement.QuestionText), u'\0');
    std::fill(std::begin(CurrentElement.AnswerText), std::end(CurrentElement.AnswerText), u'\0');
    std::fill(std::begin(CurrentElement.ElementBuffer), std::end(CurrentElement.ElementBuffer), 0);
    CurrentElement.LoadedItem = 0;
    CurrentElement.ElementDirty = false;
    DatabaseOpen = false;
    CurrentItem = 0;
    DatabasePath.clear();
    DatabaseName.clear();
    MemorizedCount = ToRepeatCount = DrillCount = DismissedCount = 0;
}

bool OpenDatabaseFiles(const std::string& base) {
    DropDatabase();
    if (!platform::OpenFile(ElementFile, base + ".rdb", platform::OpenMode::OpenAlways) ||
        !platform::OpenFile(IndexFile, base + ".rbi", platform::OpenMode::OpenAlways)) {
        ADD_FAILURE() << "cannot open the files of " << base;
        DropDatabase();
        return false;
    }
    DatabasePath = base;
    size_t slash = base.find_last_of("/\\");
    DatabaseName = slash == std::string::npos ? base : base.substr(slash + 1);
    DatabaseOpen = true;
    return true;
}

void DropDatabase() {
    if (ElementFile.IsOpen()) platform::CloseFile(ElementFile);
    if (IndexFile.IsOpen()) platform::CloseFile(IndexFile);
    ForgetIndexMark();
    ClearDatabaseState();
}

uint16_t AddStoredItem(const std::u16string& question, const std::u16string& answer, uint8_t state) {
    uint16_t index = Index.ItemCount;
    ItemTable[index] = ItemRecord{NeverStored, 0, 0, 0, state, 0};
    Index.ItemCount = uint16_t(index + 1);
    Index.NextOrdinal = Index.ItemCount;
    CurrentElement.Header = ElementHeader{};
    CurrentElement.Header.AFactor = NewItemAFactor;
    CurrentElement.Header.Ordinal = index;
    CurrentElement.Header.State = state;
    question.copy(CurrentElement.QuestionText, MaxTextLength);
    CurrentElement.QuestionText[std::min<size_t>(question.size(), MaxTextLength)] = u'\0';
    answer.copy(CurrentElement.AnswerText, MaxTextLength);
    CurrentElement.AnswerText[std::min<size_t>(answer.size(), MaxTextLength)] = u'\0';
    EXPECT_TRUE(StoreElement(int16_t(index)));
    CurrentElement.LoadedItem = index;
    CurrentElement.ElementDirty = false;
    return index;
}

void TypeItemsInEditMode(RecordingScreen& screen, const std::vector<std::u16string>& questions,
                         const std::u16string& answerPrefix) {
    EnterEditing();  // adds the first item of the empty database
    for (size_t i = 0; i < questions.size(); ++i) {
        if (i > 0) {
            screen.questionPane = QuestionText();
            screen.answerPane = AnswerText();
            AddItem();
        }
        screen.questionPane = questions[i];
        screen.answerPane = answerPrefix + questions[i];
        CommitPaneText(Pane::Question, QuestionText());
        CommitPaneText(Pane::Answer, AnswerText());
    }
}

std::string ElementRecordBytes(ElementHeader header, const std::string& question,
                               const std::string& answer, bool keepLengths) {
    if (!keepLengths) {
        header.QuestionLength = uint16_t(question.size());
        header.AnswerLength = uint16_t(answer.size());
    }
    uint8_t bytes[ElementHeaderSize];
    EncodeElementHeader(header, bytes);
    std::string record(reinterpret_cast<const char*>(bytes), ElementHeaderSize);
    record += question + answer;
    if ((question.size() + answer.size()) % 2) record += '\0';
    return record;
}

std::string IndexFileBytes(const IndexHeader& header, const ItemRecord* records, int count) {
    uint8_t bytes[IndexHeaderSize];
    EncodeIndexHeader(header, bytes);
    std::string file(reinterpret_cast<const char*>(bytes), IndexHeaderSize);
    for (int i = 0; i < count; ++i) {
        uint8_t record[ItemRecordSize];
        EncodeItemRecord(records[i], record);
        file.append(reinterpret_cast<const char*>(record), ItemRecordSize);
    }
    return file;
}

}  // namespace remnexa::testing
