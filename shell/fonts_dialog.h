// The fonts of the panes: the "Question & Answer Fonts" dialog (dialog 140),
// the "Fonts..." command and ApplyFonts.
//
// For the shell: the command 40067 calls FontsCommand(mainWindow); the
// screen's FontsChanged notification calls ApplyFonts(questionEdit,
// answerEdit), and RefreshDisplay hands QuestionStyle / AnswerStyle
// (exchange/font_style.h) to the HTML views before each text.
#pragma once

#include <QStringList>

class QPlainTextEdit;
class QWidget;

namespace remnexa::shell {

// Runs the dialog modally over `owner` on working copies of QuestionFont and
// AnswerFont, with `faces` (the display's font families when not given) in a
// sorted list. Returns 1 when the user accepted with "OK" (both records then
// hold the working copies), 0 for "Cancel" or close (records unchanged).
//
// A record's face selects the first list entry that begins with it, letter
// case ignored, searching from the third entry to the last, then from the
// first; a face that matches nothing selects the font the system draws in its
// place, when the list holds it, and a line under the controls says so;
// otherwise the selection stays as it was. The list holds each family once
// (without its foundry) and is wide enough for the longest name. The shown
// values are taken into a copy only while an entry is selected: the entry's
// text as face, the size field's number as size (0 for an empty field; the
// arrows keep 6 to 120, a typed number is taken as it is) and 700 or 0 from
// "Bold". "Bold" is ticked for a weight of exactly 700.
int FontsDialog(QWidget* owner, const QStringList& faces);
int FontsDialog(QWidget* owner);

// Runs the dialog; when accepted, notifies FontsChanged (with PanesChanged
// when HTML is on, for the views' styles) and marks the settings changed.
void FontsCommand(QWidget* owner);

// Gives each edit pane the font of its record (the size as a pixel height,
// the record's weight; a size of 0 or less keeps the default height), and
// rebuilds QuestionStyle and AnswerStyle. Either pane may be null.
void ApplyFonts(QPlainTextEdit* questionEdit, QPlainTextEdit* answerEdit);

}  // namespace remnexa::shell
