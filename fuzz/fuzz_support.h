// What every fuzz target shares: a temporary folder per process, whole-file
// writes of the input, a clean database state between runs, and checks that
// stop the run (abort) when a reader leaves the state broken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>



namespace remnexa::fuzz {

// "<folder>/<name>" in this process's temporary folder, created on first use
// (under $TMPDIR, else /dev/shm, else /tmp) and removed at exit. The
// configuration and documents folders point into it.
std::string FuzzPath(const std::string& name);

// Writes the bytes as the whole file (no sync: the folder is thrown away).
void WriteInput(const std::string& path, const uint8_t* data, size_t size);
void RemoveFile(const std::string& path);

// Closes the database files without saving anything and clears every global
// of the open database and the settings, as at program start.
void ResetDatabase();

// Opens "<base>.rdb" and "<base>.rbi" (created when missing) the way the
// program's open does, without reading the settings file.
void OpenFiles(const std::string& base);

// Loads every item of the ItemTable and checks what a load must leave behind:
// both texts terminated inside their buffers, lengths within the encoders'
// reach. Returns the number of items that loaded.
int LoadEveryItem();

// Stops the run with a message when `condition` is false.
void Check(bool condition, const char* what);

}  // namespace remnexa::fuzz
