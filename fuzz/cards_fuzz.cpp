// The card package reader: a .cards file imported into a new database. The
// database is then opened as the program opens it and every item imported
// must load. An input that is no zip archive (it does not start with "PK")
// is taken as the cards.xml of a package made of it here, so that the XML
// reader and the mapping of cards are reached past the archive's checksums.
//
// Input: the .cards file, or the cards.xml of one.
#include <zip.h>

#include <string>

#include "exchange/card_package.h"
#include "exchange/import_export.h"
#include "fuzz/fuzz_support.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"

using namespace remnexa;

namespace {

constexpr char OldElements[] = "the old element file";

// A package holding `xml` as its cards.xml, written to `path`.
bool WritePackage(const std::string& path, const uint8_t* xml, size_t size) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) return false;
    bool written = zipOpenNewFileInZip64(zip, "cards.xml", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
    written = written && zipWriteInFileInZip(zip, xml, static_cast<unsigned>(size)) == ZIP_OK;
    written = written && zipCloseFileInZip(zip) == ZIP_OK;
    return zipClose(zip, nullptr) == ZIP_OK && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = fuzz::FuzzPath("deck");
    fuzz::ResetDatabase();
    const std::string importPath = fuzz::FuzzPath("input.cards");
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        fuzz::WriteInput(importPath, data, size);
    } else {
        fuzz::Check(WritePackage(importPath, data, size), "the package of the input cannot be written");
    }
    // The package in memory reads as the same package in the file (the
    // damage of the two may be named differently).
    std::string file, refusal, fileRefusal;
    fuzz::Check(platform::ReadWholeFile(importPath, file), "the input cannot be read back");
    CardPackage package, fromFile;
    const PackageResult result = ReadCardPackageBytes(file, package, refusal);
    const PackageResult fileResult = ReadCardPackage(importPath, fromFile, fileRefusal);
    fuzz::Check(fileResult == result && fromFile.Items.size() == package.Items.size(),
                "the package reads differently from memory and from its file");
    fuzz::Check(result == PackageResult::Read || !refusal.empty(), "a package was refused without a reason");

    // The states of imported items depend on today: keep runs repeatable.
    platform::SetFixedLocalTime({2026, 12, 22, 12, 0, 0});
    // An old database that a failed import must leave as it was.
    fuzz::WriteInput(base + ".rdb", reinterpret_cast<const uint8_t*>(OldElements), sizeof OldElements - 1);
    DatabasePath = base;
    if (!ImportDatabase(ExchangeFormat::CardPackage, false, importPath)) {
        // Only a refused package, or one without an item to import, fails.
        fuzz::Check(!ExchangeReport.Refusal.empty() || ExchangeReport.NothingRead, "the import failed");
        std::string left;
        fuzz::Check(platform::ReadWholeFile(base + ".rdb", left) && left == OldElements,
                    "a failed import changed the old database");
        fuzz::ResetDatabase();
        return 0;
    }
    const int imported = Db.Index.ItemCount;
    fuzz::Check(imported <= static_cast<int>(package.Items.size()), "more items than the package gives");
    fuzz::Check(OpenDatabase(base, DatabaseOpenMode::ReadWrite), "the imported database does not open");
    fuzz::Check(!LoadIndex(), "an import into a new database left an index behind");
    fuzz::Check(RebuildIndex(), "the imported database cannot be rebuilt");
    fuzz::Check(Db.Index.ItemCount == imported, "the reopened database lost items");
    fuzz::Check(fuzz::LoadEveryItem() == imported, "an imported item does not load");
    CloseDatabase();
    fuzz::ResetDatabase();
    return 0;
}
