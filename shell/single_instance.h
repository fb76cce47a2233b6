// One running window per user: a lock file and a local socket under the
// user's runtime folder.
#pragma once

#include <QString>

class QWidget;

namespace remnexa::shell {

// True when this process is the only one: it holds the lock and listens for
// later starts. False when another copy runs; that copy was asked to bring
// its window forward, and to open `file` (an absolute path) when one is given.
bool ClaimSingleInstance(const QString& file = QString());
// The window that a later start brings forward.
void SetInstanceWindow(QWidget* window);

}  // namespace remnexa::shell
