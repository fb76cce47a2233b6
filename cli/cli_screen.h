// The screen seam as remnexa-cli installs it.
//
// Messages go to stderr, one per line, with the program's own text (CR LF
// and CR become line feeds). Yes/No questions are answered Yes only when the
// command was given --yes; otherwise No, and the question is remembered so the
// command can tell the user what it declined. Screen updates, the busy box and
// dialogs do nothing (dialogs are cancelled).
#pragma once

#include <string>

namespace remnexa::cli {

void InstallCliScreen(bool answerYes);

// True when a message with the error icon was shown since the install.
bool ErrorShown();
// The last question answered No, or empty.
const std::string& DeclinedQuestion();

// Writes a message of the command itself to stderr in the same form.
void PrintMessage(const std::string& text);

}  // namespace remnexa::cli
