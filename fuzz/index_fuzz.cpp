// The index load: an index file and an element file, opened as the program
// opens a database. A refused index is rebuilt, as at every open; then every
// item is loaded with its statistics texts and calendar, every item that
// loaded is changed and must read back as stored, the index is saved, and the
// saved index must load again with the same table.
//
// Input: two bytes (little-endian) with the length of the index file, the
// index file, then the element file.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "learning/calendar_counts.h"
#include "learning/statistics.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/settings_file.h"

using namespace remnexa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t indexSize = std::min<size_t>(data[0] | size_t(data[1]) << 8, size - 2);
    const std::string base = fuzz::FuzzPath("deck");
    fuzz::ResetDatabase();
    fuzz::WriteInput(base + ".rbi", data + 2, indexSize);
    fuzz::WriteInput(base + ".rdb", data + 2 + indexSize, size - 2 - indexSize);
    // Both text encodings, chosen by the input.
    UTF8 = indexSize & 1;

    fuzz::OpenFiles(base);
    if (!LoadIndex()) fuzz::Check(RebuildIndex(), "the rebuild failed on a readable element file");
    fuzz::LoadEveryItem();

    // What the screen shows of each item, and the calendar around its dates.
    for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) {
        Db.CurrentItem = i;
        LoadElement(int16_t(i));
        ComputeStatisticsTexts();
        int counts[CalendarCells];
        CalendarCounts(DayNumber(Db.ItemTable[i].LastRepetition + Db.ItemTable[i].Interval), counts);
    }
    Db.CurrentItem = 0;

    // Edits that shrink, keep and grow the texts: stored over whatever the
    // file holds, each must read back whole.
    for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) {
        if (!LoadElement(int16_t(i))) continue;
        std::u16string question = u"q" + std::u16string(size_t(i % 3) * 40, u'x');
        std::u16string answer = i % 2 ? u"" : u"a\r\nb";
        std::copy(question.begin(), question.end() + 1, QuestionText());
        std::copy(answer.begin(), answer.end() + 1, AnswerText());
        fuzz::Check(StoreElement(int16_t(i)), "an edited item could not be stored");
        fuzz::Check(LoadElement(int16_t(i)), "a stored item does not load");
        fuzz::Check(question == QuestionText() && answer == AnswerText(), "a stored item reads back differently");
    }

    // What the close writes, the next open must take.
    std::vector<ItemRecord> table(Db.ItemTable, Db.ItemTable + Db.Index.ItemCount);
    IndexHeader header = Db.Index;
    fuzz::Check(SaveIndex(), "the index could not be saved");
    fuzz::ResetDatabase();
    fuzz::OpenFiles(base);
    fuzz::Check(LoadIndex(), "a saved index was refused");
    fuzz::Check(Db.Index.ItemCount == header.ItemCount && Db.Index.NextOrdinal == header.NextOrdinal &&
                    Db.Index.FirstLearningDay == header.FirstLearningDay,
                "the saved index header changed");
    for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) {
        const ItemRecord& a = table[i];
        const ItemRecord& b = Db.ItemTable[i];
        fuzz::Check(a.Offset == b.Offset && a.Interval == b.Interval && a.LastRepetition == b.LastRepetition &&
                        a.State == b.State,
                    "a saved item record changed");
    }
    fuzz::ResetDatabase();
    return 0;
}
