// The panes and the statistics area: what each ScreenState shows.
#pragma once

#include <string>

#include "platform/screen_seam.h"

namespace remnexa::shell {

void RefreshDisplay(bool force);
void ApplyHtmlMode();
void ShowStatistics(const StatisticsTexts& texts);
void ApplyFonts();
void EnablePanes(bool enabled);
void FocusMainWindow();
void SelectInPane(Pane pane, int start, int end);
std::u16string PaneText(Pane pane);

}  // namespace remnexa::shell
