// The screen seam as remnexa-cli installs it.
//
// Messages go to stderr, each beginning with "remnexa-cli: ", with the
// program's own text (CR LF and CR become line feeds); the detail of a
// message (the reason of a failure) follows as a message of its own. Yes/No
// questions are answered Yes only when the command was given --yes;
// otherwise No, and the question is remembered so the command can tell the
// user what it declined. Change notifications, the busy
// box and dialogs do nothing (dialogs are cancelled).
#pragma once

#include <string>

#include "platform/screen_seam.h"

namespace remnexa::cli {

// The table (the answers and the error flag start afresh), for a command
// that answers one more entry itself before it installs it.
ScreenSeam CliScreen(bool answerYes);
void InstallCliScreen(bool answerYes);

// True when a message with the error icon was shown since the install.
bool ErrorShown();
// The last question answered No, or empty.
const std::string& DeclinedQuestion();

// Writes a message of the command itself to stderr in the same form.
void PrintMessage(const std::string& text);
// The reason of the last failed file operation, "PATH: <the system's text>",
// as a message; nothing when platform::LastError() is ErrorNone (the caller
// clears it before the operation, so that no older error is named).
void PrintFailureReason(const std::string& path);

}  // namespace remnexa::cli
