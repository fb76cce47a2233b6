// The preview step of "Import Card package (.cards)..."
// (app/card_import_command.h): the package read without writing anything and
// shown in the import preview dialog over the main window.
#pragma once

#include <string>

namespace remnexa::shell {

// True when the user chose "Import". In the tests' scripted mode it shows
// nothing and takes the next scripted answer (Yes = Import).
bool PreviewCardImport(const std::string& path, bool keepHtml);
// The same, always with the dialog.
bool ShowCardImportPreview(const std::string& path, bool keepHtml);

}  // namespace remnexa::shell
