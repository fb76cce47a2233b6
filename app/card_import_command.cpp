#include "app/card_import_command.h"

#include "app/exchange_commands.h"
#include "app/text_import_command.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/lifecycle.h"
#include "store/settings_file.h"

namespace remnexa {

namespace {

constexpr const char* CardPackageFilter = "Card packages (*.cards)|*.cards|All files (*.*)|*.*";

// The package chosen last: the file dialog of an append starts there.
std::string LastPackagePath;

}  // namespace

void ImportCardPackageCommand(CardImportPreview preview, const std::string& chosenFile) {
    const bool append = AskToAppend();
    FileDialogRequest request;
    request.title = "Open card package...";
    request.filter = CardPackageFilter;
    request.defaultExtension = "cards";
    const std::string path = ChooseImportFile(request, append, LastPackagePath, chosenFile);
    if (path.empty()) return;
    const bool keepHtml = append ? HTML != 0 : DatabaseHoldsHtml(BaseOfImport(path));
    if (preview != nullptr && !preview(path, keepHtml)) return;
    MakeRoomForImport(append);
    if (!append) {
        // The new database is named after the package.
        DatabasePath = path;
        CutDatabaseExtension();
    }
    ImportChosenFile(ExchangeFormat::CardPackage, append, path);
}

}  // namespace remnexa
