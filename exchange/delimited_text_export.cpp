/*
 * Turns a range of the database's items into rows of separated text. ExportDelimitedRange loads an
 * item, builds its row in one string through AppendField, which asks NeedsQuotes about the field,
 * and hands the finished row to ExchangeFile. Row ends and line breaks inside quoted fields are
 * given as bare line feeds, so that stream must already be open in text mode. A separator of 0 has
 * to be settled with ExportSeparatorFor beforehand.
 */
#include "exchange/delimited_text_export.h"

#include <algorithm>
#include <string_view>

#include "exchange/exchange_report.h"
#include "exchange/import_export.h"
#include "platform/screen_seam.h"
#include "platform/text_stream.h"
#include "store/database.h"
#include "store/element_file.h"

namespace remnexa {

namespace {

// Blankness is known only after the last character, while a separator, quote or line break decides
// at once: "a b" stays bare, two spaces are quoted.
bool NeedsQuotes(std::u16string_view text, char16_t separator, bool first) {
    if (text.empty() || (first && text[0] == u'#')) return true;
    bool blank = true;
    for (const char16_t unit : text) {
        if (unit == separator || unit == u'"' || unit == u'\r' || unit == u'\n') return true;
        if (unit != u' ' && unit != u'\t') blank = false;
    }
    return blank;
}

// The stream writes a line feed as CR LF: a stored CR LF is given as the
// line feed alone.
void AppendField(std::u16string& out, std::u16string_view text, char16_t separator, bool first) {
    if (!NeedsQuotes(text, separator, first)) {
        out += text;
        return;
    }
    out += u'"';
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The extra quote goes out ahead of the character itself: a "b" becomes "a ""b""".
        if (unit == u'"') out += u'"';
        // Kept, this CR would come out as CR CR LF; a lone CR stays.
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        out += unit;
    }
    out += u'"';
}

bool EndsWith(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    // Lowers the letters of `text` alone, so `end` must be given in lower case.
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

}  // namespace

char16_t ExportSeparatorFor(const std::string& path, char16_t chosen) {
    if (chosen != 0) return chosen;
    return EndsWith(path, ".csv") ? u',' : u'\t';
}

bool ExportDelimitedRange(uint16_t from, uint16_t to, char16_t separator) {
    std::u16string row;
    // Taken in 16 bits, so that a `from` of 0 starts beyond every item.
    uint16_t index = static_cast<uint16_t>(from - 1);
    // `index` counts from 0 and `end` is exclusive: items 2 to 4 are the indexes 1, 2 and 3.
    const uint16_t end = std::min(to, Db.Index.ItemCount);
    for (int written = 0; index < end; ++index) {
        if (!LoadElement(static_cast<int16_t>(index))) {
            ++ExchangeReport.UnreadableCount;
            continue;
        }
        row.clear();
        AppendField(row, QuestionText(), separator, true);
        row += separator;
        AppendField(row, AnswerText(), separator, false);
        row += u'\n';
        if (!platform::WriteText(ExchangeFile, std::u16string_view(row))) return false;
        if (++written % 256 == 0 && BusyBoxShown()) SetBusyStatus("Items: " + std::to_string(written));
    }
    return true;
}

}  // namespace remnexa
