#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "store/database.h"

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
    ClearDatabaseState();
}

}  // namespace remnexa::testing
