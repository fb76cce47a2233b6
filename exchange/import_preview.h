// What an import would bring in, computed from the file before anything is
// written: the first rows as they will be imported, the counts and the notes
// of the result message. The window shows it before it asks to import.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace remnexa {

struct ImportPreviewRow {
    // The line of the file where the row starts, counted from 1.
    int32_t Line = 0;
    std::u16string Question, Answer;
};

struct ImportPreview {
    // False when the file cannot be read at all; FailureText says why.
    bool Readable = true;
    std::string FailureText;
    // How the file was read, as the user is told: "UTF-8", "UTF-16 LE", ...
    std::string Encoding;
    // The separator of a text file ("Tab", "Comma", ...); empty for other formats.
    std::string Separator;
    char16_t SeparatorUnit = 0;
    // How the separator was chosen: "detected", "from the file's header", "chosen".
    std::string SeparatorSource;
    // The first rows, at most MaxRows of them.
    std::vector<ImportPreviewRow> Rows;
    static constexpr size_t MaxRows = 50;
    // Items the import would add (before the database's own limits).
    int32_t ItemCount = 0;
    // Lines or entries of the file that would not be imported, and the first.
    int32_t SkippedLines = 0;
    int32_t FirstSkippedLine = 0;
    // The columns of the widest row (0 for formats without columns), and the
    // question and answer columns counted from 1.
    int32_t ColumnCount = 0;
    int32_t QuestionColumn = 0;
    int32_t AnswerColumn = 0;
    // Further paragraphs for the user: what is left out or read differently.
    std::vector<std::string> Notes;
};

}  // namespace remnexa
