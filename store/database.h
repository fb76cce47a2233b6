// The one open database: its files, IndexHeader, ItemTable and CurrentElement,
// and the counters. Process-global state, as the whole core is procedural.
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

extern IndexHeader Index;                 // the IndexHeader of the open database
extern ItemRecord ItemTable[Capacity];
extern CurrentElementData CurrentElement;
extern bool DatabaseOpen;
extern uint16_t CurrentItem;
extern std::string DatabasePath;          // base path, UTF-8, no extension
extern std::string DatabaseName;          // last component of DatabasePath

extern uint16_t MemorizedCount;
extern uint16_t ToRepeatCount;
extern uint16_t DrillCount;
extern uint16_t DismissedCount;

extern platform::File ElementFile;        // base path + ".rdb"
extern platform::File IndexFile;          // base path + ".rbi"
// Where OpenDatabase opened them; empty for files opened otherwise (an
// import's new element file, the tests).
extern std::string OpenedElementPath;
extern std::string OpenedIndexPath;

// Shorthands for the texts of the CurrentElement.
inline char16_t* QuestionText() { return CurrentElement.QuestionText; }
inline char16_t* AnswerText() { return CurrentElement.AnswerText; }

// The items of the ItemTable: ItemCount, but never more than the table holds
// (a damaged header may claim more).
inline uint16_t ClampedItemCount() { return Index.ItemCount < Capacity ? Index.ItemCount : uint16_t(Capacity); }

}  // namespace remnexa
