// A screen seam for tests: records every call as a readable line and answers
// the program's questions from scripted queues.
//
//   RecordingScreen screen;                 // installs itself; restores the old table at scope end
//   screen.ScriptYesNo(true, "Final drill?"); // the next AskYesNo must ask this; answers Yes
//   RunTheCommand();
//   EXPECT_TRUE(screen.Saw("message MainWindow Error: Too many items!"));
//
// Lines written to `calls`:
//   "message <None|MainWindow> <None|Error|Information|Warning>: <text>"
//   "ask: <text>"                       AskYesNo
//   "choose file: <title>"              ChooseFile (open or save)
//   "prompt: <caption>"                 PromptString
//   "go to: <initial>"                  GoToDialog
//   "export range: <count> <from> <to>" ExportRangeDialog (values passed in)
//   "<Operation>(<arguments>)"          every screen update, e.g. "RefreshDisplay(false)",
//                                       "CheckModeItem(40007)", "SelectInPane(Answer, 3, 7)",
//                                       "ShowStatistics()", "ShowBusyBox()", "SetBusyStatus(<text>)"
//
// A question with nothing scripted for it fails the test (ADD_FAILURE) and is
// answered No / Cancel, unless `failOnUnscripted` is false. A scripted
// question with an expected text fails the test when another text is asked.
// Only one RecordingScreen may be alive at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen_seam.h"

namespace remnexa::testing {

struct RecordingScreen {
    RecordingScreen();
    ~RecordingScreen();
    RecordingScreen(const RecordingScreen&) = delete;
    RecordingScreen& operator=(const RecordingScreen&) = delete;

    // Scripts for the questions, answered in order. An empty `expected` accepts any text.
    void ScriptYesNo(bool answer, std::string expected = {});
    // nullopt = the user cancels; otherwise the path chosen.
    void ScriptFile(std::optional<std::string> path, std::string expectedTitle = {});
    // nullopt = Cancel (0); otherwise OK (1) with this text.
    void ScriptPrompt(std::optional<std::u16string> text, std::string expectedCaption = {});
    // The number typed, or -1 for Cancel.
    void ScriptGoTo(long answer);
    void ScriptExportRange(uint16_t from, uint16_t to);

    // True when a line equal to `line` was recorded.
    bool Saw(const std::string& line) const;
    // How many recorded lines start with `prefix`.
    int Count(const std::string& prefix) const;
    // Every line, one per row, for assertion messages.
    std::string Log() const;
    // The lines starting with "message " or "ask: ", in order.
    std::vector<std::string> Dialogs() const;
    void Clear() { calls.clear(); }

    std::vector<std::string> calls;
    bool failOnUnscripted = true;
    // What PaneText returns for the question and answer panes.
    std::u16string questionPane, answerPane;
    // The texts of the last ShowStatistics call.
    StatisticsTexts statistics;

    struct YesNo { bool answer; std::string expected; };
    struct FileAnswer { std::optional<std::string> path; std::string expected; };
    struct PromptAnswer { std::optional<std::u16string> text; std::string expected; };
    std::deque<YesNo> yesNoAnswers;
    std::deque<FileAnswer> fileAnswers;
    std::deque<PromptAnswer> promptAnswers;
    std::deque<long> goToAnswers;
    std::deque<std::pair<uint16_t, uint16_t>> exportRangeAnswers;

private:
    ScreenSeam previous_;
};

}  // namespace remnexa::testing
