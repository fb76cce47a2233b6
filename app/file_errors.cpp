// What the user is told when a database or exchange file cannot be opened.
#include "app/file_errors.h"

#include "platform/file.h"
#include "platform/screen_seam.h"

namespace remnexa {

void ReportFileError() {
    switch (platform::LastError()) {
    case platform::ErrorSharingViolation:
        ShowMessage(MessageOwner::None,
                    "Cannot access the file because\nit is being used by another process!",
                    MessageIcon::Information);
        break;
    case platform::ErrorAccessDenied:
        ShowMessage(MessageOwner::None, "Access denied! Probably file has\nread-only attribute set.",
                    MessageIcon::Information);
        break;
    default:
        break;
    }
}

}  // namespace remnexa
