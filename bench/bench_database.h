// The database the benchmarks measure: N items whose questions have about 60
// characters and answers about 120, one in five with non-ASCII text (Latin,
// CJK, Cyrillic) and one in fifty with a character outside the basic plane;
// a third of them learnt. Written as an import writes it, then opened and
// closed once, which writes its index file: a user's database after an
// import. (Without the index every read-only command would rebuild it.)
#pragma once

#include <string>
#include <string_view>

#include "exchange/import_export.h"
#include "platform/file.h"
#include "store/database.h"
#include "store/index_file.h"
#include "store/lifecycle.h"

namespace remnexa::bench {

// A text of `length` units that varies with `i`.
inline std::u16string Text(int i, size_t length) {
    static const std::u16string_view words[] = {u"alpha ", u"beta ", u"gamma ", u"delta ", u"epsilon ", u"zeta "};
    std::u16string text;
    text.reserve(length + 16);
    text.push_back(static_cast<char16_t>(u'0' + i % 10));
    text.push_back(u' ');
    if (i % 5 == 0) text.append(u"Fran\u00e7ais \u6771\u4eac \u0436\u0438\u0437\u043d\u044c ");
    if (i % 50 == 0) text.append(u"\U0001F600 ");
    // Unsigned: the walk through the words wraps around instead of overflowing.
    for (unsigned k = unsigned(i); text.size() < length; k = k * 7 + 3) text.append(words[k % 6]);
    text.resize(length);
    return text;
}

// Replaces the database `base` with `count` such items; false when a write failed.
inline bool MakeBenchDatabase(const std::string& base, int count) {
    DeleteDatabaseFiles(base);
    if (!OpenDatabase(base, DatabaseOpenMode::ForImport)) return false;
    Db.Index = IndexHeader{};
    for (int i = 0; i < count; ++i) {
        std::u16string question = Text(i, 60), answer = Text(i + 1, 120);
        std::char_traits<char16_t>::copy(QuestionText(), question.c_str(), question.size() + 1);
        std::char_traits<char16_t>::copy(AnswerText(), answer.c_str(), answer.size() + 1);
        Db.CurrentElement.Header = ElementHeader{};
        Db.CurrentElement.Header.AFactor = 2500;
        Db.CurrentElement.Header.State = i % 3 == 0 ? Memorized : Pending;
        Db.CurrentElement.Header.Repetitions = i % 3 == 0 ? 2 : 0;
        Db.CurrentElement.Header.Interval = i % 3 == 0 ? 10 : 0;
        Db.CurrentElement.Header.LastRepetition = i % 3 == 0 ? 9000 : 0;
        Db.CurrentElement.Header.Ordinal = Db.Index.ItemCount++;
        if (!WriteImportedElement()) return false;
    }
    if (!FlushImportedElements()) return false;
    CloseDatabase();
    if (!OpenDatabase(base, DatabaseOpenMode::ReadWrite) || !RebuildIndex()) return false;
    CloseDatabase();
    return platform::FileExists(base + ".rbi");
}

}  // namespace remnexa::bench
