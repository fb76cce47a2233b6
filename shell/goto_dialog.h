// The "Go to" dialog (dialog 125): one digits-only field "Item:".
//
// The shell's screen seam answers RunGoToDialog with it (seam_install.cpp);
// GoToItem in the learning engine then moves to the chosen item.
#pragma once

class QWidget;

namespace remnexa::shell {

// Runs the dialog modally over `owner` with `initial` in the field. Returns
// the field's number on OK (0 when the field holds none, the largest 32-bit
// value when it holds more), or -1 on Cancel, Escape or close.
long GoToDialog(QWidget* owner, unsigned initial);

}  // namespace remnexa::shell
