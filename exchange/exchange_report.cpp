/*
 * Gathers in one global record what an import or export leaves out or fails on, and turns the
 * import's counts into message text. Each driver clears the record first, the run fills it, and
 * the last two functions only read it.
 */
#include "exchange/exchange_report.h"

#include "platform/file.h"
#include "store/database.h"
#include "store/text_codec.h"

namespace remnexa {

ExchangeReportData ExchangeReport;

void ClearExchangeReport() { ExchangeReport = ExchangeReportData{}; }

void NoteFailure(const std::string& path) {
    // A non-empty detail marks a recorded failure. The text set below holds at least ": ", so a
    // later error cannot replace the first cause.
    if (!ExchangeReport.FailureDetail.empty()) return;
    ExchangeReport.FailureDetail = path + ": " + platform::LastErrorText();
    ExchangeReport.FailureCode = platform::LastError();
}

bool TakeFoundItem() {
    // Counted before the checks, so that ImportDatabase does not set NothingRead when items were
    // read but none could be taken.
    ++ExchangeReport.ItemsFound;
    // Tested first, so an item that fails both checks counts once, as OverCapacity.
    if (Db.Index.ItemCount >= Capacity) {
        ++ExchangeReport.OverCapacity;
        return false;
    }
    if (!TextFitsEncoding(QuestionText()) || !TextFitsEncoding(AnswerText())) {
        ++ExchangeReport.Unencodable;
        return false;
    }
    return true;
}

std::string ImportReportText() {
    const ExchangeReportData& r = ExchangeReport;
    std::string text;
    if (r.NotReadLines > 0)
        text += "\r\n\r\n" + std::to_string(r.NotReadLines) +
                " line(s) of the file could not be read and were left out; the first is line " +
                std::to_string(r.FirstNotReadLine) + ".";
    if (r.DamagedLines > 0)
        text += "\r\n\r\n" + std::to_string(r.DamagedLines) +
                " line(s) held bytes that are no UTF-8 text (read as U+FFFD) or a NUL character (left out); "
                "the first is line " + std::to_string(r.FirstDamagedLine) + ".";
    if (r.Unencodable > 0)
        text += "\r\n\r\n" + std::to_string(r.Unencodable) +
                " item(s) were not imported because they hold characters that Compressed Unicode cannot keep "
                "(U+8000 and above); a database in Unicode holds them.";
    if (r.OverCapacity > 0)
        text += "\r\n\r\n" + std::to_string(r.OverCapacity) +
                " item(s) of the file were not imported because the database is full (30000 items).";
    for (const std::string& note : r.Notes) text += "\r\n\r\n" + note;
    return text;
}

bool ImportLeftSomethingOut() {
    const ExchangeReportData& r = ExchangeReport;
    // CutTexts and FormatLeftOut count here although ImportReportText builds no paragraph from
    // them; it adds only what Notes holds.
    return r.NotReadLines > 0 || r.DamagedLines > 0 || r.Unencodable > 0 || r.OverCapacity > 0 || r.CutTexts > 0 ||
           r.FormatLeftOut > 0;
}

}  // namespace remnexa
