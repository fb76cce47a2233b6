// The windows of the shell whose roles other shell files rely on, and the
// entry points between them. Created once by CreateMainWindow; process-global
// like the rest of the program's state.
#pragma once

#include <QMainWindow>
#include <QPlainTextEdit>

#include "shell/layout.h"

class QLabel;
class QGroupBox;
class QMenuBar;
class QPushButton;

namespace remnexa::shell {

class HtmlView;

extern QMainWindow* MainWindow;       // owner of every dialog and message box
extern QWidget* ClientArea;           // the area below the menu bar; has the focus as "the main window"
extern QMenuBar* MenuBar;
extern QPlainTextEdit* QuestionEdit;  // id 10
extern QPlainTextEdit* AnswerEdit;    // id 11
extern HtmlView* QuestionView;        // id 500
extern HtmlView* AnswerView;          // id 500

// The statistics area and the item block (shown at Ratio 0).
extern QLabel* SummaryLine[2];
extern QLabel* StatisticsLabel[3];
extern QLabel* StatisticsValue[3];     // ids 20..22
extern QGroupBox* StatisticsBox;
extern QLabel* ItemLabel[5];
extern QLabel* ItemValue[5];           // ids 30..34
extern QGroupBox* ItemBox;
extern QGroupBox* QuestionBox;
extern QGroupBox* AnswerBox;

extern ScreenMetrics Metrics;
extern ChildGeometry Geometry;
extern PaneGeometry Panes;             // the panes as the current Ratio places them
extern Rect ButtonRow;                 // where the mode buttons stand

// Creates the main window with its menu bar, children and recount timer,
// installs the screen seam and brings the screen to its start values
// (the recent list is loaded, Idle is entered). The window is not shown.
QMainWindow* CreateMainWindow();

// Carries out a command id of the menus and buttons; unknown ids do nothing.
void RunCommand(int id);
// A key pressed while the main window itself has the focus (a Qt::Key
// value; the keypad's digits arrive as the same keys as the top row's).
void HandleKey(int key);

// Measures the client area and places every child and the mode buttons
// (after every resize). Changes nothing shown in the panes.
void LayoutWindow();
// The phone-like portrait size the window opens at, fitted to the screen.
QSize PreferredWindowSize();
// Gives the statistics and item texts the largest font, at most the
// application's, in which every label and its value stand apart, and
// shortens a summary line that is too long with "...". After every layout
// and every change of the texts.
void FitStatisticsText();
// Moves the existing mode buttons into ButtonRow.
void PlaceButtons();
// Clicks the default button of the mode buttons, if one is.
void PressDefaultButton();
// Forgets the mode buttons (their window is going away).
void ForgetButtonRow();
// The mode buttons for the current ScreenState; with refresh the panes are
// refreshed first.
void RebuildButtonRow(bool refresh);
// Shows or hides the statistics for Ratio, sizes the panes, ticks the View item.
void ApplyRatio(bool rebuildButtons);

// Commits the text typed into an edit pane (when the pane may be edited in
// ScreenState and shows the current item); on losing the focus and before
// every command.
void CommitPaneFocus(QPlainTextEdit* pane);

// "NAME — Remnexa" for the open database (its DatabaseName), "Remnexa"
// without one. After every change of the menus, which follow the open and
// the close.
void ShowWindowTitle();

// The close flow: commit the edited panes, close the database, save the
// recent list. Called by the window's close event.
void CloseMainWindow();

}  // namespace remnexa::shell
