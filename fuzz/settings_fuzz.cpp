// The settings file: read as at every open; what is written from the values
// read must read back to the same values, and the fonts' style texts must
// stay within the views' style buffer.
//
// Input: the settings file.
#include <string_view>

#include "exchange/font_style.h"
#include "fuzz/fuzz_support.h"
#include "store/settings_file.h"

using namespace remnexa;

namespace {

// Faces compare up to their terminator: what lies behind it is never read.
bool SameFont(const FontRecord& a, const FontRecord& b) {
    return std::u16string_view(a.Face) == std::u16string_view(b.Face) && a.Size == b.Size &&
           a.Weight == b.Weight;
}

void CheckFace(const FontRecord& font) {
    bool terminated = false;
    for (char16_t c : font.Face) terminated = terminated || c == u'\0';
    fuzz::Check(terminated, "a face name without its terminator");
    fuzz::Check(FontStyleText(font).size() < 255, "a style text beyond the view's buffer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = fuzz::FuzzPath("deck");
    fuzz::ResetDatabase();
    fuzz::WriteInput(base + ".cfg", data, size);
    ReadSettingsFile(base);
    fuzz::Check(!SettingsDirty, "a readable settings file left the settings dirty");
    fuzz::Check(Ratio <= 5, "a ratio the layout does not know");
    CheckFace(QuestionFont);
    CheckFace(AnswerFont);
    BuildFontStyles();

    const FontRecord question = QuestionFont, answer = AnswerFont;
    const uint8_t utf8 = UTF8, html = HTML, ratio = Ratio;
    SettingsDirty = true;
    WriteSettingsFile();
    fuzz::Check(!SettingsDirty, "the settings file could not be written");
    ResetSettingsToStart();
    ReadSettingsFile(base);
    fuzz::Check(SameFont(question, QuestionFont) && SameFont(answer, AnswerFont) && utf8 == UTF8 &&
                    html == HTML && ratio == Ratio,
                "the settings written read back differently");
    fuzz::ResetDatabase();
    return 0;
}
