// What an import or an export could not carry, and why a failed one failed:
// gathered while the drivers run, read by the commands for their messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace remnexa {

enum class ExchangeFormat : uint8_t { QaText, Xml, DelimitedText, CardPackage };

struct ExchangeReportData {
    // Import: entries skipped, Q&A lines with an unknown tag or XML items
    // whose text was too long; the result message tells their number.
    int32_t SkippedCount = 0;
    // Export: items that could not be loaded (damaged element records); they
    // are left out of the file, the rest is written, and the export fails.
    int32_t UnreadableCount = 0;
    // Import: lines of a Q&A file that are neither tag lines nor blank; their
    // text is not in the database. Line numbers count from 1.
    int32_t NotReadLines = 0;
    int32_t FirstNotReadLine = 0;
    // Import: lines read with a character that could not be kept as it was
    // (bytes that are no UTF-8, each read as U+FFFD; a NUL, left out).
    int32_t DamagedLines = 0;
    int32_t FirstDamagedLine = 0;
    // Import: items of the file read whole (before the checks below).
    int32_t ItemsFound = 0;
    // Import: the file has the shape of the format even without an item (an
    // XML file with the root tag of an export, such as that of an empty database).
    bool KnownShape = false;
    // Import: items left out because the database holds 30000 items.
    int32_t OverCapacity = 0;
    // Import: items left out because a text holds characters that the
    // database's encoding (Compressed Unicode) cannot keep.
    int32_t Unencodable = 0;
    // Import: the file held something, but no item could be read from it.
    bool NothingRead = false;
    // Import: why the file was refused as a whole before anything was
    // written (a card package that is damaged, too large or hostile).
    std::string Refusal;
    // Import: texts longer than a database holds, cut at its limit.
    int32_t CutTexts = 0;
    // Import: further paragraphs of the result message from the format's
    // reader (columns left out, header lines not used, ...).
    std::vector<std::string> Notes;
    // Import: entries of the file that the format's reader left out (cards
    // of a package that give no item), told in Notes.
    int32_t FormatLeftOut = 0;
    // Export: characters that XML cannot hold, written as marks that only
    // this program's import reads back.
    int32_t MarkedCharacters = 0;
    // The first failure: the file it concerned and the system's reason.
    std::string FailureDetail;
    uint32_t FailureCode = 0;
    // The file-error message for that failure has been shown.
    bool FailureReported = false;
};

extern ExchangeReportData ExchangeReport;

void ClearExchangeReport();
// Records the failure of an operation on `path` with the last file error,
// unless a failure was recorded before.
void NoteFailure(const std::string& path);
// Counts an item read whole from the file (ItemsFound) and tells whether it
// can be taken: false, counted as OverCapacity or Unencodable, when the
// database is full or a text of the CurrentElement does not fit its encoding.
// The rest of the file is still read, to tell how many items did not fit.
bool TakeFoundItem();
// The paragraphs that an import's result message adds after the skipped
// count, each beginning with "\r\n\r\n"; empty when the whole file came in.
std::string ImportReportText();
// True when items or lines of the file are not in the database (beyond the
// unknown tags and too long XML texts counted in SkippedCount).
bool ImportLeftSomethingOut();

}  // namespace remnexa
