// remnexa: the window program, opening the database given on its command
// line. A second start brings the running window forward, hands it its file
// and leaves with 0; SIGTERM, SIGHUP and SIGINT close it as Exit does.
#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "shell/close_on_signal.h"
#include "shell/given_files.h"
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
        std::printf("usage: remnexa [--help] [--version] [FILE.rdb]\n\n"
                    "Remnexa, a flash-card learning program: starts the window and opens\n"
                    "FILE.rdb when given. A second start brings the running window forward\n"
                    "and hands it its file. 'remnexa-cli --help' lists the command-line\n"
                    "companion's commands.\n");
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
    // The first argument that is no option of Qt's names the file to open;
    // the running copy may have another working folder.
    const QStringList arguments = QApplication::arguments();
    const QString file = arguments.size() > 1 ? QFileInfo(arguments[1]).absoluteFilePath() : QString();
    if (!remnexa::shell::ClaimSingleInstance(file)) return 0;
    QMainWindow* window = remnexa::shell::CreateMainWindow();
    remnexa::shell::SetInstanceWindow(window);
    remnexa::shell::CloseOnSignals(window);
    remnexa::shell::AcceptFileDrops(window);
    window->show();
    if (!file.isEmpty()) QTimer::singleShot(0, window, [file] { remnexa::shell::OpenGivenFile(file); });
    const int code = QApplication::exec();
    delete window;
    return code;
}
