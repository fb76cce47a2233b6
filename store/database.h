// The one open database: its files, IndexHeader, ItemTable and CurrentElement,
// and the counters, gathered in Db. Process-global state, as the whole core
// is procedural.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file.h"
#include "store/records.h"

namespace remnexa {

struct CurrentElementData {
    ElementHeader Header;
    char16_t QuestionText[TextBufferSize] = {};
    char16_t AnswerText[TextBufferSize] = {};
    uint8_t ElementBuffer[ElementBufferSize] = {};
    uint16_t LoadedItem = 0;
    bool ElementDirty = false;
};

// The state of the open database, in one place: closing a database and
// opening another starts from ResetDatabaseState().
struct DatabaseState {
    IndexHeader Index;                 // the IndexHeader of the open database
    ItemRecord ItemTable[Capacity];
    CurrentElementData CurrentElement;
    bool DatabaseOpen = false;
    bool DatabaseReadOnly = false;     // opened with DatabaseOpenMode::ReadOnly
    uint16_t CurrentItem = 0;

    uint16_t MemorizedCount = 0;
    uint16_t ToRepeatCount = 0;
    uint16_t DrillCount = 0;
    uint16_t DismissedCount = 0;

    platform::File ElementFile;        // base path + ".rdb"
    platform::File IndexFile;          // base path + ".rbi"
    // Where OpenDatabase opened them; empty for files opened otherwise (an
    // import's new element file, the tests).
    std::string OpenedElementPath;
    std::string OpenedIndexPath;
};

extern DatabaseState Db;

// Brings Db back to its start values. The files must be closed already.
void ResetDatabaseState();

// The database the user chose last: the base path, UTF-8, no extension, and
// its last component. They outlast the close, as the file dialogs start there.
extern std::string DatabasePath;
extern std::string DatabaseName;

// Raised by every open and close of a database (and by ResetDatabaseState):
// what is kept for one open database only, such as the grades that can be
// taken back, notes the session it belongs to.
extern uint32_t DatabaseSession;

// Shorthands for the texts of the CurrentElement.
inline char16_t* QuestionText() { return Db.CurrentElement.QuestionText; }
inline char16_t* AnswerText() { return Db.CurrentElement.AnswerText; }

// The items of the ItemTable: ItemCount, but never more than the table holds
// (a damaged header may claim more).
inline uint16_t ClampedItemCount() { return Db.Index.ItemCount < Capacity ? Db.Index.ItemCount : uint16_t(Capacity); }

}  // namespace remnexa
