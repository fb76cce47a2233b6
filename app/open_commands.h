// The File menu's database commands: New, Open, the recent files and Close,
// with their questions and messages.
#pragma once

#include <string>

namespace remnexa {

// "New...": creates the database DatabasePath (an extension is cut off),
// after "Overwrite old data files?" when it exists; enters Idle.
void CreateDatabase();
// "Open...": opens DatabasePath (an extension is cut off), loads its index or
// rebuilds it, and counts the items. That no two records of the table overlap
// is checked after the screen's next paint (RunAfterPaint; at once without a
// screen), and the index rebuilt when they do.
void OpenWithRebuild();
// OpenWithRebuild for a session that only appends items: the load of the
// index checks only what an append relies on (RecordCheck::EndInside), so
// the open does not read the whole element file.
void OpenToAppend();
// A recent file: opens the base path `path` as OpenWithRebuild does, makes
// the first item current and enters Idle.
void OpenRecent(const std::string& path);
// "Close": stores the text being typed and closes the database; enters Idle.
void CloseCurrent();

// True when the last OpenWithRebuild had to rebuild the index.
extern bool IndexWasRebuilt;

}  // namespace remnexa
