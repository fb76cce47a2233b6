// The screen seam: forwards each call to the installed table; an empty entry
// does nothing and a question left unanswered counts as No / Cancel.
#include "platform/screen_seam.h"

namespace remnexa {

uint16_t QuestionCounter = 0;
uint16_t AnswerCounter = 0;

namespace {
// The installed table: reached only through the helpers below.
ScreenSeam Screen;
bool BusyBoxIsShown = false;
}

ScreenSeam InstallScreen(const ScreenSeam& table) {
    ScreenSeam previous = Screen;
    Screen = table;
    return previous;
}

void NotifyChanged(ChangeMask changes) {
    if (changes != 0 && Screen.Changed) Screen.Changed(changes);
}

void RunAfterPaint(void (*work)()) {
    if (Screen.AfterPaint)
        Screen.AfterPaint(work);
    else
        work();
}

void ShowMessage(MessageOwner owner, const std::string& text, MessageIcon icon) {
    if (Screen.ShowMessage) Screen.ShowMessage(owner, text, icon);
}

void ShowMessage(MessageOwner owner, const std::string& text, const std::string& detail, MessageIcon icon) {
    if (detail.empty()) {
        ShowMessage(owner, text, icon);
    } else if (Screen.ShowDetailedMessage) {
        Screen.ShowDetailedMessage(owner, text, detail, icon);
    } else {
        ShowMessage(owner, text + "\r\n" + detail, icon);
    }
}

bool AskYesNo(MessageOwner owner, const std::string& text) {
    return Screen.AskYesNo ? Screen.AskYesNo(owner, text) : false;
}

bool ChooseFile(const FileDialogRequest& request, std::string& path) {
    return Screen.ChooseFile ? Screen.ChooseFile(request, path) : false;
}

int PromptString(const std::string& caption, std::u16string& text) {
    return Screen.PromptString ? Screen.PromptString(caption, text) : 0;
}

long RunGoToDialog(unsigned initial) {
    return Screen.GoToDialog ? Screen.GoToDialog(initial) : -1;
}

void RunExportRangeDialog(uint16_t itemCount, uint16_t& from, uint16_t& to) {
    if (Screen.ExportRangeDialog) Screen.ExportRangeDialog(itemCount, from, to);
}

// A second show while the box is up only resets the counters: there is one box.
void ShowBusyBox() {
    QuestionCounter = 0;
    AnswerCounter = 0;
    if (BusyBoxIsShown) return;
    BusyBoxIsShown = true;
    if (Screen.ShowBusyBox) Screen.ShowBusyBox();
}

void HideBusyBox() {
    if (!BusyBoxIsShown) return;
    BusyBoxIsShown = false;
    if (Screen.HideBusyBox) Screen.HideBusyBox();
}

bool BusyBoxShown() { return BusyBoxIsShown; }

// The status line exists only while the box is shown.
void SetBusyStatus(const std::string& text) {
    if (BusyBoxIsShown && Screen.SetBusyStatus) Screen.SetBusyStatus(text);
}

}  // namespace remnexa
