// The program icon (resource 104), drawn for this program.
#pragma once

#include <QIcon>

namespace remnexa::shell {

// The icon in the usual sizes; drawn once and kept.
QIcon ProgramIcon();
// The icon drawn at `size` x `size` pixels (the installed PNGs are these).
QPixmap DrawProgramIcon(int size);

}  // namespace remnexa::shell
