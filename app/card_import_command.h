// The File menu's "Import Card package (.cards)..." command.
#pragma once

#include <string>

namespace remnexa {

// Shows what the package `path` would bring in (the window's preview
// dialog); true to import it, false to write nothing. `keepHtml`: the
// database the items go into holds HTML.
using CardImportPreview = bool (*)(const std::string& path, bool keepHtml);

// Asks "Append to currently opened database?" when one is open, runs the file
// dialog (or takes `chosenFile`), then `preview`; only when that returns true
// is the open database closed (or, when appending, the screen shown empty)
// and the package imported through ImportChosenFile (exchange_commands.h):
// into a new database named after the file, or behind the items of the open
// one. A Cancel anywhere changes nothing.
void ImportCardPackageCommand(CardImportPreview preview, const std::string& chosenFile = {});

}  // namespace remnexa
