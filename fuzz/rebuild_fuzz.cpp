// The index rebuild: an element file with no usable index, scanned for its
// records; then every item is loaded in both text encodings.
//
// Input: the element file.
#include "fuzz/fuzz_support.h"
#include "store/database.h"
#include "store/index_file.h"
#include "store/settings_file.h"

using namespace remnexa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = fuzz::FuzzPath("deck");
    fuzz::ResetDatabase();
    fuzz::RemoveFile(base + ".rbi");
    fuzz::WriteInput(base + ".rdb", data, size);

    fuzz::OpenFiles(base);
    fuzz::Check(RebuildIndex(), "the rebuild failed on a readable element file");
    uint64_t fileSize = 0;
    fuzz::Check(platform::FileSize(ElementFile, fileSize), "no element file size");
    for (uint16_t i = 0; i < Index.ItemCount; ++i) {
        fuzz::Check(ItemTable[i].Offset < fileSize, "a rebuilt item lies beyond the element file");
        fuzz::Check(ItemTable[i].State != Deleted, "a deleted item survived the rebuild");
    }
    for (uint8_t encoding : {1, 0}) {
        UTF8 = encoding;
        fuzz::LoadEveryItem();
    }
    fuzz::ResetDatabase();
    return 0;
}
