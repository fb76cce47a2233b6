// The three databases used last, kept in the per-user registry store.
#include "store/recent_files.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/registry.h"
#include "platform/screen_seam.h"
#include "platform/utf.h"
#include "store/element_file.h"

namespace remnexa {

std::string RecentFiles[3];

namespace {

const char* const RecentKey = "Software\\Apps\\Remnexa\\Recent";
const char* const ValueNames[3] = {"File1", "File2", "File3"};
constexpr size_t ValueBytes = 520;
constexpr size_t MenuTextLimit = 49;  // the menu item's buffer holds 50 units

// A free entry names no database (and must not name ".rdb" in the working folder).
bool EntryExists(const std::string& basePath) { return !basePath.empty() && DatabaseExists(basePath); }

}  // namespace

void LoadRecentFiles() {
    if (!platform::RegistryOpenKey(RecentKey)) return;
    for (int i = 0; i < 3; ++i) {
        RecentFiles[i].clear();
        std::u16string value;
        if (!platform::RegistryReadString(RecentKey, ValueNames[i], value, ValueBytes)) continue;
        // The stored value has no terminator of its own; one inside ends it.
        value = value.substr(0, value.find(u'\0'));
        RecentFiles[i] = platform::Utf16ToUtf8(value);
    }
    // Drop the entries whose database has gone, closing up the gaps.
    if (!EntryExists(RecentFiles[2])) RecentFiles[2].clear();
    if (!EntryExists(RecentFiles[1])) {
        RecentFiles[1] = RecentFiles[2];
        RecentFiles[2].clear();
    }
    if (!EntryExists(RecentFiles[0])) {
        RecentFiles[0] = RecentFiles[1];
        RecentFiles[1] = RecentFiles[2];
        RecentFiles[2].clear();
    }
}

void SaveRecentFiles() {
    // One replace for the three: a crash between them would drop entries.
    std::vector<std::pair<std::string, std::u16string>> values;
    for (int i = 0; i < 3; ++i) values.emplace_back(ValueNames[i], platform::Utf8ToUtf16(RecentFiles[i]));
    platform::RegistryWriteStrings(RecentKey, values);
}

void TouchRecentFile(const std::string& basePath) {
    if (basePath == RecentFiles[1]) {
        RecentFiles[1] = RecentFiles[0];
        RecentFiles[0] = basePath;
    } else if (basePath != RecentFiles[0]) {
        RecentFiles[2] = RecentFiles[1];
        RecentFiles[1] = RecentFiles[0];
        RecentFiles[0] = basePath;
    }
    NotifyChanged(MenusChanged);
}

std::string RecentMenuText(const std::string& basePath) {
    size_t separator = basePath.find_last_of("/\\");
    std::u16string name =
        platform::Utf8ToUtf16(separator == std::string::npos ? basePath : basePath.substr(separator + 1));
    if (name.size() <= MenuTextLimit) return platform::Utf16ToUtf8(name);
    // Too long for the item: keep what fits with "..." behind it, never
    // splitting a surrogate pair.
    size_t keep = MenuTextLimit - 3;
    if (platform::IsHighSurrogate(name[keep - 1])) --keep;
    return platform::Utf16ToUtf8(name.substr(0, keep)) + "...";
}

}  // namespace remnexa
