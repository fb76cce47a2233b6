/*
 * Checks the style sheet text made from a font record: face, size and weight are each placed into
 * one fixed BODY rule. The first two tests call FontStyleText on records built in place and
 * compare whole strings. The last goes through BuildFontStyles, which reads the global
 * QuestionFont and AnswerFont and leaves its results in QuestionStyle and AnswerStyle.
 */
#include "exchange/font_style.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "tests/support/font_record.h"

namespace remnexa {
namespace {

using testing::Font;

struct StyleCase {
    FontRecord font;
    std::u16string expected;
};

TEST(FontStyleText, ReadsFaceSizeAndBoldness) {
    // The first case pins the default record. Sizes pass through unchanged, even 0 and -5, and an
    // empty face still leaves its place in the rule.
    const StyleCase cases[] = {
        {FontRecord{}, u"BODY { font-family: Tahoma; font-size: 13; font-weight: bold}"},
        {Font(u"DejaVu Sans", 20, 0), u"BODY { font-family: DejaVu Sans; font-size: 20; font-weight: normal}"},
        // Any weight but 0 reads as bold, even one the dialog shows unticked.
        {Font(u"Arial", 9, 400), u"BODY { font-family: Arial; font-size: 9; font-weight: bold}"},
        {Font(u"Arial", 0, -1), u"BODY { font-family: Arial; font-size: 0; font-weight: bold}"},
        {Font(u"", 120, 700), u"BODY { font-family: ; font-size: 120; font-weight: bold}"},
        {Font(u"X", -5, 0), u"BODY { font-family: X; font-size: -5; font-weight: normal}"},
    };
    for (const StyleCase& c : cases) {
        EXPECT_EQ(FontStyleText(c.font), c.expected);
    }
}

TEST(FontStyleText, FaceWithoutTerminatorStopsAtTheRecordsEnd) {
    FontRecord font = Font(u"", 13, 700);
    // Overwrites the terminator as well, so only the array's length can end the name.
    std::fill(std::begin(font.Face), std::end(font.Face), u'W');
    EXPECT_EQ(FontStyleText(font), u"BODY { font-family: " + std::u16string(FaceNameSize, u'W') +
                                       u"; font-size: 13; font-weight: bold}");
}

TEST(BuildFontStyles, TakesEachPaneFromItsOwnRecord) {
    const FontRecord savedQuestion = QuestionFont, savedAnswer = AnswerFont;
    QuestionFont = Font(u"Serif", 15, 700);
    AnswerFont = Font(u"Mono", 11, 0);
    BuildFontStyles();
    // EXPECT, not ASSERT: a mismatch must still reach the lines that put the global records back.
    EXPECT_EQ(QuestionStyle, u"BODY { font-family: Serif; font-size: 15; font-weight: bold}");
    EXPECT_EQ(AnswerStyle, u"BODY { font-family: Mono; font-size: 11; font-weight: normal}");
    QuestionFont = savedQuestion;
    AnswerFont = savedAnswer;
}

}  // namespace
}  // namespace remnexa
