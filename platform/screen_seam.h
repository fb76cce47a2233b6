// The screen seam: what the core asks of the user, and what it tells the
// screen has changed.
//
// The store, the learning engine, the exchange formats and the app reach the
// screen only through this table, which the shell, the CLI or a test
// installs with InstallScreen. Every entry may be left empty (nullptr); the
// helpers below then do nothing and questions are answered No / Cancel.
// Message boxes always carry the caption "Remnexa CE".
#pragma once

#include <cstdint>
#include <string>

namespace remnexa {

inline constexpr const char* MessageCaption = "Remnexa CE";

enum class MessageIcon { None, Error, Information, Warning };
enum class MessageOwner { None, MainWindow };

struct FileDialogRequest {
    bool save = false;             // save dialog (else open)
    std::string title;             // "Open database...", "Save XML file...", ...
    std::string filter;            // pairs separated by '|': "XML files (*.xml)|*.xml|All files (*.*)|*.*"
    std::string defaultExtension;  // "xml"
    bool overwritePrompt = false;
    bool mustExist = false;
};

// What changed, as a mask of the bits below. The screen reads the state
// again itself: ScreenState, the open database, the settings, the texts of
// the statistics. The shell handles the bits of one notification in the
// order they are listed here.
using ChangeMask = uint32_t;
// Ratio, HTML and UTF8 of the settings file (the panes' size, the HTML view, the encoding ticks).
inline constexpr ChangeMask SettingsChanged = 0x01;
// The two pane fonts.
inline constexpr ChangeMask FontsChanged = 0x02;
// The current item's texts, and a pending selection in a pane.
inline constexpr ChangeMask PanesChanged = 0x04;
// ScreenState: the mode buttons, whether the panes take input, the ticked Mode item.
inline constexpr ChangeMask ModeChanged = 0x08;
// Everything the menus enable and tick, and the recent files.
inline constexpr ChangeMask MenusChanged = 0x10;
// Only the current item's state: which of Forget, Remember and Dismiss apply.
inline constexpr ChangeMask ItemMenuChanged = 0x20;
// The texts of the statistics area and the item block.
inline constexpr ChangeMask StatisticsChanged = 0x40;

struct ScreenSeam {
    // The change notification: after it, the screen shows the state again.
    void (*Changed)(ChangeMask changes) = nullptr;
    // Runs `work` once the screen shows what was notified so far (the window:
    // after its next paint). Empty: at once.
    void (*AfterPaint)(void (*work)()) = nullptr;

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

// Installs a table (copied); returns the one installed before, so that a
// caller can change one entry of it and install it again.
ScreenSeam InstallScreen(const ScreenSeam& table);

// Callers use these; an empty entry does nothing (questions answer No).
void NotifyChanged(ChangeMask changes);
// The AfterPaint entry; without one the work runs at once.
void RunAfterPaint(void (*work)());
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
