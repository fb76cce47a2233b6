// Work that waits until the window shows the last change: the check of an
// opened database's records, which reads the whole element file, waits until
// the open database is painted.
#pragma once

namespace remnexa::shell {

// The AfterPaint entry of the screen seam: `work` runs once the main window's
// next repaint is done, or after a short wait when none comes (the window
// hidden or minimised). The same work waiting twice runs once.
void RunAfterNextPaint(void (*work)());
// Called by the main window when it has handled an update request (its
// repaint, flushed to the screen).
void WindowRepainted();

}  // namespace remnexa::shell
