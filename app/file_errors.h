// What the user is told when a database or exchange file cannot be opened.
#pragma once

namespace remnexa {

// Tells the user the reason of the last failed file operation when it is one
// the user can act on: the file is in use by another process, or access to
// it is denied. Other errors show nothing here; the command's own message
// follows.
void ReportFileError();

}  // namespace remnexa
