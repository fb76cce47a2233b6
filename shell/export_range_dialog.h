// The "Export Q&A" range dialog (dialog 143): the fields "From:" and "To:"
// with their up-down arrows, and "Start".
//
// The shell's screen seam answers RunExportRangeDialog with it
// (seam_install.cpp).
#pragma once

#include <cstdint>

class QWidget;

namespace remnexa::shell {

// Runs the dialog modally over `owner`. The arrows range from 1 to itemCount;
// "From:" starts at 1 and "To:" at itemCount. "Start" is the only way out:
// Escape and the close button do nothing. On "Start" `from` and `to` get the
// fields' numbers: 0 for a field without a number, and a number above 65535
// reads as 65535 (so a large "To:" still means "to the last item").
void ExportRangeDialog(QWidget* owner, uint16_t itemCount, uint16_t& from, uint16_t& to);

}  // namespace remnexa::shell
