#include "exchange/qa_text.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "exchange/exchange_commands.h"
#include "platform/text_stream.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/screen_seam.h"

namespace remnexa {

uint16_t ExportFrom = 0;
uint16_t ExportTo = 0;

namespace {

size_t TextLength(const char16_t* text) { return std::char_traits<char16_t>::length(text); }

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
// not empty, the whole cut at MaxTextLength, a trailing line feed removed.
void AddLineText(char16_t* current, size_t& length, const char16_t* line, size_t lineLength) {
    size_t n = length;
    if (n > 0 && n < static_cast<size_t>(MaxTextLength)) {
        // The join counts in full even where only the carriage return fits;
        // the cut below drops what lies beyond the buffer.
        current[n] = u'\r';
        if (n + 1 < static_cast<size_t>(MaxTextLength)) current[n + 1] = u'\n';
        n += 2;
    }
    if (n + lineLength >= static_cast<size_t>(TextBufferSize)) {
        if (n < static_cast<size_t>(MaxTextLength)) {
            std::copy_n(line, MaxTextLength - n, current + n);
        }
        n = MaxTextLength;
    } else {
        std::copy_n(line, lineLength, current + n);
        n += lineLength;
    }
    if (n > 0 && current[n - 1] == u'\n') --n;
    current[n] = 0;
    length = n;
}

}  // namespace

bool ReadQaItem() {
    static char16_t line[TextBufferSize];
    char16_t* current = QuestionText();
    QuestionText()[0] = 0;
    AnswerText()[0] = 0;
    size_t length = 0;
    bool found = false;
    while (platform::ReadTextLine(ExchangeFile, line, TextBufferSize)) {
        size_t lineLength = TextLength(line);
        if (lineLength < 3 || line[1] != u':' || (line[2] != u' ' && line[2] != u'\n')) break;
        if (line[0] == u'A') {
            if (current != AnswerText()) {
                current = AnswerText();
                length = 0;
            }
        } else if (line[0] != u'Q') {
            ++SkippedCount;
            continue;
        }
        // After 'X: ' the text is the rest of the line with its line feed;
        // 'X:' directly followed by the line feed has the line feed as text,
        // so that it joins like an empty line.
        const char16_t* text = line[2] == u' ' ? line + 3 : line + 2;
        AddLineText(current, length, text, lineLength - (text - line));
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
    while (Index.ItemCount < Capacity && ReadQaItem()) {
        uint16_t index = Index.ItemCount++;
        ElementHeader& header = CurrentElement.Header;
        header = ElementHeader{};
        header.AFactor = NewItemAFactor;
        header.Ordinal = index;
        header.State = Pending;
        if (append) {
            ++Index.NextOrdinal;
            ItemRecord& record = ItemTable[index];
            record = ItemRecord{};
            record.State = Pending;
            uint64_t position = 0;
            if (!platform::SeekEnd(ElementFile, position)) return false;
            position += PendingImportBytes();
            if (position >= NeverStored) return false;
            record.Offset = static_cast<uint32_t>(position);
        }
        if (!WriteImportedElement()) return false;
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

bool ExportQaRange() {
    uint16_t index = static_cast<uint16_t>(ExportFrom - 1);
    uint16_t end = std::min(ExportTo, Index.ItemCount);
    for (; index < end; ++index) {
        if (!LoadElement(static_cast<int16_t>(index))) {
            ++UnreadableCount;
            continue;
        }
        if (!WriteQaText(u'Q') || !WriteQaText(u'A')) return false;
        if (!platform::WriteText(ExchangeFile, std::string_view("\n"))) return false;
    }
    return true;
}

}  // namespace remnexa
