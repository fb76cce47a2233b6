// The user's documents folder and the per-user configuration folder.
#pragma once

#include <string>

namespace remnexa::platform {

// `xdg-user-dir DOCUMENTS`, else ~/Documents; created when missing.
// Ends without a separator.
std::string DocumentsFolder();
// $XDG_CONFIG_HOME/remnexa, default ~/.config/remnexa (not created here).
std::string ConfigFolder();

// Creates the folder and any missing parents with `mode` (less the umask);
// true when the path is a folder afterwards.
bool CreateFolders(const std::string& path, unsigned mode = 0700);

// Tests point both at a temporary folder; an empty text returns to the default.
void SetDocumentsFolder(const std::string& path);
void SetConfigFolder(const std::string& path);

}  // namespace remnexa::platform
