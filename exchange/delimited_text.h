// Tab-, comma- and semicolon-separated text (TSV/CSV): the reader, which
// takes a whole file and gives its rows as items, and what it found on the
// way. The import (delimited_text_import.h) and the preview run over it; the
// writer is delimited_text_export.h.
//
// Reading, in order:
// - the bytes are decoded: UTF-8 with or without a byte-order mark, UTF-16
//   little- or big-endian with one; bytes that are no UTF-8 read as U+FFFD
//   and are counted on their line;
// - header lines at the top of the file, "#key:value" as flash-card programs
//   write them in their plain-text exports (#separator, #html, #columns,
//   #deck column, #tags column, #notetype column, #guid column), are taken;
//   other lines starting with '#' there are passed over and counted;
// - the separator is the one given, else the header's, else detected: of tab,
//   semicolon and comma, the one that occurs outside quotes on the most of the
//   first 20 lines (ties in that order; tab when none occurs);
// - records are read as RFC 4180 has them: a field that starts with '"' runs
//   to the closing '"', a '""' inside it is one '"', and separators and line
//   breaks inside it are text; a quote that is never closed is read as a
//   character and the record ends at its line. Lines end at CR LF, LF or CR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace remnexa {

struct DelimitedTextOptions {
    // 0: from the header line, else detected.
    char16_t Separator = 0;
    // Counted from 1; 0: the first column that is not a deck, tags, note type
    // or guid column, and the next such column after it.
    int32_t QuestionColumn = 0;
    int32_t AnswerColumn = 0;
    // The fields hold HTML (also set by the header line "#html:true").
    bool Html = false;
};

// The separator's name for the user ("Tab", "Comma", "Semicolon", ... or the
// character itself).
std::string SeparatorName(char16_t separator);

struct DelimitedText {
    // The decoded file.
    std::u16string Text;
    // Positions in Text of U+FFFD read for bytes that were no character, in order.
    std::vector<size_t> InvalidAt;
    size_t NextInvalid = 0;
    std::string Encoding;

    char16_t Separator = u'\t';
    std::string SeparatorSource;
    bool Html = false;
    int32_t QuestionColumn = 1, AnswerColumn = 2;
    // The columns (from 1) that header lines name as deck, tags, note type or
    // guid columns, with their names, and the column names of "#columns:".
    std::vector<std::pair<int32_t, std::string>> OtherColumns;
    std::vector<std::u16string> ColumnNames;

    // Where reading goes on, and the line number there (from 1).
    size_t Position = 0;
    int32_t Line = 1;

    // The last row read: its line, its fields and the item it gives.
    int32_t RowLine = 0;
    std::vector<std::u16string> Fields;
    // The last record had text beyond the fields kept of it.
    bool TextBeyondStored = false;
    std::u16string Question, Answer;

    // What the reading found so far. Line numbers count from 1.
    int32_t HeaderLines = 0;
    int32_t UnusedHeaders = 0, FirstUnusedHeader = 0;
    // Rows without a question or an answer column.
    int32_t ShortRows = 0, FirstShortRow = 0;
    // Lines with bytes that are no UTF-8, or with a NUL (left out).
    int32_t DamagedLines = 0, FirstDamagedLine = 0;
    // Rows with text in columns beyond those taken.
    int32_t ExtraColumnRows = 0, FirstExtraColumnRow = 0;
    // Fields with a quote that was never closed.
    int32_t UnclosedQuotes = 0, FirstUnclosedQuote = 0;
    // Texts longer than MaxTextLength, cut there.
    int32_t CutTexts = 0;
    int32_t WidestRow = 0;
};

// Decodes `bytes` (the whole file) and reads its header lines, then sets the
// separator and the columns from `options`, the header and the detection.
void OpenDelimitedText(const std::string& bytes, const DelimitedTextOptions& options, DelimitedText& file);
// Reads the next row that gives an item into Question and Answer: rows whose
// fields are all blank are passed over, rows without the question or the
// answer column are counted (ShortRows). `keepHtml`: the database holds HTML,
// so the fields' HTML stays as it is; else, with Html, "<br>" becomes a line
// break and character references are decoded. A line break inside a field
// becomes CR LF; a text is cut at MaxTextLength. False at the end of the file.
bool ReadDelimitedRow(DelimitedText& file, bool keepHtml);
// The paragraphs telling what the reading left out or read differently,
// for the result message and the preview.
std::vector<std::string> DelimitedTextNotes(const DelimitedText& file);

}  // namespace remnexa
