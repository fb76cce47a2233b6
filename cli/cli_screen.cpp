// The screen seam as remnexa-cli installs it.
#include "cli/cli_screen.h"

#include <cstdio>

#include "platform/screen_seam.h"

namespace remnexa::cli {

namespace {

bool AnswerYes = false;
bool ErrorWasShown = false;
std::string LastDeclined;

std::string WithLineFeeds(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void CliShowMessage(MessageOwner, const std::string& text, MessageIcon icon) {
    if (icon == MessageIcon::Error) ErrorWasShown = true;
    PrintMessage(text);
}

bool CliAskYesNo(MessageOwner, const std::string& text) {
    if (AnswerYes) return true;
    LastDeclined = WithLineFeeds(text);
    return false;
}

}  // namespace

void InstallCliScreen(bool answerYes) {
    AnswerYes = answerYes;
    ErrorWasShown = false;
    LastDeclined.clear();
    ScreenSeam table;
    table.ShowMessage = CliShowMessage;
    table.AskYesNo = CliAskYesNo;
    InstallScreen(table);
}

bool ErrorShown() { return ErrorWasShown; }

const std::string& DeclinedQuestion() { return LastDeclined; }

void PrintMessage(const std::string& text) {
    std::string out = WithLineFeeds(text);
    std::fprintf(stderr, "%s\n", out.c_str());
}

}  // namespace remnexa::cli
