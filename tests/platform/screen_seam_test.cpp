// The screen seam with no table, and the busy box's own state.
#include <gtest/gtest.h>

#include "platform/screen_seam.h"
#include "tests/support/recording_screen.h"

namespace remnexa {
namespace {

TEST(ScreenSeamTest, EmptyTableDoesNothingAndAnswersNo) {
    // The seam is global, so the table that was installed before is kept and put back at the end.
    ScreenSeam previous = InstallScreen(ScreenSeam{});
    CallRefreshDisplay(true);
    ShowMessage(MessageOwner::MainWindow, "Too many items!", MessageIcon::Error);
    // These starting values show that calls without an answer leave their output arguments alone.
    std::string path = "kept";
    std::u16string text = u"kept";
    uint16_t from = 2, to = 5;
    EXPECT_FALSE(AskYesNo(MessageOwner::MainWindow, "Final drill?"));
    EXPECT_FALSE(ChooseFile(FileDialogRequest{}, path));
    // With nobody to answer, the string prompt reports 0 and the go-to dialog -1.
    EXPECT_EQ(PromptString("Find", text), 0);
    EXPECT_EQ(RunGoToDialog(1), -1);
    RunExportRangeDialog(10, from, to);
    EXPECT_EQ(CallPaneText(Pane::Question), u"");
    EXPECT_EQ(path, "kept");
    EXPECT_EQ(text, u"kept");
    EXPECT_EQ(from + to, 7);
    InstallScreen(previous);
}

TEST(ScreenSeamTest, BusyBoxIsOneBoxWithItsStatusLine) {
    testing::RecordingScreen screen;
    SetBusyStatus("before");  // no box: no status line
    // Nonzero on purpose, so that the zero sum below shows that ShowBusyBox resets both counters.
    QuestionCounter = AnswerCounter = 9;
    ShowBusyBox();
    EXPECT_TRUE(BusyBoxShown());
    EXPECT_EQ(QuestionCounter + AnswerCounter, 0);
    ShowBusyBox();
    SetBusyStatus("Q <-> A: 3");
    HideBusyBox();
    HideBusyBox();
    EXPECT_FALSE(BusyBoxShown());
    // Repeated show and hide calls reach the screen once, and the status set before the box
    // existed is missing.
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"ShowBusyBox()", "SetBusyStatus(Q <-> A: 3)", "HideBusyBox()"}));
}

TEST(ScreenSeamTest, RecorderAnswersFromItsScript) {
    testing::RecordingScreen screen;
    // The answers are queued before the calls that use them; each call below then gets the
    // scripted reply of its own kind.
    screen.ScriptYesNo(true, "Final drill?");
    screen.ScriptFile(std::string("/tmp/x.xml"));
    screen.ScriptPrompt(std::u16string(u"word"));
    EXPECT_TRUE(AskYesNo(MessageOwner::MainWindow, "Final drill?"));
    std::string path;
    FileDialogRequest request;
    request.save = true;
    request.title = "Save XML file...";
    EXPECT_TRUE(ChooseFile(request, path));
    EXPECT_EQ(path, "/tmp/x.xml");
    std::u16string text;
    EXPECT_EQ(PromptString("Find", text), 1);
    EXPECT_EQ(text, u"word");
    ShowMessage(MessageOwner::MainWindow, "Too many items!", MessageIcon::Error);
    EXPECT_TRUE(screen.Saw("message MainWindow Error: Too many items!"));
    // Dialogs lists the question and the message in call order, but not the file choice or the
    // string prompt.
    EXPECT_EQ(screen.Dialogs(), (std::vector<std::string>{"ask: Final drill?",
                                                          "message MainWindow Error: Too many items!"}));
}

}  // namespace
}  // namespace remnexa
