// The registry store and the recent list read from it at start-up. Writing
// one value must keep every other value that could be read.
//
// Input: the registry store file.
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "store/recent_files.h"

using namespace remnexa;

namespace {

const char* const Key = "Software\\Apps\\Remnexa\\Recent";
const char* const Names[] = {"File1", "File2", "File3"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first FuzzPath call also sets the configuration folder to this same path, so the
    // registry file written below is the one in that folder.
    const std::string config = fuzz::FuzzPath("config");
    fuzz::Check(platform::CreateFolders(config), "cannot create the configuration folder");
    // Truncates the file, so the value written by the previous run does not reach this one.
    fuzz::WriteInput(config + "/registry", data, size);

    LoadRecentFiles();
    for (const std::string& entry : RecentFiles) {
        std::string menu = RecentMenuText(entry);
        fuzz::Check(menu.size() <= 4 * 49, "a recent menu text beyond its buffer");
    }

    std::u16string before[3];
    bool present[3];
    // Taken before the write, as the reference for the comparison below.
    for (int i = 0; i < 3; ++i) {
        present[i] = platform::RegistryReadString(Key, Names[i], before[i]);
        fuzz::Check(before[i].size() <= 260, "a value longer than the device's buffer");
    }
    const std::u16string written = u"/nowhere/deck";
    fuzz::Check(platform::RegistryWriteString(Key, Names[1], written), "a value could not be written");
    for (int i = 0; i < 3; ++i) {
        std::u16string after;
        bool found = platform::RegistryReadString(Key, Names[i], after);
        if (i == 1) {
            fuzz::Check(found && after == written, "the value written reads back differently");
        } else {
            // An absent value must stay absent and leave the text empty: if File1 was missing,
            // found and present[0] are both false and after is compared with u"".
            fuzz::Check(found == present[i] && after == (found ? before[i] : u""),
                        "writing one value changed another");
        }
    }
    // RecentFiles outlives the call, so its texts are emptied before the next input.
    for (std::string& entry : RecentFiles) entry.clear();
    return 0;
}
