// The screen seam as remnexa-cli installs it.
#include "cli/cli_screen.h"

#include <cstdio>

#include "platform/file.h"
#include "platform/screen_seam.h"
#include "store/database.h"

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

// The core's failures of a store or a rebuild carry no detail: the reason
// is the last file error, which the failing call has just set.
bool NamesNoReason(const std::string& text) {
    return text.starts_with("Error while storing the item!") || text.starts_with("Error while rebuilding database!");
}

void CliShowMessage(MessageOwner, const std::string& text, MessageIcon icon) {
    if (icon == MessageIcon::Error) ErrorWasShown = true;
    PrintMessage(text);
    if (icon == MessageIcon::Error && NamesNoReason(text)) PrintFailureReason(DatabasePath + ".rdb");
}

// The detail (the reason of a failure) gets a line of its own, so that it
// reads as the message after the text.
void CliShowDetailedMessage(MessageOwner owner, const std::string& text, const std::string& detail, MessageIcon icon) {
    CliShowMessage(owner, text, icon);
    PrintMessage(detail);
}

bool CliAskYesNo(MessageOwner, const std::string& text) {
    if (AnswerYes) return true;
    LastDeclined = WithLineFeeds(text);
    return false;
}

}  // namespace

ScreenSeam CliScreen(bool answerYes) {
    AnswerYes = answerYes;
    ErrorWasShown = false;
    LastDeclined.clear();
    ScreenSeam table;
    table.ShowMessage = CliShowMessage;
    table.ShowDetailedMessage = CliShowDetailedMessage;
    table.AskYesNo = CliAskYesNo;
    return table;
}

void InstallCliScreen(bool answerYes) { InstallScreen(CliScreen(answerYes)); }

bool ErrorShown() { return ErrorWasShown; }

const std::string& DeclinedQuestion() { return LastDeclined; }

void PrintMessage(const std::string& text) {
    std::string out = WithLineFeeds(text);
    std::fprintf(stderr, "remnexa-cli: %s\n", out.c_str());
}

void PrintFailureReason(const std::string& path) {
    if (platform::LastError() != platform::ErrorNone) PrintMessage(path + ": " + platform::LastErrorText());
}

}  // namespace remnexa::cli
