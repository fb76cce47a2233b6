// The File menu's "Import > Card package (.cards)..." command.
#pragma once

#include <string>

namespace remnexa {

// Asks whether to append to the open database (when one is open), lets the
// user choose the package (unless `chosenFile` names it), then imports it
// through ImportChosenFile (exchange_commands.h): into a new database named
// after the file, or behind the items of the open one.
void ImportCardPackageCommand(const std::string& chosenFile = {});

}  // namespace remnexa
