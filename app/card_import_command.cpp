#include "app/card_import_command.h"

#include "app/exchange_commands.h"
#include "app/open_commands.h"
#include "learning/screen_modes.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/lifecycle.h"

namespace remnexa {

namespace {

constexpr const char* CardPackageFilter = "Card packages (*.cards)|*.cards|All files (*.*)|*.*";

}  // namespace

void ImportCardPackageCommand(const std::string& chosenFile) {
    const bool append = Db.DatabaseOpen && AskYesNo(MessageOwner::MainWindow, "Append to currently opened database?\r\n" +
                                                                                  DatabasePath + ".rdb");
    if (Db.DatabaseOpen) {
        if (append) {
            // The screen shows no database while the import runs into it.
            Db.DatabaseOpen = false;
            EnterIdle();
            Db.DatabaseOpen = true;
        } else {
            CloseCurrent();
        }
    }
    std::string path = chosenFile;
    if (path.empty()) {
        FileDialogRequest request;
        request.title = "Open card package...";
        request.filter = CardPackageFilter;
        request.defaultExtension = "cards";
        request.mustExist = true;
        path = append ? std::string() : DatabasePath;
        if (!ChooseFile(request, path)) return;
    }
    if (!append) {
        // The new database is named after the package.
        DatabasePath = path;
        CutDatabaseExtension();
    }
    ImportChosenFile(ExchangeFormat::CardPackage, append, path);
}

}  // namespace remnexa
