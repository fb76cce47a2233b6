// Helpers of the exchange tests: databases written and read back through the
// store, and the exchange file opened on a temporary file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/import_export.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "tests/support/test_database.h"

namespace remnexa::testing {

struct TestItem {
    std::u16string question, answer;
    ElementHeader header;
};

inline TestItem Item(std::u16string question, std::u16string answer) {
    TestItem item{std::move(question), std::move(answer), {}};
    item.header.AFactor = NewItemAFactor;
    return item;
}

inline void SetTexts(const std::u16string& question, const std::u16string& answer) {
    ASSERT_LT(question.size(), size_t(TextBufferSize));
    ASSERT_LT(answer.size(), size_t(TextBufferSize));
    std::char_traits<char16_t>::copy(QuestionText(), question.c_str(), question.size() + 1);
    std::char_traits<char16_t>::copy(AnswerText(), answer.c_str(), answer.size() + 1);
}

// Writes a new database at `base` (no index file: the next open rebuilds it).
// Ordinals are the positions.
inline void MakeDatabase(const std::string& base, const std::vector<TestItem>& items) {
    DeleteDatabaseFiles(base);
    ASSERT_TRUE(OpenDatabase(base, DatabaseOpenMode::ForImport));
    Db.Index = IndexHeader{};
    for (const TestItem& item : items) {
        Db.CurrentElement.Header = item.header;
        Db.CurrentElement.Header.Ordinal = Db.Index.ItemCount++;
        SetTexts(item.question, item.answer);
        ASSERT_TRUE(WriteImportedElement());
    }
    ASSERT_TRUE(FlushImportedElements());
    CloseDatabase();
}

// Every item of the database at `base`, in table order; the database is closed
// again afterwards.
inline std::vector<TestItem> ReadDatabase(const std::string& base) {
    std::vector<TestItem> items;
    EXPECT_TRUE(DatabaseExists(base)) << base;
    if (!OpenDatabase(base, DatabaseOpenMode::ReadWrite)) {
        ADD_FAILURE() << "cannot open " << base;
        return items;
    }
    if (!LoadIndex()) {
        EXPECT_TRUE(RebuildIndex());
    }
    for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) {
        EXPECT_TRUE(LoadElement(static_cast<int16_t>(i)));
        items.push_back({QuestionText(), AnswerText(), Db.CurrentElement.Header});
    }
    CloseDatabase();
    return items;
}

inline void OpenExchangeFile(const std::string& path, const char* mode) {
    ASSERT_TRUE(platform::OpenTextStream(ExchangeFile, path, mode)) << path;
}

inline void CloseExchangeFile() {
    if (ExchangeFile.IsOpen()) platform::CloseTextStream(ExchangeFile);
}

// LF line ends turned into the CR LF that the text streams write.
inline std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace remnexa::testing
