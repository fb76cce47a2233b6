/*
 * Turns each font record into a one-rule style sheet and keeps the two results in globals, which
 * stay as they are until BuildFontStyles runs again.
 */
#include "exchange/font_style.h"

namespace remnexa {

std::u16string QuestionStyle;
std::u16string AnswerStyle;

namespace {

std::u16string Ascii(std::string_view text) {
    // Widens each char to one unit, which is right for ASCII only, such as the digits of a size.
    return std::u16string(text.begin(), text.end());
}

}  // namespace

std::u16string FontStyleText(const FontRecord& font) {
    // A record read from a damaged file may lack its terminator.
    std::u16string_view face(font.Face, FaceNameSize);
    // Without a zero, find gives npos and substr keeps all FaceNameSize units.
    face = face.substr(0, face.find(u'\0'));

    std::u16string text = u"BODY { font-family: ";
    text += face;
    text += u"; font-size: ";
    text += Ascii(std::to_string(font.Size));
    text += u"; font-weight: ";
    text += font.Weight != 0 ? u"bold" : u"normal";
    text += u"}";
    return text;
}

void BuildFontStyles() {
    QuestionStyle = FontStyleText(QuestionFont);
    AnswerStyle = FontStyleText(AnswerFont);
}

}  // namespace remnexa
