// Opens the file of an import as ExchangeFile. UTF-8 files (with or without a
// byte-order mark) are read as they are; a file that starts with a UTF-16
// byte-order mark (little- or big-endian, as editors save "Unicode" text) is
// converted to UTF-8 first. A lone surrogate or an odd last byte of such a
// file reads as U+FFFD and is counted like bytes that are no UTF-8.
#pragma once

#include <string>

namespace remnexa {

// False, with the failure recorded (NoteFailure), when the file cannot be read.
bool OpenImportFile(const std::string& path);

}  // namespace remnexa
