// The screen seam: ScreenState and everything the core shows or asks.
//
// The store, the learning engine and the exchange formats reach the screen only
// through the table `Screen`, which the shell, the CLI or a test installs. Every
// entry may be left empty (nullptr); the Call* helpers then do nothing and
// questions are answered No / Cancel. Message boxes always carry the caption
// "Remnexa CE".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace remnexa {

enum ScreenStateValue : uint8_t {
    Idle = 0,
    Editing = 2,
    LearnQuestion = 0x21,
    LearnGrade = 0x11,
    LearnReview = 0x41,
};
inline constexpr uint8_t LearningBit = 0x01;

extern uint8_t ScreenState;

inline constexpr const char* MessageCaption = "Remnexa CE";

enum class MessageIcon { None, Error, Information, Warning };
enum class MessageOwner { None, MainWindow };
enum class Pane { Question, Answer };

// Texts of the statistics area and the item block, computed by RefreshStatistics.
struct StatisticsTexts {
    std::string SummaryLine1, SummaryLine2;
    std::string Memorized, Pending, ToRepeat;
    std::string ItemLabel0;        // "Number:" or "Elem. ID:"; empty = keep the label as it is
    std::string ItemValues[5];     // number, status, last rep, interval, next
};

struct FileDialogRequest {
    bool save = false;             // save dialog (else open)
    std::string title;             // "Open database...", "Save XML file...", ...
    std::string filter;            // pairs separated by '|': "XML files (*.xml)|*.xml|All files (*.*)|*.*"
    std::string defaultExtension;  // "xml"
    bool overwritePrompt = false;
    bool mustExist = false;
};

struct ScreenSeam {
    // Screen updates of the shell (what the core calls after a change).
    void (*RebuildButtonRow)(bool refresh) = nullptr;
    void (*ApplyRatio)(bool rebuildButtons) = nullptr;
    void (*RefreshDisplay)(bool force) = nullptr;
    void (*ApplyHtmlMode)() = nullptr;
    void (*ShowStatistics)(const StatisticsTexts& texts) = nullptr;
    void (*ApplyFonts)() = nullptr;
    void (*UpdateMenus)() = nullptr;
    void (*UpdateItemMenu)() = nullptr;
    void (*CheckModeItem)(int id) = nullptr;
    void (*ShowEncodingChecks)() = nullptr;
    void (*EnablePanes)(bool enabled) = nullptr;
    // Taking the focus to the main window makes an edited pane commit its text.
    void (*FocusMainWindow)() = nullptr;
    // Focus a pane and select characters [start, end) in it.
    void (*SelectInPane)(Pane pane, int start, int end) = nullptr;
    // The text of an edit pane (CommitPaneText reads it).
    std::u16string (*PaneText)(Pane pane) = nullptr;

    // The "Working" box and its status line.
    void (*ShowBusyBox)() = nullptr;
    void (*HideBusyBox)() = nullptr;
    void (*SetBusyStatus)(const std::string& text) = nullptr;

    // Messages and questions.
    void (*ShowMessage)(MessageOwner owner, const std::string& text, MessageIcon icon) = nullptr;
    // A message with a detail (the reason of a failure): the window shows it
    // as the box's detail text. When empty, ShowMessage gets the text with the
    // detail on a line of its own.
    void (*ShowDetailedMessage)(MessageOwner owner, const std::string& text, const std::string& detail,
                                MessageIcon icon) = nullptr;
    bool (*AskYesNo)(MessageOwner owner, const std::string& text) = nullptr;
    // File dialogs: `path` holds the proposed path and receives the chosen one.
    bool (*ChooseFile)(const FileDialogRequest& request, std::string& path) = nullptr;
    // The string prompt (dialog 133): returns > 0 on OK, with the text in `text`.
    int (*PromptString)(const std::string& caption, std::u16string& text) = nullptr;
    // The Go to dialog: returns the number typed, or -1 for Cancel.
    long (*GoToDialog)(unsigned initial) = nullptr;
    // The "Export Q&A" range dialog: from/to in, chosen range out.
    void (*ExportRangeDialog)(uint16_t itemCount, uint16_t& from, uint16_t& to) = nullptr;
};

extern ScreenSeam Screen;

// Installs a table (copied); returns the one installed before.
ScreenSeam InstallScreen(const ScreenSeam& table);

// Callers use these; an empty entry does nothing (questions answer No).
void CallRebuildButtonRow(bool refresh);
void CallApplyRatio(bool rebuildButtons);
void CallRefreshDisplay(bool force);
void CallApplyHtmlMode();
void CallApplyFonts();
void CallUpdateMenus();
void CallUpdateItemMenu();
void CallCheckModeItem(int id);
void CallShowEncodingChecks();
void CallEnablePanes(bool enabled);
void CallFocusMainWindow();
void CallSelectInPane(Pane pane, int start, int end);
std::u16string CallPaneText(Pane pane);
void ShowMessage(MessageOwner owner, const std::string& text, MessageIcon icon);
// ShowMessage with a detail; an empty detail shows the text alone.
void ShowMessage(MessageOwner owner, const std::string& text, const std::string& detail, MessageIcon icon);
bool AskYesNo(MessageOwner owner, const std::string& text);
bool ChooseFile(const FileDialogRequest& request, std::string& path);
int PromptString(const std::string& caption, std::u16string& text);
long RunGoToDialog(unsigned initial);
void RunExportRangeDialog(uint16_t itemCount, uint16_t& from, uint16_t& to);

// Progress counters of the Q&A import and export, shown in the busy box.
extern uint16_t QuestionCounter;
extern uint16_t AnswerCounter;

// The busy box: ShowBusyBox also sets QuestionCounter and AnswerCounter to 0.
void ShowBusyBox();
void HideBusyBox();
bool BusyBoxShown();
void SetBusyStatus(const std::string& text);

}  // namespace remnexa
