#include "exchange/qa_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

#include "exchange/exchange_report.h"
#include "exchange/import_export.h"
#include "platform/file.h"
#include "platform/screen_seam.h"
#include "platform/text_stream.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/text_codec.h"

namespace remnexa {

namespace {


void ShowQaProgress() {
    // Once or twice per item: built without the cost of a formatted print.
    char text[64];
    char* const end = text + sizeof text;
    char* p = std::copy_n("Question: ", 10, text);
    p = std::to_chars(p, end, QuestionCounter).ptr;
    p = std::copy_n("  -  Answer: ", 13, p);
    p = std::to_chars(p, end, AnswerCounter).ptr;
    SetBusyStatus(std::string(text, p));
}

// Adds one tag line's text to the current text: a "\r\n" join when the text is
// not empty, the whole cut at MaxTextLength.
void AddLineText(char16_t* current, size_t& length, const char16_t* line, size_t lineLength) {
    size_t n = length;
    if (n > 0 && n < static_cast<size_t>(MaxTextLength)) {
        // Where only the carriage return of the join fits, the text ends with it.
        current[n++] = u'\r';
        if (n < static_cast<size_t>(MaxTextLength)) current[n++] = u'\n';
    }
    const size_t room = static_cast<size_t>(MaxTextLength) - std::min(n, static_cast<size_t>(MaxTextLength));
    const size_t taken = std::min(lineLength, room);
    std::copy_n(line, taken, current + n);
    n += taken;
    current[n] = 0;
    length = n;
}

// Room for the longest line the writer makes ('Q: ' and MaxTextLength
// characters); the rest of a longer line is read and dropped.
constexpr size_t LineCapacity = 3 + MaxTextLength;
// The line number of the last line read, counted from 1.
int32_t LineNumber = 0;

// Reads the next line into `line` without its end: a line feed (a CR LF in
// the file), or a carriage return alone (old Mac files). A NUL is left out.
// False at the end of the file when nothing was read. `damaged` tells
// whether the line held a NUL or bytes that are no UTF-8.
bool ReadQaLine(char16_t* line, size_t& length, bool& damaged) {
    length = 0;
    damaged = false;
    const uint64_t invalidBefore = ExchangeFile.invalid;
    bool any = false;
    for (;;) {
        const int32_t unit = platform::ReadTextChar(ExchangeFile);
        if (unit < 0) break;
        any = true;
        if (unit == u'\n' || unit == u'\r') break;
        if (unit == 0) {
            damaged = true;
            continue;
        }
        if (length < LineCapacity) line[length++] = static_cast<char16_t>(unit);
    }
    if (ExchangeFile.invalid != invalidBefore) damaged = true;
    if (any) ++LineNumber;
    return any;
}

bool IsBlank(const char16_t* line, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (line[i] != u' ' && line[i] != u'\t') return false;
    return true;
}

void CountLine(int32_t& count, int32_t& first) {
    if (count++ == 0) first = LineNumber;
}

}  // namespace

bool ReadQaItem() {
    static char16_t line[LineCapacity];
    char16_t* current = QuestionText();
    QuestionText()[0] = 0;
    AnswerText()[0] = 0;
    size_t length = 0;
    bool found = false;
    size_t lineLength = 0;
    bool damaged = false;
    while (ReadQaLine(line, lineLength, damaged)) {
        if (damaged) CountLine(ExchangeReport.DamagedLines, ExchangeReport.FirstDamagedLine);
        // Blank lines end an item; between items and before the first they
        // are passed over.
        if (IsBlank(line, lineLength)) {
            if (found) break;
            continue;
        }
        // A tag line: a character, a colon, then a space, a tab or the line
        // end; 'Q:' and 'A:' are also taken with their text right after the colon.
        const bool known = line[0] == u'Q' || line[0] == u'A';
        const bool spaced = lineLength == 2 || (lineLength > 2 && (line[2] == u' ' || line[2] == u'\t'));
        if (lineLength < 2 || line[1] != u':' || (!known && !spaced)) {
            // Text that no tag claims: it ends the item, as a separator does,
            // and is told in the result.
            CountLine(ExchangeReport.NotReadLines, ExchangeReport.FirstNotReadLine);
            if (found) break;
            continue;
        }
        if (!known) {
            ++ExchangeReport.SkippedCount;
            continue;
        }
        if (line[0] == u'A' && current != AnswerText()) {
            current = AnswerText();
            length = 0;
        }
        const size_t textStart = spaced && lineLength > 2 ? 3 : 2;
        AddLineText(current, length, line + textStart, lineLength - textStart);
        found = true;
    }
    if (BusyBoxShown()) {
        ++QuestionCounter;
        ++AnswerCounter;
        ShowQaProgress();
    }
    return found;
}

bool ImportQaItems(bool append) {
    LineNumber = 0;
    while (ReadQaItem()) {
        if (!TakeFoundItem()) continue;
        if (!AddImportedItem(append)) return false;
    }
    return true;
}

bool WriteQaText(char16_t tag) {
    static std::u16string out;
    const char16_t* text = tag == u'Q' ? QuestionText() : AnswerText();
    out.clear();
    // Lines end at each CR LF pair, and at a carriage return or a line feed
    // standing alone, so that no character of the text is lost and every line
    // becomes a tag line. The last piece is a line even when empty.
    for (;;) {
        const char16_t* end = text;
        while (*end != 0 && *end != u'\r' && *end != u'\n') ++end;
        size_t lineLength = std::min<size_t>(end - text, MaxTextLength);
        out += tag;
        out += u": ";
        out.append(text, lineLength);
        out += u'\n';
        if (*end == 0) break;
        text = end + 1;
        if (*end == u'\r' && *text == u'\n') ++text;
    }
    if (!platform::WriteText(ExchangeFile, std::u16string_view(out))) return false;
    if (tag == u'Q') {
        ++QuestionCounter;
    } else {
        ++AnswerCounter;
    }
    if (BusyBoxShown()) ShowQaProgress();
    return true;
}

bool ExportQaRange(uint16_t from, uint16_t to) {
    // Taken in 16 bits, so that a `from` of 0 starts beyond every item.
    uint16_t index = static_cast<uint16_t>(from - 1);
    uint16_t end = std::min(to, Db.Index.ItemCount);
    for (; index < end; ++index) {
        if (!LoadElement(static_cast<int16_t>(index))) {
            ++ExchangeReport.UnreadableCount;
            continue;
        }
        if (!WriteQaText(u'Q') || !WriteQaText(u'A')) return false;
        if (!platform::WriteText(ExchangeFile, std::string_view("\n"))) return false;
    }
    return true;
}

}  // namespace remnexa
