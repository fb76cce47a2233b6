// The "Working" box (dialog 111): shown during long work, its second line
// (BusyStatus, control 1138) takes progress texts.
#pragma once

#include <string>

class QDialog;
class QLabel;

namespace remnexa::shell {

extern QDialog* BusyBox;     // nullptr when not shown
extern QLabel* BusyStatus;

void ShowBusyWindow();
void HideBusyWindow();
// Sets the status line; it is painted within a few tens of milliseconds.
void SetBusyWindowStatus(const std::string& text);

}  // namespace remnexa::shell
