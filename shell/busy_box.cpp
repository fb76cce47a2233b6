// The busy box. The work it accompanies runs without an event loop, so the
// box is painted explicitly: once when it appears and after each status text.
#include "shell/busy_box.h"

#include <QApplication>
#include <QLabel>

#include "shell/dialog_builder.h"
#include "shell/qt_text.h"
#include "shell/windows.h"

namespace remnexa::shell {

QDialog* BusyBox = nullptr;
QLabel* BusyStatus = nullptr;

void ShowBusyWindow() {
    if (BusyBox) return;
    BusyBox = new QDialog(MainWindow);
    BuildDialog(*BusyBox, WorkingDialog);
    BusyBox->setObjectName(QStringLiteral("BusyBox"));
    BusyBox->setModal(false);
    BusyStatus = DialogControlOf<QLabel>(*BusyBox, BusyStatusId);
    BusyBox->show();
    // Let the window system map and paint the box; user input waits for the work's end.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
    BusyStatus->repaint();
}

}  // namespace remnexa::shell
