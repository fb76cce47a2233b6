// The File menu's "Import Text (TSV/CSV)..." command: the append question and
// the file dialog, then a look at what the file holds before anything is
// written, then the import of app/exchange_commands.h.
#pragma once

#include <string>

#include "exchange/delimited_text.h"

namespace remnexa {

// Shows what the file `path` would bring in (the window's preview dialog) and
// lets the user change how it is read; true to import it with `options`,
// false to write nothing. `keepHtml`: the database the items go into holds
// HTML.
using TextImportPreview = bool (*)(const std::string& path, bool keepHtml, DelimitedTextOptions& options);

// Asks "Append to currently opened database?" when one is open, runs the file
// dialog (or takes `chosenFile`), then `preview`; only when that returns true
// is the open database closed (or, when appending, the screen shown empty)
// and the file imported (ImportChosenFile). A Cancel anywhere changes nothing.
void ImportTextCommand(TextImportPreview preview, const std::string& chosenFile = {});

// The base path of the database that an import of `path` makes.
std::string BaseOfImport(const std::string& path);

// Whether the database at `basePath` holds HTML: its settings file's HTML, as
// the replacing import will read it; the settings in memory stay as they are.
bool DatabaseHoldsHtml(const std::string& basePath);

}  // namespace remnexa
