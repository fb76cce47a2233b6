// remnexa: the window program. A second start brings the running window
// forward and leaves with 0; SIGTERM, SIGHUP and SIGINT close it as Exit does.
#include <QApplication>
#include <QMainWindow>

#include "shell/close_on_signal.h"
#include "shell/single_instance.h"
#include "shell/windows.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Remnexa"));
    if (!remnexa::shell::ClaimSingleInstance()) return 0;
    QMainWindow* window = remnexa::shell::CreateMainWindow();
    remnexa::shell::SetInstanceWindow(window);
    remnexa::shell::CloseOnSignals(window);
    window->show();
    const int code = QApplication::exec();
    delete window;
    return code;
}
