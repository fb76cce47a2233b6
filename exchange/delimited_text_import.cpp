/*
 * Feeds the rows of a separated-text file into the database or into a preview. An import takes
 * three calls in order: LoadDelimitedTextFile decodes the file into ImportText,
 * ImportDelimitedItems reads on from there to the end, and CloseDelimitedTextFile resets it.
 * Reading moves the position inside ImportText, so a loaded file serves one import. The preview
 * reads through a DelimitedText of its own and leaves a loaded file undisturbed.
 */
#include "exchange/delimited_text_import.h"

#include <cerrno>

#include "exchange/exchange_report.h"
#include "exchange/import_export.h"
#include "platform/file.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/settings_file.h"

namespace remnexa {

namespace {

// The largest file read (more than a full database's texts).
constexpr uint64_t FileLimit = uint64_t(1) << 30;

DelimitedText ImportText;

// Asks for one byte beyond the limit: a file of exactly 1 GiB passes, and a larger one shows
// itself by the extra byte without being read whole.
bool ReadBytes(const std::string& path, std::string& bytes) {
    if (!platform::ReadWholeFile(path, bytes, FileLimit + 1)) return false;
    if (bytes.size() > FileLimit) {
        // The read itself succeeded, so the reason is set here for the callers to report.
        platform::SetSystemError(EFBIG);
        return false;
    }
    return true;
}

// `buffer` needs room for the text and its closing zero; the reader's cut at MaxTextLength bounds
// the size.
void CopyText(const std::u16string& text, char16_t* buffer) {
    std::char_traits<char16_t>::copy(buffer, text.data(), text.size());
    buffer[text.size()] = 0;
}

}  // namespace

bool LoadDelimitedTextFile(const std::string& path, const DelimitedTextOptions& options) {
    std::string bytes;
    if (!ReadBytes(path, bytes)) {
        NoteFailure(path);
        return false;
    }
    OpenDelimitedText(bytes, options, ImportText);
    return true;
}

bool ImportDelimitedItems(bool append) {
    DelimitedText& file = ImportText;
    bool ok = true;
    int32_t rows = 0;
    // `ok` is tested first, so no further row is read after a failed write.
    while (ok && ReadDelimitedRow(file, HTML != 0)) {
        CopyText(file.Question, QuestionText());
        CopyText(file.Answer, AnswerText());
        // A row that TakeFoundItem turns down does not end the import, and `rows` still counts it.
        if (TakeFoundItem()) ok = AddImportedItem(append);
        if (++rows % 256 == 0 && BusyBoxShown()) SetBusyStatus("Items: " + std::to_string(rows));
    }
    // Filled after a failed write too, then with the counts up to the row where reading stopped.
    ExchangeReportData& report = ExchangeReport;
    report.NotReadLines = file.ShortRows;
    report.FirstNotReadLine = file.FirstShortRow;
    report.DamagedLines = file.DamagedLines;
    report.FirstDamagedLine = file.FirstDamagedLine;
    report.CutTexts = file.CutTexts;
    report.Notes = DelimitedTextNotes(file);
    // A file of header lines only, as an export of an empty deck, is no failure.
    report.KnownShape = file.HeaderLines > file.UnusedHeaders && file.ShortRows == 0;
    return ok;
}

// The counts go with the text, so this belongs after ImportDelimitedItems has copied them to
// ExchangeReport.
void CloseDelimitedTextFile() { ImportText = DelimitedText{}; }

ImportPreview PreviewDelimitedText(const std::string& path, const DelimitedTextOptions& options, bool keepHtml) {
    ImportPreview preview;
    std::string bytes;
    if (!ReadBytes(path, bytes)) {
        preview.Readable = false;
        preview.FailureText = path + ": " + platform::LastErrorText();
        return preview;
    }
    DelimitedText file;
    OpenDelimitedText(bytes, options, file);
    bytes = std::string();
    preview.Encoding = file.Encoding;
    preview.Separator = SeparatorName(file.Separator);
    preview.SeparatorUnit = file.Separator;
    preview.SeparatorSource = file.SeparatorSource;
    preview.QuestionColumn = file.QuestionColumn;
    preview.AnswerColumn = file.AnswerColumn;
    // Reads on after MaxRows rows are kept, so that ItemCount and the counts taken below cover the
    // whole file.
    while (ReadDelimitedRow(file, keepHtml)) {
        ++preview.ItemCount;
        if (preview.Rows.size() < ImportPreview::MaxRows)
            preview.Rows.push_back({file.RowLine, file.Question, file.Answer});
    }
    preview.ColumnCount = file.WidestRow;
    preview.SkippedLines = file.ShortRows;
    preview.FirstSkippedLine = file.FirstShortRow;
    // A row must reach the larger of the two columns: with question 3 and answer 1, a row of two
    // fields is short and the note names column 3.
    if (file.ShortRows > 0)
        preview.Notes.push_back(std::to_string(file.ShortRows) + " row(s) have no column " +
                                std::to_string(std::max(file.QuestionColumn, file.AnswerColumn)) +
                                " and will not be imported; the first is line " + std::to_string(file.FirstShortRow) +
                                ".");
    // Testing the start of the name covers both byte orders of UTF-16.
    if (file.DamagedLines > 0)
        preview.Notes.push_back(std::to_string(file.DamagedLines) + " line(s) hold bytes that are no " +
                                (file.Encoding.rfind("UTF-16", 0) == 0 ? "UTF-16" : "UTF-8") +
                                " text (read as U+FFFD) or a NUL character (left out); the first is line " +
                                std::to_string(file.FirstDamagedLine) + ".");
    for (std::string& note : DelimitedTextNotes(file)) preview.Notes.push_back(std::move(note));
    return preview;
}

}  // namespace remnexa
