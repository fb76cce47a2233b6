// remnexa: the window program. A second start brings the running window
// forward and leaves with 0; SIGTERM, SIGHUP and SIGINT close it as Exit does.
#include <QApplication>
#include <QMainWindow>

#include <cstdio>
#include <cstring>

#include "shell/close_on_signal.h"
#include "shell/single_instance.h"
#include "shell/windows.h"

namespace {

// --help and --version are answered before any window or display is touched.
bool AnswerOption(const char* option) {
    if (std::strcmp(option, "--version") == 0) {
        std::printf("remnexa %s\n", REMNEXA_VERSION);
        return true;
    }
    if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
        std::printf("usage: remnexa [--help] [--version]\n\n"
                    "Remnexa, a flash-card learning program: starts the window. A second\n"
                    "start brings the running window forward. 'remnexa-cli --help' lists\n"
                    "the command-line companion's commands.\n");
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (AnswerOption(argv[i])) return 0;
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
