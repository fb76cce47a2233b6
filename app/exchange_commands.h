// The File menu's import and export commands: the questions and file
// dialogs, the drivers of exchange/import_export.h, and the result message.
#pragma once

#include <string>

#include "exchange/delimited_text.h"
#include "exchange/exchange_report.h"
#include "platform/screen_seam.h"

namespace remnexa {

// The menu commands "Import Q&A...", "Import XML...", "Export Q&A...",
// "Export XML..." and "Export Text (TSV/CSV)...": questions and file dialogs through the screen seam, then the
// driver, then the result message. With `chosenFile` (a file dropped onto the
// window) the import asks the same questions but shows no file dialog.
void ImportCommand(ExchangeFormat format, const std::string& chosenFile = {});
void ExportCommand(ExchangeFormat format);

// Whether an import goes into the open database: "Append to currently opened
// database?" when one is open, else false.
bool AskToAppend();
// The file an import reads: `chosenFile` when given (a dropped file), else
// the file dialog `request` (a file that must exist), starting at `lastPath`
// for an append and at the database chosen last otherwise; empty on Cancel.
// `lastPath` becomes the file.
std::string ChooseImportFile(FileDialogRequest request, bool append, std::string& lastPath,
                             const std::string& chosenFile);

// Before an import runs: when it appends, the screen shows no database while
// the import runs into the open one; otherwise the open database is closed.
void MakeRoomForImport(bool append);

// The second half of ImportCommand, once the file to import, `importPath`
// (and, for a new database, DatabasePath as a base path) are chosen: asks
// before overwriting an existing database, runs ImportDatabase and shows the
// result ("Error while importing database!" with the reason as its detail on a
// failure). Returns true when the import ran and succeeded; ExchangeReport
// tells what it skipped and left out.
bool ImportChosenFile(ExchangeFormat format, bool append, const std::string& importPath,
                      const DelimitedTextOptions& text = {});
// The second half of ExportCommand, once DatabasePath and the file to write,
// `exportPath`, are chosen: closes the open database, runs ExportDatabase and
// shows the result.
bool ExportChosenDatabase(ExchangeFormat format, const std::string& exportPath, char16_t separator = 0);

}  // namespace remnexa
