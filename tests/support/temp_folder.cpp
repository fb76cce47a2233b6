/*
 * Gives a test its own folders on disk and its own local time, and undoes both by scope. The
 * constructor redirects the platform's folder settings and one environment variable, so a
 * TempFolder must exist before the code under test looks up its folders.
 */
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/clock.h"
#include "platform/folders.h"

namespace remnexa::testing {

TempFolder::TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in this buffer, so afterwards
    // `pattern` holds the real folder name.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/remnexa-test-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
        return;
    }
    // Made absolute so that a relative TMPDIR still works if the working directory changes.
    root = std::filesystem::absolute(pattern).string();
    std::filesystem::create_directory(root + "/Documents");
    platform::SetConfigFolder(root + "/config");
    platform::SetDocumentsFolder(root + "/Documents");
    dataHome = root + "-data";
    platform::SetDataFolder(dataHome + "/remnexa");
    // The old value is copied before setenv, which may invalidate the pointer from getenv.
    if (const char* old = std::getenv("XDG_DATA_HOME")) {
        hadDataHome_ = true;
        savedDataHome_ = old;
    }
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
}

TempFolder::~TempFolder() {
    platform::SetConfigFolder("");
    platform::SetDocumentsFolder("");
    platform::SetDataFolder("");
    if (hadDataHome_) {
        setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    if (root.empty()) return;
    // The error_code overloads report a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    std::filesystem::remove_all(dataHome, ignored);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FixedClock::FixedClock(int year, int month, int day, int hour, int minute, int second) {
    platform::SetFixedLocalTime({year, month, day, hour, minute, second});
}

FixedClock::~FixedClock() { platform::ClearFixedLocalTime(); }

}  // namespace remnexa::testing
