// The commands that change every item, each after its question.
#include "app/database_commands.h"

#include "learning/reset_database.h"
#include "learning/swap_all.h"
#include "platform/screen_seam.h"
#include "store/database.h"

namespace remnexa {

void ResetCommand() {
    if (!Db.DatabaseOpen || !AskYesNo(MessageOwner::MainWindow, "Reset database?")) return;
    ResetDatabase();
}

int SwapAllCommand() {
    if (!Db.DatabaseOpen || !AskYesNo(MessageOwner::MainWindow, "Do you want swap all items in database?")) return -1;
    return SwapAllItems();
}

}  // namespace remnexa
