// SIGTERM, SIGHUP and SIGINT close the window as its Exit command does: the
// text being typed is stored, the database closed, the recent list saved.
#pragma once

class QWidget;

namespace remnexa::shell {

// Installs the handlers. The handler only writes a byte into a pipe; the
// main loop reads it and closes `window`, after ending any open dialog,
// question or menu first (each as Cancel or No), so that no command is left
// half done under a closed database. A second signal while closing does
// nothing more.
void CloseOnSignals(QWidget* window);

}  // namespace remnexa::shell
