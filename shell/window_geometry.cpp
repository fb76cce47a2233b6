// The window's placement as five values of the registry store, in decimal:
// X, Y, Width, Height and Maximized ("0" or "1").
#include "shell/window_geometry.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include "platform/registry.h"
#include "shell/qt_text.h"

namespace remnexa::shell {

namespace {

// Saves the main window's placement to the registry store and brings it back. SaveWindowPlacement
// writes the five values; RestoreWindowPlacement reads them through StoredWindowPlacement, tests
// them with FitsAScreen and only then touches the window. Both directions use the same convention:
// the position is the frame's corner, the size excludes the frame.
constexpr const char* WindowKey = "Software\\Apps\\Remnexa\\Window";
// Larger than any screen; a bigger value is damage.
constexpr int Largest = 100000;

// A missing value, text that is no whole number and a number out of range all give nullopt. The
// bound also keeps the corner sums inside QRect far from overflow.
std::optional<int> ReadNumber(const char* name) {
    std::u16string value;
    if (!platform::RegistryReadString(WindowKey, name, value, 32)) return std::nullopt;
    bool ok = false;
    const int number = ToQString(value).toInt(&ok);
    if (!ok || number < -Largest || number > Largest) return std::nullopt;
    return number;
}

std::u16string Number(int value) { return ToUtf16(QString::number(value)); }

}  // namespace

std::optional<WindowPlacement> StoredWindowPlacement() {
    if (!platform::RegistryOpenKey(WindowKey)) return std::nullopt;
    const std::optional<int> x = ReadNumber("X"), y = ReadNumber("Y");
    const std::optional<int> width = ReadNumber("Width"), height = ReadNumber("Height");
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0) return std::nullopt;
    WindowPlacement placement;
    placement.Normal = QRect(*x, *y, *width, *height);
    // A missing or damaged flag just means not maximized; it does not discard a good position and
    // size.
    placement.Maximized = ReadNumber("Maximized").value_or(0) == 1;
    return placement;
}

bool FitsAScreen(const QRect& normal) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        // Only the corner must lie on the screen. On a 1920 by 1080 area a 480 wide window at x
        // 1800 passes, although it reaches past the right edge.
        if (area.contains(normal.topLeft()) && normal.width() <= area.width() && normal.height() <= area.height())
            return true;
    }
    return false;
}

bool RestoreWindowPlacement(QMainWindow* window) {
    const std::optional<WindowPlacement> placement = StoredWindowPlacement();
    if (!placement || !FitsAScreen(placement->Normal)) return false;
    const QSize size = placement->Normal.size();
    if (size.width() < window->minimumWidth() || size.height() < window->minimumHeight()) return false;
    window->resize(size);
    window->move(placement->Normal.topLeft());
    // Set after the normal size and position, so that leaving the maximized state returns to them.
    if (placement->Maximized) window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}

bool SaveWindowPlacement(const QMainWindow* window) {
    const bool maximized = window->isMaximized() || window->isFullScreen();
    // The normal geometry excludes the frame; its top-left is moved to the
    // frame's, which is what move() takes back.
    QRect normal = maximized ? window->normalGeometry() : window->geometry();
    // With the client area at (108, 130) and the frame at (100, 100) the offset is (8, 30), and
    // (100, 100) is stored. Without this the window would creep by the frame's width on every run.
    const QPoint frame = window->geometry().topLeft() - window->frameGeometry().topLeft();
    normal.moveTopLeft(normal.topLeft() - frame);
    if (!normal.isValid()) return false;
    return platform::RegistryWriteStrings(WindowKey, {{"X", Number(normal.x())},
                                                      {"Y", Number(normal.y())},
                                                      {"Width", Number(normal.width())},
                                                      {"Height", Number(normal.height())},
                                                      {"Maximized", Number(maximized ? 1 : 0)}});
}

}  // namespace remnexa::shell
