// "Find..." and "Find next".
#include "app/find_commands.h"

#include "learning/find_goto.h"
#include "platform/screen_seam.h"
#include "platform/utf.h"
#include "store/database.h"

namespace remnexa {

// Both commands search for this text, which outlives the prompt, so a repeated search uses
// whatever the last confirmed prompt left here.
std::u16string PromptText;

void FindCommand() {
    // Editing a copy keeps the previous search text when the prompt is cancelled.
    std::u16string text = PromptText;
    if (PromptString("Find what", text) <= 0) return;
    PromptText = text.substr(0, PromptTextLimit);
    if (!FindFrom(0, PromptText)) {
        ShowMessage(MessageOwner::MainWindow,
                    "Cannot find the string\n'" + platform::Utf16ToUtf8(PromptText) + "'",
                    MessageIcon::Information);
    }
}

void FindNextCommand() {
    // An empty database stops here too, since 0 >= 0.
    if (Db.CurrentItem >= Db.Index.ItemCount) return;
    if (!FindFrom(Db.CurrentItem + 1, PromptText)) FindFrom(0, PromptText);
}

}  // namespace remnexa
