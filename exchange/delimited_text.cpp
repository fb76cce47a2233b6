/*
 * Turns the bytes of a delimited text file into question and answer pairs, one row per call.
 * OpenDelimitedText must come first: it decodes the bytes to UTF-16, takes the header lines,
 * settles the separator and picks the two columns. ReadDelimitedRow then moves Position and Line
 * through the text, passing over blank and short records, until a row gives both texts or the text
 * ends. The state lives in DelimitedText, with counters of what was dropped, cut or damaged.
 * DelimitedTextNotes puts some of those counters into words, so it is of use once the rows are
 * read.
 */
#include "exchange/delimited_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "platform/utf.h"
#include "store/records.h"

namespace remnexa {

namespace {

constexpr size_t DetectionLines = 20;
// Fields kept of a record: the highest column that can be chosen, and one
// more; of the rest only whether they hold text is known.
constexpr size_t StoredFields = 1001;
// Units kept of a field: more than any text can take, also after the HTML
// references in it are decoded (at most eleven units give one).
constexpr size_t FieldCapacity = 64 * static_cast<size_t>(TextBufferSize);

bool IsLineEnd(char16_t unit) { return unit == u'\r' || unit == u'\n'; }
bool IsBlankText(const std::u16string& text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\t'; });
}

// `first` is set only while `count` is still 0; as the text is read forward, it stays the earliest
// line.
void Count(int32_t& count, int32_t& first, int32_t line) {
    if (count++ == 0) first = line;
}

// A code beyond 0xFFFF takes two units: U+1F600 becomes D83D DE00.
void AppendCode(std::u16string& out, char32_t code) {
    if (code >= 0x10000) {
        out += platform::HighSurrogateOf(code);
        out += platform::LowSurrogateOf(code);
    } else {
        out += static_cast<char16_t>(code);
    }
}

// The file's bytes as UTF-16: a NUL is left out and, like a byte or a
// surrogate that is no character (read as U+FFFD), remembered by position.
void DecodeBytes(const std::string& bytes, DelimitedText& file) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    std::u16string& out = file.Text;
    out.clear();
    // Neither encoding gives more than one unit per byte, so the text does not outgrow this.
    out.reserve(size);
    // Only a byte-order mark makes the file UTF-16; without one the bytes are read as UTF-8.
    const bool little = size >= 2 && data[0] == 0xFF && data[1] == 0xFE;
    const bool big = size >= 2 && data[0] == 0xFE && data[1] == 0xFF;
    if (little || big) {
        file.Encoding = little ? "UTF-16 LE" : "UTF-16 BE";
        // The bytes 00 41 in big-endian order and 41 00 in little-endian order both give 0x0041.
        // The caller must make sure that i + 1 is inside the data.
        auto unitAt = [&](size_t i) {
            return static_cast<char16_t>(big ? data[i] << 8 | data[i + 1] : data[i + 1] << 8 | data[i]);
        };
        size_t i = 2;
        for (; i + 1 < size; i += 2) {
            const char16_t unit = unitAt(i);
            if (unit == 0) {
                // Nothing is appended for the NUL, so the position noted is that of the next unit
                // kept. Positions therefore never decrease, which ReadDelimitedRow relies on when
                // it walks them once.
                file.InvalidAt.push_back(out.size());
                continue;
            }
            // A pair is taken whole; the test of i + 3 makes sure that both bytes of its second
            // unit are there. A surrogate without its partner falls through to the replacement
            // below.
            if (platform::IsHighSurrogate(unit) && i + 3 < size && platform::IsLowSurrogate(unitAt(i + 2))) {
                out += unit;
                out += unitAt(i + 2);
                i += 2;
                continue;
            }
            if (platform::IsSurrogate(unit)) {
                file.InvalidAt.push_back(out.size());
                out += static_cast<char16_t>(platform::ReplacementCharacter);
                continue;
            }
            out += unit;
        }
        // An odd number of bytes leaves one over that makes no unit.
        if (i < size) {
            file.InvalidAt.push_back(out.size());
            out += static_cast<char16_t>(platform::ReplacementCharacter);
        }
        return;
    }
    size_t i = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        file.Encoding = "UTF-8 with byte-order mark";
        i = 3;
    } else {
        file.Encoding = "UTF-8";
    }
    while (i < size) {
        const unsigned char lead = data[i++];
        if (lead != 0 && lead < 0x80) {
            out += static_cast<char16_t>(lead);
            continue;
        }
        if (lead == 0) {
            file.InvalidAt.push_back(out.size());
            continue;
        }
        bool invalid = false;
        // The lead byte is already taken, so the loop moves on even when it is invalid. The first
        // callback shows the next byte without taking it, or -1 at the end of the data; the second
        // takes it.
        const char32_t code = platform::DecodeUtf8(
            lead, [&] { return i < size ? int(data[i]) : -1; }, [&] { ++i; }, invalid);
        if (invalid) file.InvalidAt.push_back(out.size());
        AppendCode(out, code);
    }
}

std::string Lower(std::string text) {
    // Only ASCII letters change, so the bytes of longer UTF-8 characters stay as they are.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    // For " tab " the first kept character is at 1 and the last at 3, which gives a length of 3.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The separator a header names: a word or the character itself; 0 for none.
char16_t SeparatorOfHeader(const std::u16string& value) {
    // A quote cannot separate: it quotes.
    if (value.size() == 1) return value[0] == u'"' ? 0 : value[0];
    // A value of one unit is handled before this, since trimming would empty one that is itself a
    // space or a tab.
    const std::string word = Lower(Trimmed(platform::Utf16ToUtf8(value)));
    static const std::pair<const char*, char16_t> names[] = {{"tab", u'\t'},  {"comma", u','}, {"semicolon", u';'},
                                                             {"space", u' '}, {"pipe", u'|'},  {"colon", u':'}};
    for (const auto& [name, separator] : names)
        if (word == name) return separator;
    // The word is UTF-8 here, so a single byte is an ASCII character: " ;" gives ';'.
    if (word.size() == 1 && word[0] != '"') return static_cast<char16_t>(word[0]);
    return 0;
}

int32_t ColumnOfHeader(const std::u16string& value) {
    const std::string text = Trimmed(platform::Utf16ToUtf8(value));
    int32_t column = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), column);
    // The whole value must be a number from 1 to 1000: " 3" gives 3, while "0", "1001" and "3a"
    // give 0, which the caller takes as no column. The upper bound keeps a named column within
    // StoredFields.
    if (error != std::errc() || end != text.data() + text.size() || column < 1 || column > 1000) return 0;
    return column;
}

// What the header lines ask for, held until OpenDelimitedText weighs it against the options.
// Columns stays unsplit because the separator is not settled until all header lines are read.
struct Headers {
    char16_t Separator = 0;
    bool Html = false;
    std::u16string Columns;
};

// Takes the lines starting with '#' at the top of the file.
void ReadHeaderLines(DelimitedText& file, Headers& headers) {
    const std::u16string& text = file.Text;
    // Ends at the first line that does not start with '#'; such a line further down is read as a
    // row.
    while (file.Position < text.size() && text[file.Position] == u'#') {
        size_t end = file.Position;
        while (end < text.size() && !IsLineEnd(text[end])) ++end;
        const std::u16string line = text.substr(file.Position + 1, end - file.Position - 1);
        // Kept before Line moves on, so that an unused header is reported under its own line.
        const int32_t lineNumber = file.Line;
        file.Position = end;
        // CR LF is passed as one line end, like a lone CR or LF. A header that ends the file has
        // none, and Line stays.
        if (file.Position < text.size()) {
            file.Position +=
                text[file.Position] == u'\r' && file.Position + 1 < text.size() && text[file.Position + 1] == u'\n' ? 2
                                                                                                                    : 1;
            ++file.Line;
        }
        ++file.HeaderLines;
        const size_t colon = line.find(u':');
        const std::string key = colon == std::u16string::npos
                                    ? std::string()
                                    : Lower(Trimmed(platform::Utf16ToUtf8(line.substr(0, colon))));
        const std::u16string value = colon == std::u16string::npos ? u"" : line.substr(colon + 1);
        bool used = true;
        if (key == "separator") {
            headers.Separator = SeparatorOfHeader(value);
            used = headers.Separator != 0;
        } else if (key == "html") {
            // Any value but "true" means no HTML and still counts as a used header. When the
            // header is repeated, the last one holds.
            headers.Html = Lower(Trimmed(platform::Utf16ToUtf8(value))) == "true";
        } else if (key == "columns") {
            headers.Columns = value;
        } else if (key == "deck column" || key == "tags column" || key == "notetype column" || key == "guid column") {
            const int32_t column = ColumnOfHeader(value);
            // Cuts the seven characters of " column": "deck column" has 11, which leaves "deck"
            // for the note.
            if (column > 0) file.OtherColumns.emplace_back(column, key.substr(0, key.size() - 7));
            used = column > 0;
        } else {
            used = false;
        }
        if (!used) Count(file.UnusedHeaders, file.FirstUnusedHeader, lineNumber);
    }
}

// Of tab, semicolon and comma, the one outside quotes on the most of the
// first lines; tab when none occurs. A quote opens a quoted field only at the
// start of a line or after one of them.
char16_t DetectSeparator(const DelimitedText& file) {
    // The order decides ties: the earlier candidate wins.
    static constexpr char16_t candidates[] = {u'\t', u';', u','};
    auto isCandidate = [](char16_t unit) { return unit == u'\t' || unit == u';' || unit == u','; };
    size_t lines[3] = {0, 0, 0};
    bool seen[3] = {false, false, false};
    bool quoted = false;
    size_t counted = 0;
    const std::u16string& text = file.Text;
    const size_t start = file.Position;
    for (size_t i = start; i < text.size() && counted < DetectionLines; ++i) {
        const char16_t unit = text[i];
        if (quoted) {
            if (unit == u'"') {
                // A doubled quote is a quote within the field, so both are passed and the field
                // stays open.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    ++i;
                } else {
                    quoted = false;
                }
            }
            continue;
        }
        // A quote in the middle of a field, as in 5" pipe, opens nothing; otherwise it would hide
        // the separators after it.
        if (unit == u'"' && (i == start || isCandidate(text[i - 1]) || IsLineEnd(text[i - 1]))) {
            quoted = true;
            continue;
        }
        // Marked once per line however often it occurs, so a sentence with many commas weighs no
        // more than one with a single comma.
        for (int c = 0; c < 3; ++c)
            if (unit == candidates[c]) seen[c] = true;
        if (IsLineEnd(unit)) {
            for (int c = 0; c < 3; ++c) lines[c] += seen[c] ? 1 : 0;
            std::fill(std::begin(seen), std::end(seen), false);
            ++counted;
        }
    }
    // Adds a last line that has no line end. After a line end the marks are already cleared, and
    // this adds nothing.
    for (int c = 0; c < 3; ++c) lines[c] += seen[c] ? 1 : 0;
    // Three lines like "a;b,c" give semicolon and comma 3 each; the strict comparison keeps the
    // semicolon. With no candidate found all are 0, and tab stays.
    int best = 0;
    for (int c = 1; c < 3; ++c)
        if (lines[c] > lines[best]) best = c;
    return candidates[best];
}

bool IsOtherColumn(const DelimitedText& file, int32_t column) {
    return std::any_of(file.OtherColumns.begin(), file.OtherColumns.end(),
                       [column](const auto& other) { return other.first == column; });
}

// The first column past `after` that no header has claimed and that is not `besides`. With a deck
// column 1 and a chosen answer column 2, the question gets 3. A `besides` of 0 excludes nothing,
// as columns count from 1.
int32_t NextFreeColumn(const DelimitedText& file, int32_t after, int32_t besides) {
    int32_t column = after + 1;
    while (IsOtherColumn(file, column) || column == besides) ++column;
    return column;
}

// Position must be on a line end or at the end of the text, where nothing happens; on any other
// unit this would swallow a character.
void TakeLineEnd(DelimitedText& file) {
    const std::u16string& text = file.Text;
    if (file.Position >= text.size()) return;
    const bool pair =
        text[file.Position] == u'\r' && file.Position + 1 < text.size() && text[file.Position + 1] == u'\n';
    file.Position += pair ? 2 : 1;
    ++file.Line;
}

// Reads one record into Fields (FieldCount of them). False when a quoted
// field runs to the end of the file; with `literalQuotes` quotes are text.
bool ReadRecord(DelimitedText& file, bool literalQuotes, size_t& fieldCount, bool& anyQuoted) {
    // Fields is reused from record to record and does not shrink here, so entries from
    // `fieldCount` on may still hold an earlier record's text.
    const std::u16string& text = file.Text;
    const size_t size = text.size();
    const char16_t separator = file.Separator;
    fieldCount = 0;
    anyQuoted = false;
    file.TextBeyondStored = false;
    std::u16string overflow;
    // Adds only what fits within FieldCapacity and drops the rest; a full field takes nothing
    // more, but reading goes on to the field's end.
    auto append = [](std::u16string& field, const std::u16string& from, size_t at, size_t count) {
        field.append(from, at, std::min(count, FieldCapacity - std::min(FieldCapacity, field.size())));
    };
    for (;;) {
        if (file.Fields.size() <= fieldCount && fieldCount < StoredFields) file.Fields.emplace_back();
        // Bound only after emplace_back, which may move the strings. Fields past the stored ones
        // all share `overflow`.
        std::u16string& field = fieldCount < StoredFields ? file.Fields[fieldCount] : overflow;
        ++fieldCount;
        // Looks at what the previous field left in `overflow`, so it has to come before the clear
        // below.
        if (fieldCount > StoredFields && !IsBlankText(overflow)) file.TextBeyondStored = true;
        field.clear();
        size_t i = file.Position;
        if (!literalQuotes && i < size && text[i] == u'"') {
            anyQuoted = true;
            ++i;
            for (;;) {
                size_t run = i;
                while (run < size && text[run] != u'"' && !IsLineEnd(text[run])) ++run;
                append(field, text, i, run - i);
                // Position and Line may by now have moved past line breaks inside the quotes, so
                // the caller must set both back before reading again.
                if (run >= size) return false;
                if (text[run] == u'"') {
                    // With a comma as separator, "a ""b""",c gives the fields a "b" and c.
                    if (run + 1 < size && text[run + 1] == u'"') {
                        append(field, u"\"", 0, 1);
                        i = run + 2;
                        continue;
                    }
                    i = run + 1;
                    break;
                }
                // A line break inside the field is one CR LF in the item.
                append(field, u"\r\n", 0, 2);
                file.Position = run;
                TakeLineEnd(file);
                // TakeLineEnd has moved Position past the break, possibly by two units, so reading
                // resumes from there.
                i = file.Position;
            }
        }
        // Unquoted text, or what follows a closing quote before the separator.
        size_t run = i;
        while (run < size && text[run] != separator && !IsLineEnd(text[run])) ++run;
        // Text after a closing quote joins the field: "ab"c gives abc.
        append(field, text, i, run - i);
        file.Position = run;
        if (run < size && text[run] == separator) {
            // A separator at the very end still opens one more, empty field: with a comma, "a,"
            // has two fields.
            ++file.Position;
            continue;
        }
        // The last field has no further turn of the loop to look at it, so it is checked here.
        if (fieldCount > StoredFields && !IsBlankText(overflow)) file.TextBeyondStored = true;
        TakeLineEnd(file);
        return true;
    }
}

// Setting bit 0x20 folds the ASCII case of the letters. Spaces and one slash may follow the name,
// but a tag with an attribute does not match. `end` is set only on success.
bool MatchesBreak(const std::u16string& text, size_t at, size_t& end) {
    if (at + 3 >= text.size() || (text[at + 1] | 0x20) != u'b' || (text[at + 2] | 0x20) != u'r') return false;
    size_t i = at + 3;
    while (i < text.size() && text[i] == u' ') ++i;
    if (i < text.size() && text[i] == u'/') ++i;
    while (i < text.size() && text[i] == u' ') ++i;
    if (i >= text.size() || text[i] != u'>') return false;
    end = i + 1;
    return true;
}

// The character a reference at `at` ("&amp;", "&#233;", "&#xE9;") stands for;
// false when it is none.
bool MatchesReference(const std::u16string& text, size_t at, size_t& end, char32_t& code) {
    const size_t semicolon = text.find(u';', at + 1);
    // "&;" is no reference, and the semicolon must be at most 10 units on, which leaves room for
    // the longest code without leading zeros: in "&#x10FFFF;" it is 9 on. A plain '&' in a
    // sentence is thus kept as text.
    if (semicolon == std::u16string::npos || semicolon - at > 10 || semicolon == at + 1) return false;
    const std::string name = platform::Utf16ToUtf8(text.substr(at + 1, semicolon - at - 1));
    static const std::pair<const char*, char32_t> named[] = {{"amp", u'&'},  {"lt", u'<'},    {"gt", u'>'},
                                                             {"quot", u'"'}, {"apos", u'\''}, {"nbsp", 0xA0}};
    code = 0;
    for (const auto& [entity, character] : named)
        if (name == entity) code = character;
    if (code == 0 && name[0] == '#' && name.size() > 1) {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const char* first = name.data() + (hex ? 2 : 1);
        const char* last = name.data() + name.size();
        uint32_t value = 0;
        const auto [stop, error] = std::from_chars(first, last, value, hex ? 16 : 10);
        // The digits must fill the reference, and zero, surrogates and values past 0x10FFFF are
        // turned down. `code` then stays 0 and the caller keeps the reference as typed, as with
        // "&#0;".
        if (error == std::errc() && stop == last && first != last && value > 0 && value <= 0x10FFFF &&
            !platform::IsSurrogate(value))
            code = value;
    }
    end = semicolon + 1;
    return code != 0;
}

// The plain text of an HTML field: "<br>" (any case, "<br/>", "<br />") is a
// line break and references are decoded in one pass; other tags stay.
void HtmlToText(const std::u16string& field, std::u16string& out) {
    // Decoded characters are not looked at again: "&amp;lt;" becomes "&lt;" and not "<".
    out.clear();
    for (size_t i = 0; i < field.size();) {
        size_t end = 0;
        char32_t code = 0;
        if (field[i] == u'<' && MatchesBreak(field, i, end)) {
            out += u"\r\n";
            i = end;
        } else if (field[i] == u'&' && MatchesReference(field, i, end, code)) {
            AppendCode(out, code);
            i = end;
        } else {
            out += field[i++];
        }
    }
}

void TakeText(DelimitedText& file, const std::u16string& field, bool convertHtml, std::u16string& out) {
    if (convertHtml) {
        HtmlToText(field, out);
    } else {
        out = field;
    }
    // The length is measured after conversion, so markup that shrinks does not count against the
    // text: "&amp;" takes one unit.
    if (out.size() > static_cast<size_t>(MaxTextLength)) {
        out.resize(MaxTextLength);
        // A character is never cut in half.
        if (platform::IsHighSurrogate(out.back())) out.pop_back();
        // Counts texts, not rows: a row with both sides too long adds two.
        ++file.CutTexts;
    }
}

}  // namespace

std::string SeparatorName(char16_t separator) {
    switch (separator) {
    case u'\t': return "Tab";
    case u',': return "Comma";
    case u';': return "Semicolon";
    case u' ': return "Space";
    case u'|': return "Pipe";
    case u':': return "Colon";
    default: return "'" + platform::Utf16ToUtf8(std::u16string(1, separator)) + "'";
    }
}

void OpenDelimitedText(const std::string& bytes, const DelimitedTextOptions& options, DelimitedText& file) {
    // Drops everything left from an earlier file, so counters, Position and column choices start
    // anew.
    file = DelimitedText{};
    DecodeBytes(bytes, file);
    Headers headers;
    ReadHeaderLines(file, headers);
    // The caller's choice goes before the header's, and only without either is the text examined.
    // Detection begins at Position, past the header lines, so their punctuation has no say.
    if (options.Separator != 0) {
        file.Separator = options.Separator;
        file.SeparatorSource = "chosen";
    } else if (headers.Separator != 0) {
        file.Separator = headers.Separator;
        file.SeparatorSource = "from the file's header";
    } else {
        file.Separator = DetectSeparator(file);
        file.SeparatorSource = "detected";
    }
    file.Html = options.Html || headers.Html;
    if (!headers.Columns.empty()) {
        size_t start = 0;
        for (;;) {
            const size_t end = headers.Columns.find(file.Separator, start);
            // For the last name `end` is npos, and substr then stops at the end of the text.
            file.ColumnNames.push_back(headers.Columns.substr(start, end - start));
            if (end == std::u16string::npos) break;
            start = end + 1;
        }
        // A column named "tags" holds the tags, as the header's programs have it.
        for (size_t i = 0; i < file.ColumnNames.size(); ++i) {
            // Columns count from 1, places in ColumnNames from 0. A column already claimed by a
            // header line is not listed a second time.
            const auto column = static_cast<int32_t>(i + 1);
            if (Lower(Trimmed(platform::Utf16ToUtf8(file.ColumnNames[i]))) == "tags" && !IsOtherColumn(file, column))
                file.OtherColumns.emplace_back(column, "tags");
        }
    }
    // Puts them in column order, the order in which DelimitedTextNotes names them.
    std::sort(file.OtherColumns.begin(), file.OtherColumns.end());
    // Needs OtherColumns complete, since claimed columns are stepped over. With no choice made and
    // tags in column 1, the question is column 2 and the answer column 3. The question is settled
    // first because the answer is looked for after it.
    file.QuestionColumn =
        options.QuestionColumn > 0 ? options.QuestionColumn : NextFreeColumn(file, 0, options.AnswerColumn);
    file.AnswerColumn = options.AnswerColumn > 0 ? options.AnswerColumn
                                                 : NextFreeColumn(file, file.QuestionColumn, file.QuestionColumn);
}

bool ReadDelimitedRow(DelimitedText& file, bool keepHtml) {
    // OpenDelimitedText must have set both columns to 1 or more; a column of 0 would wrap to a
    // huge index.
    const auto questionIndex = static_cast<size_t>(file.QuestionColumn - 1);
    const auto answerIndex = static_cast<size_t>(file.AnswerColumn - 1);
    while (file.Position < file.Text.size()) {
        const size_t start = file.Position;
        // A record with line breaks in quotes moves Line on by several, so the line it starts on
        // is kept for the counters.
        file.RowLine = file.Line;
        size_t fieldCount = 0;
        bool anyQuoted = false;
        if (!ReadRecord(file, false, fieldCount, anyQuoted)) {
            // The quote is never closed: it is taken as a character, so that
            // it does not swallow the rest of the file.
            Count(file.UnclosedQuotes, file.FirstUnclosedQuote, file.RowLine);
            file.Position = start;
            file.Line = file.RowLine;
            // With quotes read as text, the record ends at its line end and cannot fail, so the
            // result is not looked at.
            ReadRecord(file, true, fieldCount, anyQuoted);
        }
        bool damaged = false;
        // InvalidAt is in ascending order, so NextInvalid only moves forward. Several bad places
        // in one record count as one damaged line, and this happens before blank or short records
        // are passed over.
        while (file.NextInvalid < file.InvalidAt.size() && file.InvalidAt[file.NextInvalid] < file.Position) {
            damaged = true;
            ++file.NextInvalid;
        }
        if (damaged) Count(file.DamagedLines, file.FirstDamagedLine, file.RowLine);
        // Only these entries of Fields belong to this record.
        const size_t stored = std::min(fieldCount, StoredFields);
        const auto fieldsEnd = file.Fields.begin() + static_cast<std::ptrdiff_t>(stored);
        // A quoted field, even an empty one, keeps a record from being blank; a line of nothing
        // but separators and spaces is blank.
        const bool blank = !anyQuoted && !file.TextBeyondStored &&
                           std::all_of(file.Fields.begin(), fieldsEnd,
                                       [](const std::u16string& field) { return IsBlankText(field); });
        if (blank) continue;
        file.WidestRow = std::max(file.WidestRow, static_cast<int32_t>(std::min<size_t>(fieldCount, INT32_MAX)));
        // With the question in column 1 and the answer in column 2 the larger index is 1, so a
        // record with one field is short and one with two is not.
        if (fieldCount <= std::max(questionIndex, answerIndex)) {
            Count(file.ShortRows, file.FirstShortRow, file.RowLine);
            continue;
        }
        bool extra = file.TextBeyondStored;
        for (size_t i = 0; i < stored && !extra; ++i) {
            // Columns claimed by a header have a note of their own, so their text does not count
            // as extra.
            if (i == questionIndex || i == answerIndex || IsOtherColumn(file, static_cast<int32_t>(i + 1))) continue;
            extra = !IsBlankText(file.Fields[i]);
        }
        if (extra) Count(file.ExtraColumnRows, file.FirstExtraColumnRow, file.RowLine);
        const bool convertHtml = file.Html && !keepHtml;
        TakeText(file, file.Fields[questionIndex], convertHtml, file.Question);
        TakeText(file, file.Fields[answerIndex], convertHtml, file.Answer);
        return true;
    }
    return false;
}

std::vector<std::string> DelimitedTextNotes(const DelimitedText& file) {
    std::vector<std::string> notes;
    const std::string columns = "the question (column " + std::to_string(file.QuestionColumn) +
                                ") and the answer (column " + std::to_string(file.AnswerColumn) + ")";
    if (!file.OtherColumns.empty()) {
        std::string text;
        // Three columns read "the deck column (1), the tags column (4) and the guid column (5)".
        for (size_t i = 0; i < file.OtherColumns.size(); ++i) {
            if (i > 0) text += i + 1 == file.OtherColumns.size() ? " and " : ", ";
            text +=
                "the " + file.OtherColumns[i].second + " column (" + std::to_string(file.OtherColumns[i].first) + ")";
        }
        // The text starts with "the", so this turns its 't' into 'T'.
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
        notes.push_back(text + " named by the file's header were not imported.");
    }
    if (file.ExtraColumnRows > 0)
        notes.push_back(std::to_string(file.ExtraColumnRows) + " row(s) have text in columns beyond " + columns +
                        "; that text was not imported. The first is line " + std::to_string(file.FirstExtraColumnRow) +
                        ".");
    if (file.UnusedHeaders > 0)
        notes.push_back(std::to_string(file.UnusedHeaders) +
                        " header line(s) starting with '#' were not used; the first is line " +
                        std::to_string(file.FirstUnusedHeader) + ".");
    if (file.UnclosedQuotes > 0)
        notes.push_back(std::to_string(file.UnclosedQuotes) +
                        " row(s) open a quoted field that is never closed; the quote was read as a character and "
                        "the row ended at its line. The first is line " +
                        std::to_string(file.FirstUnclosedQuote) + ".");
    // Short rows and damaged lines get no note here; their counts stay in `file`.
    if (file.CutTexts > 0)
        notes.push_back(std::to_string(file.CutTexts) + " text(s) were longer than " + std::to_string(MaxTextLength) +
                        " characters and were cut there.");
    return notes;
}

}  // namespace remnexa
