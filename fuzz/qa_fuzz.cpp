// The Q&A reader: a Q&A file imported into a new database, then appended to
// it once more. After each import the database is opened as the program
// opens it and every item imported must load.
//
// Input: the Q&A file.
#include "exchange/import_export.h"
#include "fuzz/fuzz_support.h"
#include "platform/file.h"
#include "store/database.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "store/settings_file.h"

using namespace remnexa;

namespace {

// Opens the database at `base` as the "Open..." command does (index, else a
// rebuild) and loads every item; returns the number of items.
int OpenAndLoadAll(const std::string& base, bool indexExpected) {
    fuzz::Check(OpenDatabase(base, DatabaseOpenMode::ReadWrite), "the imported database does not open");
    bool loaded = LoadIndex();
    fuzz::Check(loaded || !indexExpected, "the index saved after an append was refused");
    if (!loaded) fuzz::Check(RebuildIndex(), "the imported database cannot be rebuilt");
    fuzz::Check(fuzz::LoadEveryItem() == Db.Index.ItemCount, "an imported item does not load");
    return Db.Index.ItemCount;
}

}  // namespace

namespace {
constexpr char OldElements[] = "the old element file";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = fuzz::FuzzPath("deck");
    fuzz::ResetDatabase();
    // A settings file is there, so that no close has to write one; the
    // encoding follows the input.
    const std::string settings = size & 1 ? "UTF8 1\r\n" : "UTF8 0\r\n";
    fuzz::WriteInput(base + ".cfg", reinterpret_cast<const uint8_t*>(settings.data()), settings.size());
    const std::string importPath = fuzz::FuzzPath("input.txt");
    fuzz::WriteInput(importPath, data, size);

    // An old database that a failed import must leave as it was.
    fuzz::WriteInput(base + ".rdb", reinterpret_cast<const uint8_t*>(OldElements), sizeof OldElements - 1);
    DatabasePath = base;
    if (!ImportDatabase(ExchangeFormat::QaText, false, importPath)) {
        // Only a file that holds nothing readable fails, and it leaves nothing behind.
        fuzz::Check(ExchangeReport.NothingRead, "the import failed");
        std::string left;
        fuzz::Check(platform::ReadWholeFile(base + ".rdb", left) && left == OldElements, "a failed import changed the old database");
        fuzz::ResetDatabase();
        return 0;
    }
    const int imported = Db.Index.ItemCount;
    fuzz::Check(OpenAndLoadAll(base, false) == imported, "the reopened database lost items");

    // Append the same file to the open database; the close saves the index.
    fuzz::Check(ImportDatabase(ExchangeFormat::QaText, true, importPath), "the append failed");
    const int appended = Db.Index.ItemCount;
    fuzz::Check(appended == std::min(2 * imported, Capacity), "the append counted wrong");
    fuzz::Check(OpenAndLoadAll(base, true) == appended, "the reopened database lost appended items");
    CloseDatabase();
    fuzz::ResetDatabase();
    return 0;
}
