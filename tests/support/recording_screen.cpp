/*
 * Stands in for the screen during a test by installing a table of functions that log each call as
 * text and take their answers from queues. The table's functions hold no recorder of their own and
 * reach it through `Active`, which the constructor sets and the destructor clears. A question is
 * logged first, then the front script is taken off its queue, compared with what was asked, and
 * answered. The test fills the queues beforehand and reads the log afterwards through the search
 * methods.
 */
#include "tests/support/recording_screen.h"

#include <gtest/gtest.h>

#include "learning/screen_modes.h"

namespace remnexa::testing {

namespace {

// The recorder that the table's functions write to, or null when none is alive. It is not owned
// here.
RecordingScreen* Active = nullptr;

void Record(std::string line) {
    if (Active) Active->calls.push_back(std::move(line));
}

const char* OwnerName(MessageOwner owner) {
    return owner == MessageOwner::MainWindow ? "MainWindow" : "None";
}

const char* IconName(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error: return "Error";
        case MessageIcon::Information: return "Information";
        case MessageIcon::Warning: return "Warning";
        case MessageIcon::None: break;
    }
    return "None";
}

const char* PaneName(Pane pane) { return pane == Pane::Question ? "Question" : "Answer"; }

// Callers have already recorded the question and go on to return their cancel answer, so with
// `failOnUnscripted` false the log is the one trace of it.
void Unscripted(const std::string& what) {
    if (Active && Active->failOnUnscripted) {
        ADD_FAILURE() << "unscripted question: " << what;
    }
}

// EXPECT_EQ does not stop the test, so after a mismatch the scripted answer is still given and the
// command runs on.
void CheckExpected(const std::string& expected, const std::string& asked) {
    if (!expected.empty()) {
        EXPECT_EQ(expected, asked) << "a different question was asked";
    }
}

bool AskYesNoScripted(MessageOwner, const std::string& text) {
    Record("ask: " + text);
    if (!Active || Active->yesNoAnswers.empty()) {
        Unscripted("ask: " + text);
        return false;
    }
    // Copied, not referenced, because pop_front destroys the front element.
    RecordingScreen::YesNo next = Active->yesNoAnswers.front();
    Active->yesNoAnswers.pop_front();
    CheckExpected(next.expected, text);
    return next.answer;
}

bool ChooseFileScripted(const FileDialogRequest& request, std::string& path) {
    Record("choose file: " + request.title);
    if (!Active || Active->fileAnswers.empty()) {
        Unscripted("choose file: " + request.title);
        return false;
    }
    RecordingScreen::FileAnswer next = Active->fileAnswers.front();
    Active->fileAnswers.pop_front();
    CheckExpected(next.expected, request.title);
    // On cancel `path` keeps the caller's value, and the script has still been used up.
    if (!next.path) return false;
    path = *next.path;
    return true;
}

int PromptStringScripted(const std::string& caption, std::u16string& text) {
    Record("prompt: " + caption);
    if (!Active || Active->promptAnswers.empty()) {
        Unscripted("prompt: " + caption);
        return 0;
    }
    RecordingScreen::PromptAnswer next = Active->promptAnswers.front();
    Active->promptAnswers.pop_front();
    CheckExpected(next.expected, caption);
    // A scripted cancel leaves `text` as the caller passed it. An empty string is different: it is
    // an OK with empty text.
    if (!next.text) return 0;
    text = *next.text;
    return 1;
}

long GoToScripted(unsigned initial) {
    Record("go to: " + std::to_string(initial));
    if (!Active || Active->goToAnswers.empty()) {
        Unscripted("go to");
        return -1;
    }
    long answer = Active->goToAnswers.front();
    Active->goToAnswers.pop_front();
    return answer;
}

// Without a script, `from` and `to` keep the values passed in, since there is no return value to
// signal a cancel. The line is recorded before they are overwritten, so it shows the range the
// program proposed.
void ExportRangeScripted(uint16_t itemCount, uint16_t& from, uint16_t& to) {
    Record("export range: " + std::to_string(itemCount) + " " + std::to_string(from) + " " +
           std::to_string(to));
    if (!Active || Active->exportRangeAnswers.empty()) {
        Unscripted("export range");
        return;
    }
    from = Active->exportRangeAnswers.front().first;
    to = Active->exportRangeAnswers.front().second;
    Active->exportRangeAnswers.pop_front();
}

// Writes one line for the whole mask, with names in the order of the table below, whatever order
// the caller combined them in: ModeChanged with PanesChanged gives "Changed(Panes|Mode)". A mask
// with none of these bits gives "Changed()".
void RecordChanges(ChangeMask changes) {
    static const std::pair<ChangeMask, const char*> names[] = {
        {SettingsChanged, "Settings"}, {FontsChanged, "Fonts"},   {PanesChanged, "Panes"},
        {ModeChanged, "Mode"},         {MenusChanged, "Menus"},   {ItemMenuChanged, "ItemMenu"},
        {StatisticsChanged, "Statistics"},
    };
    std::string line;
    for (const auto& [bit, name] : names)
        if (changes & bit) line += (line.empty() ? "" : "|") + std::string(name);
    Record("Changed(" + line + ")");
    if (Active) Active->changes.push_back(changes);
    // A waiting selection is reported only with a pane change, and after its "Changed" line.
    // Resetting it makes each request appear once; until the panes change it stays pending.
    if ((changes & PanesChanged) && PendingSelection) {
        Record(std::string("SelectInPane(") + PaneName(PendingSelection->pane) + ", " +
               std::to_string(PendingSelection->start) + ", " + std::to_string(PendingSelection->end) + ")");
        PendingSelection.reset();
    }
    // Computed at the moment of the call, so `statistics` holds the texts as of the last
    // StatisticsChanged and not the present state.
    if ((changes & StatisticsChanged) && Active) Active->statistics = ComputeStatisticsTexts();
}

ScreenSeam RecordingTable() {
    ScreenSeam table;
    table.Changed = RecordChanges;
    table.ShowBusyBox = [] { Record("ShowBusyBox()"); };
    table.HideBusyBox = [] { Record("HideBusyBox()"); };
    table.SetBusyStatus = [](const std::string& text) { Record("SetBusyStatus(" + text + ")"); };
    table.ShowMessage = [](MessageOwner owner, const std::string& text, MessageIcon icon) {
        Record(std::string("message ") + OwnerName(owner) + " " + IconName(icon) + ": " + text);
    };
    table.AskYesNo = AskYesNoScripted;
    table.ChooseFile = ChooseFileScripted;
    table.PromptString = PromptStringScripted;
    table.GoToDialog = GoToScripted;
    table.ExportRangeDialog = ExportRangeScripted;
    return table;
}

}  // namespace

RecordingScreen::RecordingScreen() {
    if (Active) ADD_FAILURE() << "two RecordingScreens alive at once";
    Active = this;
    // The pending selection is a global, so one left by an earlier test would otherwise show up at
    // this test's first pane change.
    PendingSelection.reset();
    previous_ = InstallScreen(RecordingTable());
}

RecordingScreen::~RecordingScreen() {
    InstallScreen(previous_);
    Active = nullptr;
    // A leftover answer means that a question the test counted on was never asked. This is checked
    // even when `failOnUnscripted` is false, and the log is printed to show what happened instead.
    EXPECT_TRUE(yesNoAnswers.empty() && fileAnswers.empty() && promptAnswers.empty() &&
                goToAnswers.empty() && exportRangeAnswers.empty())
        << "scripted answers left unused; calls:\n" << Log();
}

void RecordingScreen::ScriptYesNo(bool answer, std::string expected) {
    yesNoAnswers.push_back({answer, std::move(expected)});
}

void RecordingScreen::ScriptFile(std::optional<std::string> path, std::string expectedTitle) {
    fileAnswers.push_back({std::move(path), std::move(expectedTitle)});
}

void RecordingScreen::ScriptPrompt(std::optional<std::u16string> text, std::string expectedCaption) {
    promptAnswers.push_back({std::move(text), std::move(expectedCaption)});
}

void RecordingScreen::ScriptGoTo(long answer) { goToAnswers.push_back(answer); }

void RecordingScreen::ScriptExportRange(uint16_t from, uint16_t to) {
    exportRangeAnswers.push_back({from, to});
}

// Compares whole lines, so "Changed(Mode)" is not found when the call was recorded as
// "Changed(Panes|Mode)". Use CountChanged to look for single bits.
bool RecordingScreen::Saw(const std::string& line) const {
    for (const std::string& call : calls)
        if (call == line) return true;
    return false;
}

// Counts the calls whose mask holds all of `bits`, others allowed: asking for Panes and Mode
// together skips a call with Panes alone. It reads `changes`, which Clear leaves untouched, so the
// count runs from construction.
int RecordingScreen::CountChanged(ChangeMask bits) const {
    int count = 0;
    for (ChangeMask mask : changes)
        if ((mask & bits) == bits) ++count;
    return count;
}

// A line shorter than `prefix` does not match, and an empty prefix counts every line.
int RecordingScreen::Count(const std::string& prefix) const {
    int count = 0;
    for (const std::string& call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0) ++count;
    return count;
}

std::string RecordingScreen::Log() const {
    std::string log;
    for (const std::string& call : calls) log += call + "\n";
    return log;
}

// rfind with position 0 can match only at the start of the line, so a message that quotes "ask: "
// in its text is not taken for a question. File choices and prompts are left out.
std::vector<std::string> RecordingScreen::Dialogs() const {
    std::vector<std::string> dialogs;
    for (const std::string& call : calls)
        if (call.rfind("message ", 0) == 0 || call.rfind("ask: ", 0) == 0) dialogs.push_back(call);
    return dialogs;
}

}  // namespace remnexa::testing
