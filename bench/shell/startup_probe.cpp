// Starts the Remnexa window as the program does (without the single-instance
// rule, so that runs can follow each other at once) and quits as soon as the
// shown window is idle: the event loop has run once after the show.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "shell/windows.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow* window = remnexa::shell::CreateMainWindow();
    window->show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    const int code = QApplication::exec();
    delete window;
    return code;
}
