#include "shell/linked_files.h"

#include <QProcess>

#include "platform/screen_seam.h"
#include "shell/qt_text.h"

namespace remnexa::shell {

namespace {

// The kinds of file that open; the desktop's opener chooses the program for
// each.
const char* const ViewerExtensions[] = {
    ".xls", ".pps", ".doc", ".rtf", ".wav", ".wma", ".wmv", ".mp3", ".jpg", ".gif", ".bmp",
};
const char* const DesktopOpener = "xdg-open";

void StartDetached(const ViewerCommand& command) {
    QProcess::startDetached(command.program, command.arguments);
}

ViewerLauncher Launcher = StartDetached;

}  // namespace

std::optional<ViewerCommand> LinkedFileCommand(const QString& target) {
    static const QString prefix = QStringLiteral("file://");
    const qsizetype start = target.indexOf(prefix, 0, Qt::CaseSensitive);
    if (start < 0) return std::nullopt;
    QString path = target.mid(start + prefix.size());
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0) return std::nullopt;
    const QString extension = path.mid(dot);
    for (const char* known : ViewerExtensions) {
        if (extension.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) {
            // The opener takes "http:..." or "-x" as a web address or an option;
            // "./" keeps a path that does not start at the root a file name.
            if (!path.startsWith(u'/')) path.prepend(QStringLiteral("./"));
            return ViewerCommand{QString::fromLatin1(DesktopOpener), {path}};
        }
    }
    return std::nullopt;
}

void OpenLinkedFile(const QString& target) {
    if (const std::optional<ViewerCommand> command = LinkedFileCommand(target)) {
        Launcher(*command);
        return;
    }
    // A click that does nothing would look like a fault: say why.
    const bool fileLink = target.contains(QStringLiteral("file://"), Qt::CaseSensitive);
    const std::string text = fileLink ? "Files of this kind are not opened:\r\n" : "Only links to files are opened:\r\n";
    ShowMessage(MessageOwner::MainWindow, text + ToUtf8(target), MessageIcon::Information);
}

ViewerLauncher SetViewerLauncher(ViewerLauncher launcher) {
    const ViewerLauncher previous = Launcher;
    Launcher = launcher;
    return previous;
}

}  // namespace remnexa::shell
