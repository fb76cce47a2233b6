// The Q&A reader appending to a database whose element file may be damaged:
// the items appended must all be found through the saved index, with the
// texts an import into a new database gives them.
//
// Input: two bytes (little-endian) with the length of the element file, the
// element file, then the Q&A file.
#include <algorithm>
#include <string>
#include <vector>

#include "exchange/import_export.h"
#include "fuzz/fuzz_support.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "store/settings_file.h"

using namespace remnexa;

namespace {

void WriteSettings(const std::string& base, bool unicode) {
    const std::string settings = unicode ? "UTF8 1\r\n" : "UTF8 0\r\n";
    fuzz::WriteInput(base + ".cfg", reinterpret_cast<const uint8_t*>(settings.data()), settings.size());
}

void OpenAsTheProgramDoes(const std::string& base) {
    fuzz::Check(OpenDatabase(base, DatabaseOpenMode::ReadWrite), "the database does not open");
    if (!LoadIndex()) fuzz::Check(RebuildIndex(), "the database cannot be rebuilt");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t elementSize = std::min<size_t>(data[0] | size_t(data[1]) << 8, size - 2);
    const bool unicode = elementSize & 1;
    fuzz::ResetDatabase();
    const std::string importPath = fuzz::FuzzPath("input.txt");
    fuzz::WriteInput(importPath, data + 2 + elementSize, size - 2 - elementSize);

    // The texts the file holds, from an import into a new database.
    const std::string reference = fuzz::FuzzPath("reference");
    WriteSettings(reference, unicode);
    DatabasePath = reference;
    const bool readable = ImportDatabase(ExchangeFormat::QaText, false, importPath);
    fuzz::Check(readable || ExchangeReport.NothingRead, "the import failed");
    if (readable) OpenAsTheProgramDoes(reference);
    std::vector<std::u16string> texts;
    for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) {
        fuzz::Check(LoadElement(int16_t(i)), "an imported item does not load");
        texts.push_back(std::u16string(QuestionText()) + u'\0' + AnswerText());
    }
    CloseDatabase();
    fuzz::ResetDatabase();

    const std::string base = fuzz::FuzzPath("deck");
    WriteSettings(base, unicode);
    fuzz::RemoveFile(base + ".rbi");
    fuzz::WriteInput(base + ".rdb", data + 2, elementSize);
    DatabasePath = base;
    OpenAsTheProgramDoes(base);
    const uint16_t before = Db.Index.ItemCount;
    fuzz::Check(ImportDatabase(ExchangeFormat::QaText, true, importPath) == readable, "the append failed");
    const size_t appended = std::min<size_t>(texts.size(), Capacity - before);
    fuzz::Check(Db.Index.ItemCount == before + appended, "the append counted wrong");

    fuzz::Check(OpenDatabase(base, DatabaseOpenMode::ReadWrite), "the database does not open after the append");
    fuzz::Check(LoadIndex(), "the index saved after an append was refused");
    fuzz::Check(Db.Index.ItemCount == before + appended, "the reopened database lost appended items");
    for (size_t k = 0; k < appended; ++k) {
        fuzz::Check(LoadElement(int16_t(before + k)), "an appended item does not load");
        fuzz::Check(texts[k] == std::u16string(QuestionText()) + u'\0' + AnswerText(),
                    "an appended item reads back differently");
    }
    CloseDatabase();
    fuzz::ResetDatabase();
    return 0;
}
