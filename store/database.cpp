// The globals of the open database.
#include "store/database.h"


namespace remnexa {

IndexHeader Index;
ItemRecord ItemTable[Capacity];
CurrentElementData CurrentElement;
bool DatabaseOpen = false;
bool DatabaseReadOnly = false;
uint16_t CurrentItem = 0;
std::string DatabasePath;
std::string DatabaseName;

uint16_t MemorizedCount = 0;
uint16_t ToRepeatCount = 0;
uint16_t DrillCount = 0;
uint16_t DismissedCount = 0;

platform::File ElementFile;
platform::File IndexFile;
std::string OpenedElementPath;
std::string OpenedIndexPath;

}  // namespace remnexa
