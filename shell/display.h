// The panes and the statistics area: what each ScreenState shows.
#pragma once

#include "learning/statistics.h"

namespace remnexa::shell {

// Fills the panes for ScreenState (with force, the question pane of
// LearnGrade too), then the statistics and the Item menu.
void RefreshDisplay(bool force);
// The panes after a change of the core: RefreshDisplay(false), then the
// pending selection, if any, selected in its pane, which takes the focus.
void RefreshPanes();
void ApplyHtmlMode();
void ShowStatistics(const StatisticsTexts& texts);
void ApplyFonts();
// Enables or disables both edit panes; disabling first takes the focus to
// the main window.
void EnablePanes(bool enabled);
// Commits the focused edit pane and gives the main window the focus.
void FocusMainWindow();
// Commits every edit pane holding typed text into the current element,
// whatever has the focus. Run before every command.
void CommitEditedPanes();

}  // namespace remnexa::shell
