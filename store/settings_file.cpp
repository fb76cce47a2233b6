// The settings file: five "key value..." lines in UTF-8 text with CR LF line
// ends. Reading is lenient (any leading part of a key selects it, fields that
// do not read keep their values); writing replaces the whole file.
#include "store/settings_file.h"

#include <string_view>

#include "platform/file.h"
#include "platform/utf.h"

namespace remnexa {

FontRecord QuestionFont;
FontRecord AnswerFont;
uint8_t UTF8 = 1;
uint8_t HTML = 0;
uint8_t Ratio = 0;
bool SettingsDirty = false;
std::string SettingsFileName;

namespace {

// A settings file is a few hundred bytes; anything past this is not read.
constexpr uint64_t SettingsReadLimit = 4u << 20;
// Lines are taken in pieces of at most this many units, as a 10000-unit line
// buffer would take them.
constexpr size_t LinePieceLength = 9999;

constexpr std::u16string_view Keys[] = {u"QuestionFont", u"AnswerFont", u"UTF8", u"HTML", u"Ratio"};
enum KeyIndex { KeyQuestionFont, KeyAnswerFont, KeyUTF8, KeyHTML, KeyRatio, KeyNone };

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

void SetDefaultFont(FontRecord& font) {
    font = FontRecord{};
}

// Reads a decimal integer (leading white space, optional sign, digits) from
// `text` at `pos`, as the C library's %d would. The value is taken modulo 2^32,
// so its low bits are those of the number written. False when no digit is there.
bool ReadInteger(std::u16string_view text, size_t& pos, uint32_t& value) {
    size_t p = pos;
    while (p < text.size() && IsSpace(text[p])) ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == u'+' || text[p] == u'-')) {
        negative = text[p] == u'-';
        ++p;
    }
    if (p >= text.size() || text[p] < u'0' || text[p] > u'9') return false;
    uint32_t result = 0;
    while (p < text.size() && text[p] >= u'0' && text[p] <= u'9') {
        result = result * 10u + static_cast<uint32_t>(text[p] - u'0');
        ++p;
    }
    value = negative ? 0u - result : result;
    pos = p;
    return true;
}

// Face name, size and weight; each field that does not read ends the line and
// keeps its value, as do all fields after it.
void ReadFontLine(std::u16string_view rest, FontRecord& font) {
    size_t p = 0;
    while (p < rest.size() && IsSpace(rest[p])) ++p;
    const size_t start = p;
    while (p < rest.size() && !IsSpace(rest[p])) ++p;
    if (p == start) return;
    // A longer name keeps its first characters; a surrogate pair is not split.
    size_t length = p - start;
    if (length > static_cast<size_t>(FaceNameSize - 1)) {
        length = FaceNameSize - 1;
        const char16_t last = rest[start + length - 1];
        if (platform::IsHighSurrogate(last)) --length;
    }
    for (size_t i = 0; i < length; ++i) {
        const char16_t c = rest[start + i];
        font.Face[i] = c == u'_' ? u' ' : c;
    }
    font.Face[length] = 0;

    uint32_t value = 0;
    if (!ReadInteger(rest, p, value)) return;
    font.Size = static_cast<int32_t>(value);
    if (!ReadInteger(rest, p, value)) return;
    font.Weight = static_cast<int32_t>(value);
}

KeyIndex MatchKey(std::u16string_view word) {
    for (int k = 0; k < KeyNone; ++k) {
        if (word.size() <= Keys[k].size() && Keys[k].substr(0, word.size()) == word) {
            return static_cast<KeyIndex>(k);
        }
    }
    return KeyNone;
}

void ReadSettingsLine(std::u16string_view line) {
    // The line is a C string: a zero unit ends it.
    const size_t zero = line.find(u'\0');
    if (zero != std::u16string_view::npos) line = line.substr(0, zero);
    const size_t blank = line.find(u' ');
    if (blank == std::u16string_view::npos) return;
    const KeyIndex key = MatchKey(line.substr(0, blank));
    const std::u16string_view rest = line.substr(blank);
    uint32_t value = 0;
    size_t p = 0;
    switch (key) {
    case KeyQuestionFont: ReadFontLine(rest, QuestionFont); break;
    case KeyAnswerFont: ReadFontLine(rest, AnswerFont); break;
    // A value that is not a number leaves the setting as it was.
    case KeyUTF8: if (ReadInteger(rest, p, value)) UTF8 = static_cast<uint8_t>(value); break;
    case KeyHTML: if (ReadInteger(rest, p, value)) HTML = static_cast<uint8_t>(value); break;
    case KeyRatio:
        // The screen layout knows only 0 to 5; any other value keeps the setting.
        if (ReadInteger(rest, p, value) && static_cast<uint8_t>(value) <= 5) {
            Ratio = static_cast<uint8_t>(value);
        }
        break;
    case KeyNone: break;
    }
}

void AppendFontLine(std::string& out, const char* key, const FontRecord& font) {
    std::u16string face;
    for (int i = 0; i < FaceNameSize && font.Face[i] != 0; ++i) {
        face.push_back(font.Face[i] == u' ' ? u'_' : font.Face[i]);
    }
    out += key;
    out += ' ';
    out += platform::Utf16ToUtf8(face);
    out += ' ' + std::to_string(font.Size) + ' ' + std::to_string(font.Weight) + "\r\n";
}

}  // namespace

void ReadSettingsFile(const std::string& basePath) {
    SetDefaultFont(QuestionFont);
    SetDefaultFont(AnswerFont);
    SettingsFileName = basePath + ".cfg";
    std::string bytes;
    if (!platform::ReadWholeFile(SettingsFileName, bytes, SettingsReadLimit)) {
        SettingsDirty = true;
        return;
    }
    std::string_view raw = bytes;
    if (raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);
    std::u16string text = platform::Utf8ToUtf16(raw);

    // Text mode: CR LF reads as LF.
    size_t kept = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        text[kept++] = text[i];
    }
    text.resize(kept);

    const std::u16string_view all = text;
    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = pos;
        while (end < all.size() && end - pos < LinePieceLength) {
            if (all[end++] == u'\n') break;
        }
        ReadSettingsLine(all.substr(pos, end - pos));
        pos = end;
    }
    SettingsDirty = false;
}

void WriteSettingsFile() {
    if (!SettingsDirty || SettingsFileName.empty()) return;
    std::string out;
    AppendFontLine(out, "QuestionFont", QuestionFont);
    AppendFontLine(out, "AnswerFont", AnswerFont);
    out += "UTF8 " + std::to_string(UTF8) + "\r\n";
    out += "HTML " + std::to_string(HTML) + "\r\n";
    out += "Ratio " + std::to_string(Ratio) + "\r\n";
    // A file that cannot be written stays as it was, and the settings stay dirty.
    if (platform::ReplaceFileAtomically(SettingsFileName, out)) SettingsDirty = false;
}

void ResetSettingsToStart() {
    SetDefaultFont(QuestionFont);
    SetDefaultFont(AnswerFont);
    UTF8 = 1;
    HTML = 0;
    Ratio = 0;
    SettingsDirty = false;
    SettingsFileName.clear();
}

}  // namespace remnexa
