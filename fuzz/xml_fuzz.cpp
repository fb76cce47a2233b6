// The XML reader: an XML file imported into a new database. The database is
// then opened as the program opens it and every item imported must load.
//
// Input: the XML file.
#include "exchange/import_export.h"
#include "fuzz/fuzz_support.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "store/settings_file.h"

using namespace remnexa;

namespace {
constexpr char OldElements[] = "the old element file";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = fuzz::FuzzPath("deck");
    fuzz::ResetDatabase();
    const std::string settings = size & 1 ? "UTF8 1\r\n" : "UTF8 0\r\n";
    fuzz::WriteInput(base + ".cfg", reinterpret_cast<const uint8_t*>(settings.data()), settings.size());
    const std::string importPath = fuzz::FuzzPath("input.xml");
    fuzz::WriteInput(importPath, data, size);

    // The states of imported items depend on today: keep runs repeatable.
    platform::SetFixedLocalTime({2026, 12, 22, 12, 0, 0});
    // An old database that a failed import must leave as it was.
    fuzz::WriteInput(base + ".rdb", reinterpret_cast<const uint8_t*>(OldElements), sizeof OldElements - 1);
    DatabasePath = base;
    if (!ImportDatabase(ExchangeFormat::Xml, false, importPath)) {
        // Only a file that is no export at all fails, and it leaves nothing behind.
        fuzz::Check(ExchangeReport.NothingRead, "the import failed");
        std::string left;
        fuzz::Check(platform::ReadWholeFile(base + ".rdb", left) && left == OldElements, "a failed import changed the old database");
        fuzz::ResetDatabase();
        return 0;
    }
    const int imported = Db.Index.ItemCount;
    fuzz::Check(OpenDatabase(base, DatabaseOpenMode::ReadWrite), "the imported database does not open");
    fuzz::Check(!LoadIndex(), "an import into a new database left an index behind");
    fuzz::Check(RebuildIndex(), "the imported database cannot be rebuilt");
    fuzz::Check(Db.Index.ItemCount == imported, "the reopened database lost items");
    fuzz::Check(fuzz::LoadEveryItem() == imported, "an imported item does not load");
    CloseDatabase();
    fuzz::ResetDatabase();
    return 0;
}
