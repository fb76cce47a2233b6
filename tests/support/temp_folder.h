// A temporary folder per test, and a fixed clock.
//
//   TempFolder folder;                           // fresh folder under $TMPDIR (or /tmp)
//   std::string base = folder.Path("deck");      // "<folder>/deck"
//   WriteBytes(folder.Path("deck.rbi"), bytes);
//
// While a TempFolder lives, platform::ConfigFolder() is "<folder>/config" (not
// created) and platform::DocumentsFolder() is "<folder>/Documents" (created).
// The data folder, where backups go, is "<folder>-data/remnexa" beside it,
// for this process and (through XDG_DATA_HOME) for the programs it starts, so
// that a listing of the folder holds only the test's own files.
// The destructor removes both folders with everything in them and returns the
// folders and XDG_DATA_HOME to what they were. Only one TempFolder should be alive at a time.
#pragma once

#include <string>

namespace remnexa::testing {

struct TempFolder {
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // "<folder>/<name>".
    std::string Path(const std::string& name) const { return root + "/" + name; }

    std::string root;  // absolute, no trailing separator
    std::string dataHome;  // "<folder>-data", XDG_DATA_HOME while the TempFolder lives

private:
    std::string savedDataHome_;
    bool hadDataHome_ = false;
};

// Whole-file helpers; they fail the test when the file cannot be written.
void WriteBytes(const std::string& path, const std::string& bytes);
// The file's bytes, or an empty string when it cannot be read.
std::string ReadBytes(const std::string& path);

// Pins platform::GetLocalTime until the FixedClock goes out of scope.
struct FixedClock {
    FixedClock(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

}  // namespace remnexa::testing
