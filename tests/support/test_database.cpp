/*
 * Lets a test set up, fill and abandon a database through the program's global state, and build
 * raw file contents without it. OpenDatabaseFiles comes first and leaves the index unread; the
 * helpers that add items then work on the globals `Db`, DatabasePath and DatabaseName, and
 * DropDatabase discards them. The two byte builders at the end touch none of this and only use the
 * store's encoders.
 */
#include "tests/support/test_database.h"

#include <gtest/gtest.h>


#include "learning/item_operations.h"
#include "learning/screen_modes.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "tests/support/recording_screen.h"

namespace remnexa::testing {

void ClearDatabaseState() {
    ResetDatabaseState();
    DatabasePath.clear();
    DatabaseName.clear();
}

bool OpenDatabaseFiles(const std::string& base) {
    DropDatabase();
    if (!platform::OpenFile(Db.ElementFile, base + ".rdb", platform::OpenMode::OpenAlways) ||
        !platform::OpenFile(Db.IndexFile, base + ".rbi", platform::OpenMode::OpenAlways)) {
        ADD_FAILURE() << "cannot open the files of " << base;
        // Closes the element file again when only the index file failed to open.
        DropDatabase();
        return false;
    }
    DatabasePath = base;
    // Either separator ends the folder part, so "/tmp/x/deck" gives "deck"; a base without one is
    // the name itself.
    size_t slash = base.find_last_of("/\\");
    DatabaseName = slash == std::string::npos ? base : base.substr(slash + 1);
    Db.DatabaseOpen = true;
    return true;
}

void DropDatabase() {
    // The files are closed first because clearing the state does not close them.
    if (Db.ElementFile.IsOpen()) platform::CloseFile(Db.ElementFile);
    if (Db.IndexFile.IsOpen()) platform::CloseFile(Db.IndexFile);
    ForgetIndexMark();
    ClearDatabaseState();
}

uint16_t AddStoredItem(const std::u16string& question, const std::u16string& answer, uint8_t state) {
    uint16_t index = Db.Index.ItemCount;
    Db.ItemTable[index] = ItemRecord{NeverStored, 0, 0, 0, state, 0};
    Db.Index.ItemCount = uint16_t(index + 1);
    // With three items the new one gets index and Ordinal 3, and both the count and NextOrdinal
    // become 4.
    Db.Index.NextOrdinal = Db.Index.ItemCount;
    Db.CurrentElement.Header = ElementHeader{};
    Db.CurrentElement.Header.AFactor = NewItemAFactor;
    Db.CurrentElement.Header.Ordinal = index;
    Db.CurrentElement.Header.State = state;
    // copy takes at most MaxTextLength units and writes no terminator, so the next line adds it:
    // at 5 for a five-unit text, at MaxTextLength for one that was cut.
    question.copy(Db.CurrentElement.QuestionText, MaxTextLength);
    Db.CurrentElement.QuestionText[std::min<size_t>(question.size(), MaxTextLength)] = u'\0';
    answer.copy(Db.CurrentElement.AnswerText, MaxTextLength);
    Db.CurrentElement.AnswerText[std::min<size_t>(answer.size(), MaxTextLength)] = u'\0';
    EXPECT_TRUE(StoreElement(int16_t(index)));
    Db.CurrentElement.LoadedItem = index;
    Db.CurrentElement.ElementDirty = false;
    return index;
}

void TypeItemsInEditMode(RecordingScreen& screen, const std::vector<std::u16string>& questions,
                         const std::u16string& answerPrefix) {
    EnterEditing();  // adds the first item of the empty database
    for (size_t i = 0; i < questions.size(); ++i) {
        // The first question uses the item EnterEditing made, so three questions call AddItem
        // twice. Before each call the panes are set to the program's current texts, so that the
        // two agree.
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
    // The pad follows the real text sizes even with `keepLengths`: 3 and 4 bytes make 7, padded to
    // 8, whatever the header claims.
    if ((question.size() + answer.size()) % 2) record += '\0';
    return record;
}

// `records` must hold at least `count` entries. The header is written as given and not matched
// against `count`, so a test can make the two disagree.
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
