/*
 * Turns the mapped cards of a package into database items, one at a time through the shared
 * current element. Each item's texts go into the question and answer buffers first, then its
 * learning data into a fresh header, and then the record is written. A failed write ends the
 * import, while an unusable text only skips its card.
 */
#include "exchange/card_import.h"

#include <string>

#include "exchange/exchange_report.h"
#include "exchange/import_export.h"
#include "learning/day_numbers.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/settings_file.h"

namespace remnexa {

namespace {

void ShowCardProgress() {
    SetBusyStatus("Cards imported: " + std::to_string(Db.Index.ItemCount) +
                  "    Skipped: " + std::to_string(ExchangeReport.SkippedCount));
}

// Copies the closing zero too. The length is not tested here: CardItemTexts must have accepted the
// text before.
void SetText(char16_t* buffer, const std::u16string& text) {
    std::char_traits<char16_t>::copy(buffer, text.c_str(), text.size() + 1);
}

}  // namespace

bool ImportCardItems(const CardPackage& package, bool append) {
    const DayNumber today = Today();
    std::u16string question, answer;
    for (const CardItem& item : package.Items) {
        if (!CardItemTexts(package, item, HTML != 0, question, answer)) {
            ++ExchangeReport.SkippedCount;
            continue;
        }
        SetText(QuestionText(), question);
        SetText(AnswerText(), answer);
        if (!TakeFoundItem()) continue;
        const uint16_t index = Db.Index.ItemCount++;
        ElementHeader& header = Db.CurrentElement.Header;
        // Clears what the previous item left in the shared header.
        header = ElementHeader{};
        header.AFactor = item.Data.AFactor;
        header.Interval = item.Data.Interval;
        header.LastRepetition = item.Data.LastRepetition;
        header.Repetitions = item.Data.Repetitions;
        header.Lapses = item.Data.Lapses;
        header.State = StateOf(item.Data, today);
        header.Ordinal = index;
        if (append && !PlaceAppendedRecord(index)) return false;
        if (!WriteImportedElement()) return false;
        // Index 0 shows progress at once, then every 256th item does.
        if (index % 256 == 0) ShowCardProgress();
    }
    ShowCardProgress();
    return true;
}

}  // namespace remnexa
