// The busy box. The work it accompanies runs without an event loop, so the
// box lets the window system paint while it is up: it waits until the window
// manager has mapped it, and its status texts let the pending paints of the
// box and of the window behind it through, a few times a second. Only paint
// and window-system events are handled then: no user input and no socket
// (a second start, a signal) reaches a command in the middle of the work.
#include "shell/busy_box.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWindow>

#include "shell/dialog_builder.h"
#include "shell/qt_text.h"
#include "shell/windows.h"

namespace remnexa::shell {

QDialog* BusyBox = nullptr;
QLabel* BusyStatus = nullptr;

namespace {

constexpr QEventLoop::ProcessEventsFlags PaintOnly =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
// How often the status texts let paints through, and how long the box waits
// for the window manager to show it.
constexpr int PaintInterval = 40;  // ms
constexpr int ExposeWait = 500;    // ms

QElapsedTimer SincePaint;

void LetPaint() {
    QApplication::processEvents(PaintOnly);
    SincePaint.restart();
}

}  // namespace

void ShowBusyWindow() {
    if (BusyBox) return;
    BusyBox = new QDialog(MainWindow);
    BuildDialog(*BusyBox, WorkingDialog);
    BusyBox->setObjectName(QStringLiteral("BusyBox"));
    BusyBox->setModal(false);
    BusyStatus = DialogControlOf<QLabel>(*BusyBox, BusyStatusId);
    BusyBox->show();
    // A window manager maps the box a moment later; until then nothing drawn shows.
    QElapsedTimer waited;
    waited.start();
    QWindow* window = BusyBox->windowHandle();
    while (window && !window->isExposed() && waited.elapsed() < ExposeWait)
        QApplication::processEvents(PaintOnly, PaintInterval);
    LetPaint();
    BusyBox->repaint();
}

void HideBusyWindow() {
    if (!BusyBox) return;
    BusyBox->hide();
    delete BusyBox;
    BusyBox = nullptr;
    BusyStatus = nullptr;
}

void SetBusyWindowStatus(const std::string& text) {
    if (!BusyStatus) return;
    BusyStatus->setText(ToQString(text));
    if (SincePaint.elapsed() >= PaintInterval) LetPaint();
}

}  // namespace remnexa::shell
