// The user's documents folder and the per-user configuration and data folders.
#pragma once

#include <string>

namespace remnexa::platform {

// `xdg-user-dir DOCUMENTS`, else ~/Documents; created when missing.
// Ends without a separator.
std::string DocumentsFolder();
// $XDG_CONFIG_HOME/remnexa, default ~/.config/remnexa (not created here).
std::string ConfigFolder();
// $XDG_DATA_HOME/remnexa, default ~/.local/share/remnexa (not created here):
// the program's own files about the user's databases, such as their backups.
std::string DataFolder();

// Creates the folder and any missing parents with `mode` (less the umask);
// true when the path is a folder afterwards.
bool CreateFolders(const std::string& path, unsigned mode = 0700);

// Tests point these at a temporary folder; an empty text returns to the default.
void SetDocumentsFolder(const std::string& path);
void SetConfigFolder(const std::string& path);
void SetDataFolder(const std::string& path);

}  // namespace remnexa::platform
