// The screen seam with the shell's widgets behind every entry.
#pragma once

#include <string>

#include "platform/screen_seam.h"

class QString;

namespace remnexa::shell {

void InstallShellScreen();

// The message boxes: caption "Remnexa CE", the icon given, owned by the
// main window or by none. Questions are Yes/No boxes without an icon.
void ShowMessageBox(MessageOwner owner, const std::string& text, MessageIcon icon);
// A message with the reason of a failure as its detail text.
void ShowDetailedMessageBox(MessageOwner owner, const std::string& text, const std::string& detail,
                            MessageIcon icon);
bool AskYesNoBox(MessageOwner owner, const std::string& text);

// Whether Yes may be a question's default button: only for questions that
// destroy or rewrite no data ("Final drill?", new material). Every other
// question defaults to No.
bool YesIsSafe(const std::string& question);

// Ends the string prompt with the field's text: more than 255 characters
// show "String is too long!"; at most 255 go into `text`. Returns the
// number of characters taken (0 for an empty field).
int FinishPrompt(const QString& field, std::u16string& text);

}  // namespace remnexa::shell
