// Opening the files that HTML items link to.
//
// For the shell: when the user clicks a link in either HTML view, call
// OpenLinkedFile with the link's target exactly as the item's HTML writes it
// (QTextBrowser::anchorAt or the anchor's href, not a QUrl round trip, which
// would decode or add percent escapes). Every other link does nothing.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace remnexa::shell {

struct ViewerCommand {
    QString program;
    QStringList arguments;
};

// The command that opens a link's file, or nothing. The path is the text after
// the first "file://" (exact letter case); it opens only when its extension
// (from its last ".", letter case ignored) is one of the viewers' kinds:
// .xls .pps .doc .rtf .wav .wma .wmv .mp3 .jpg .gif .bmp. The desktop's opener
// gets the path as its one argument, unchanged (no percent decoding, "/" and
// "\" kept) except that a path not starting with "/" gets "./" in front, so
// that the opener never takes it for a web address or an option.
std::optional<ViewerCommand> LinkedFileCommand(const QString& target);

// Starts the command of LinkedFileCommand without waiting and without a shell;
// whether it started is not reported. A link that opens nothing gives a short
// message instead: "Only links to files are opened:" for a web or relative
// link, "Files of this kind are not opened:" for a file link of another kind.
void OpenLinkedFile(const QString& target);

// Replaces the starter (QProcess::startDetached by default); returns the one
// before. Tests use it to see the command without starting anything.
using ViewerLauncher = void (*)(const ViewerCommand& command);
ViewerLauncher SetViewerLauncher(ViewerLauncher launcher);

}  // namespace remnexa::shell
