// The main window's size and position, remembered per user in the registry
// store (key "Software\Apps\Remnexa\Window") from one run to the next.
#pragma once

#include <QRect>
#include <optional>

class QMainWindow;

namespace remnexa::shell {

struct WindowPlacement {
    QRect Normal;  // top-left of the frame, size of the window without it
    bool Maximized = false;
};

// The placement stored last, when its values are whole numbers and its size
// is not empty; nullopt otherwise.
std::optional<WindowPlacement> StoredWindowPlacement();
// Whether a placement still fits one of the screens: its top-left corner on
// the screen's available area and its size within that area.
bool FitsAScreen(const QRect& normal);
// Moves and sizes the window (not shown yet) as stored, when that fits a
// screen and is at least the window's minimum size; false (the window
// untouched) otherwise.
bool RestoreWindowPlacement(QMainWindow* window);
// Stores the window's size and position (its normal ones when maximized);
// false when the store cannot be written.
bool SaveWindowPlacement(const QMainWindow* window);

}  // namespace remnexa::shell
