// Writes the program icon as PNG files for the hicolor theme:
//   remnexa-icon-pngs FOLDER  ->  FOLDER/NxN/apps/remnexa.png
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include "shell/program_icon.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) return 2;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (!QDir().mkpath(folder)) return 1;
        if (!remnexa::shell::DrawProgramIcon(size).save(folder + QStringLiteral("/remnexa.png"))) return 1;
    }
    return 0;
}
