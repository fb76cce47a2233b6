// Files given to the program: on its command line, by a second start that
// hands its file to the running window, or dropped onto the window.
#pragma once

#include <QString>

class QWidget;

namespace remnexa::shell {

// Opens the database file `path` (".rdb") as "Open..." does, after the
// text being typed is stored. A missing file or one of another type is
// refused with a message; nothing is created.
void OpenGivenFile(const QString& path);

// Lets `window` and its edit panes take files dropped onto them: a database
// opens as with OpenGivenFile; a Q&A (".txt") or XML (".xml") file is offered
// for import ("Import this Q&A file?"), which then asks and reports as the File
// menu's import does; delimited text (".tsv", ".csv") and card packages
// (".cards") go to their File menu command with the file given, whose preview
// is the offer.
void AcceptFileDrops(QWidget* window);

}  // namespace remnexa::shell
