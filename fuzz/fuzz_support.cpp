/*
 * Gives the fuzz targets a private folder and the steps to run a database in it. The first
 * FuzzPath call creates the folder and redirects the configuration and documents folders there;
 * later calls reuse it through Root. A run calls ResetDatabase to drop the previous input's state,
 * writes its files, then opens them with OpenFiles. Check ends the process on failure, and since
 * abort skips exit handlers, the folder then stays on disk.
 */
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/folders.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/settings_file.h"

namespace remnexa::fuzz {

namespace {

std::string Root;

void RemoveRoot() {
    std::error_code error;
    // The error_code overload reports failure without a filesystem exception, which would
    // terminate the process during exit.
    if (!Root.empty()) std::filesystem::remove_all(Root, error);
}

const std::string& RootFolder() {
    if (!Root.empty()) return Root;
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string parent = base && *base ? base : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = parent + "/remnexa-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("remnexa fuzz: mkdtemp");
        std::abort();
    }
    Root = pattern;
    std::atexit(RemoveRoot);
    platform::SetConfigFolder(Root + "/config");
    platform::SetDocumentsFolder(Root + "/Documents");
    return Root;
}

size_t BoundedLength(const char16_t* text) {
    // Without a terminator this returns TextBufferSize, so callers test for a smaller result.
    return size_t(std::find(text, text + TextBufferSize, u'\0') - text);
}

}  // namespace

std::string FuzzPath(const std::string& name) { return RootFolder() + "/" + name; }

void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(fd >= 0, "cannot create the input file");
    size_t done = 0;
    while (done < size) {
        // write may take only part of the bytes, so the loop resumes at done.
        ssize_t n = write(fd, data + done, size - done);
        Check(n > 0, "cannot write the input file");
        done += size_t(n);
    }
    close(fd);
}

void RemoveFile(const std::string& path) { unlink(path.c_str()); }

void ResetDatabase() {
    if (Db.ElementFile.IsOpen()) platform::CloseFile(Db.ElementFile);
    if (Db.IndexFile.IsOpen()) platform::CloseFile(Db.IndexFile);
    ForgetIndexMark();
    ResetDatabaseState();
    DatabasePath.clear();
    DatabaseName.clear();
    ResetSettingsToStart();
}

void OpenFiles(const std::string& base) {
    Check(platform::OpenFile(Db.ElementFile, base + ".rdb", platform::OpenMode::OpenAlways) &&
              platform::OpenFile(Db.IndexFile, base + ".rbi", platform::OpenMode::OpenAlways),
          "cannot open the database files");
    DatabasePath = base;
    // "/tmp/x/deck" gives "deck"; without a slash, npos + 1 wraps to 0 and the whole base is kept.
    DatabaseName = base.substr(base.find_last_of('/') + 1);
    Db.DatabaseOpen = true;
}

int LoadEveryItem() {
    Check(Db.Index.ItemCount <= Capacity, "ItemCount above the capacity");
    int loaded = 0;
    for (int i = 0; i < Db.Index.ItemCount; ++i) {
        bool ok = LoadElement(int16_t(i));
        // Checked even when LoadElement fails: a refused item must leave terminated texts too.
        Check(BoundedLength(QuestionText()) < size_t(TextBufferSize), "question text not terminated");
        Check(BoundedLength(AnswerText()) < size_t(TextBufferSize), "answer text not terminated");
        const ElementHeader& header = Db.CurrentElement.Header;
        Check(header.QuestionLength <= MaxEncodedTextLength && header.AnswerLength <= MaxEncodedTextLength,
              "loaded text length beyond what the encoders produce");
        Check(!Db.CurrentElement.ElementDirty, "a load left the element dirty");
        if (ok) ++loaded;
    }
    return loaded;
}

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "remnexa fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace remnexa::fuzz
