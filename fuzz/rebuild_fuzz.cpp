// The index rebuild: an element file with no usable index, scanned for its
// records; then every item is loaded in both text encodings.
//
// Input: the element file.
#include <set>
#include <string>

#include "fuzz/fuzz_support.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/settings_file.h"

using namespace remnexa;

namespace {

// True when the bytes are whole records end to end from offset 0 and the
// rebuild found each live one of them (a record whose texts do not read as
// text of the encoding may be taken for slack).
bool WholeRecordsFound(const uint8_t* data, size_t size) {
    size_t position = 0;
    std::set<uint32_t> live;
    while (position + ElementHeaderSize <= size) {
        ElementHeader header = DecodeElementHeader(data + position);
        if (!IsPlausibleElementHeader(header)) return false;
        if (header.Ordinal != AbandonedOrdinal && header.State != Deleted) live.insert(uint32_t(position));
        position += ElementHeaderSize + TextExtent(header.QuestionLength, header.AnswerLength);
    }
    std::set<uint32_t> found;
    for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) found.insert(Db.ItemTable[i].Offset);
    return position == size && found == live;
}

// A text that shrinks, keeps or grows the record, and names its item.
std::u16string EditedText(uint16_t item) {
    std::u16string text = u"q";
    for (char c : std::to_string(item)) text += char16_t(c);
    return text + std::u16string(size_t(item % 3) * 40, u'x');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = fuzz::FuzzPath("deck");
    fuzz::ResetDatabase();
    fuzz::RemoveFile(base + ".rbi");
    fuzz::WriteInput(base + ".rdb", data, size);

    fuzz::OpenFiles(base);
    fuzz::Check(RebuildIndex(), "the rebuild failed on a readable element file");
    uint64_t fileSize = 0;
    fuzz::Check(platform::FileSize(Db.ElementFile, fileSize), "no element file size");
    for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) {
        fuzz::Check(Db.ItemTable[i].Offset < fileSize, "a rebuilt item lies beyond the element file");
        fuzz::Check(Db.ItemTable[i].State != Deleted, "a deleted item survived the rebuild");
    }
    for (uint8_t encoding : {1, 0}) {
        UTF8 = encoding;
        fuzz::LoadEveryItem();
    }

    // In a file made of whole records only, which the rebuild read as such,
    // edit every item that loads, as a learning session would, then lose the
    // index: the rebuild must find every item again, with the texts stored.
    // (Where garbage lies between records the rebuild can only guess, and an
    // edit may change its guess.)
    if (!WholeRecordsFound(data, size)) {
        fuzz::ResetDatabase();
        return 0;
    }
    const uint16_t count = Db.Index.ItemCount;
    std::set<std::u16string> edited;
    for (uint16_t i = 0; i < count; ++i) {
        if (!LoadElement(int16_t(i))) continue;
        std::u16string question = EditedText(i);
        std::copy(question.begin(), question.end() + 1, QuestionText());
        AnswerText()[0] = u'\0';
        Db.CurrentElement.Header.Ordinal = i;
        fuzz::Check(StoreElement(int16_t(i)), "an edited item could not be stored");
        edited.insert(question);
    }
    // Ordinals left in records that did not load may move items to other
    // slots: look the texts up wherever they are.
    fuzz::Check(RebuildIndex(), "the second rebuild failed");
    fuzz::Check(Db.Index.ItemCount >= count, "the second rebuild lost items");
    for (uint16_t i = 0; i < Db.Index.ItemCount; ++i)
        if (LoadElement(int16_t(i))) edited.erase(QuestionText());
    fuzz::Check(edited.empty(), "an edited item is lost after a rebuild");
    fuzz::ResetDatabase();
    return 0;
}
