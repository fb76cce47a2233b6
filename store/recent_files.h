// The three databases used last, kept in the per-user registry store.
#pragma once

#include <string>

namespace remnexa {

extern std::string RecentFiles[3];   // File1 (newest) .. File3; empty = free

void LoadRecentFiles();
void SaveRecentFiles();
void TouchRecentFile(const std::string& basePath);
// The text of a Recent submenu item for an entry (its last path component).
std::string RecentMenuText(const std::string& basePath);

}  // namespace remnexa
