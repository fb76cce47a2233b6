// The reader of tab- and comma-separated text: the file imported into a new
// database, then appended to it once more, with the separator, the columns
// and HTML chosen by the input's first byte. The preview of the same file
// must count the items the import found; after each import the database is
// opened as the program opens it and every item imported must load.
//
// Input: one byte of options, then the text file.
#include "exchange/delimited_text_import.h"
#include "exchange/import_export.h"
#include "fuzz/fuzz_support.h"
#include "platform/file.h"
#include "store/database.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "store/settings_file.h"

using namespace remnexa;

namespace {

constexpr char OldElements[] = "the old element file";

int OpenAndLoadAll(const std::string& base, bool indexExpected) {
    fuzz::Check(OpenDatabase(base, DatabaseOpenMode::ReadWrite), "the imported database does not open");
    const bool loaded = LoadIndex();
    fuzz::Check(loaded || !indexExpected, "the index saved after an append was refused");
    if (!loaded) fuzz::Check(RebuildIndex(), "the imported database cannot be rebuilt");
    fuzz::Check(fuzz::LoadEveryItem() == Db.Index.ItemCount, "an imported item does not load");
    return Db.Index.ItemCount;
}

// Bits 0-1: the separator (detected, tab, comma, semicolon); bit 2: HTML;
// bit 3: the columns 3 and 1; bit 4: the database in Compressed Unicode;
// bit 5: the database holds HTML.
DelimitedTextOptions OptionsOf(uint8_t byte) {
    static constexpr char16_t separators[] = {0, u'\t', u',', u';'};
    DelimitedTextOptions options;
    options.Separator = separators[byte & 3];
    options.Html = (byte & 4) != 0;
    if ((byte & 8) != 0) {
        options.QuestionColumn = 3;
        options.AnswerColumn = 1;
    }
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    const DelimitedTextOptions options = OptionsOf(choice);
    ++data;
    --size;
    const std::string base = fuzz::FuzzPath("deck");
    fuzz::ResetDatabase();
    const std::string settings = std::string((choice & 16) != 0 ? "UTF8 0\r\n" : "UTF8 1\r\n") +
                                 ((choice & 32) != 0 ? "HTML 1\r\n" : "HTML 0\r\n");
    fuzz::WriteInput(base + ".cfg", reinterpret_cast<const uint8_t*>(settings.data()), settings.size());
    const std::string importPath = fuzz::FuzzPath("input.tsv");
    fuzz::WriteInput(importPath, data, size);
    fuzz::WriteInput(base + ".rdb", reinterpret_cast<const uint8_t*>(OldElements), sizeof OldElements - 1);

    const ImportPreview preview = PreviewDelimitedText(importPath, options, (choice & 32) != 0);
    fuzz::Check(preview.Readable, "the preview cannot read the file");
    fuzz::Check(preview.Rows.size() <= ImportPreview::MaxRows, "the preview holds too many rows");

    DatabasePath = base;
    if (!ImportDatabase(ExchangeFormat::DelimitedText, false, importPath, options)) {
        fuzz::Check(ExchangeReport.NothingRead, "the import failed");
        fuzz::Check(preview.ItemCount == 0, "the preview found items the import did not");
        std::string left;
        fuzz::Check(platform::ReadWholeFile(base + ".rdb", left) && left == OldElements,
                    "a failed import changed the old database");
        fuzz::ResetDatabase();
        return 0;
    }
    fuzz::Check(ExchangeReport.ItemsFound == preview.ItemCount, "the preview and the import found different items");
    const int imported = Db.Index.ItemCount;
    fuzz::Check(OpenAndLoadAll(base, false) == imported, "the reopened database lost items");

    fuzz::Check(ImportDatabase(ExchangeFormat::DelimitedText, true, importPath, options), "the append failed");
    const int appended = Db.Index.ItemCount;
    fuzz::Check(appended == std::min(2 * imported, Capacity), "the append counted wrong");
    fuzz::Check(OpenAndLoadAll(base, true) == appended, "the reopened database lost appended items");
    CloseDatabase();
    fuzz::ResetDatabase();
    return 0;
}
