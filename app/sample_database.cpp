// The sample database of the first start: imported, then opened.
#include "app/sample_database.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/open_commands.h"
#include "exchange/exchange_report.h"
#include "exchange/import_export.h"
#include "platform/folders.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/lifecycle.h"

namespace remnexa {

namespace {

// Enough copies of the sample for anyone; beyond them the command gives up.
constexpr int MaxCopies = 1000;

// True when no file of the database `base` exists, not even as a link to
// nothing: an index or settings file left alone would be taken over.
bool NameIsFree(const std::string& base) {
    for (const char* extension : {".rdb", ".rbi", ".cfg"}) {
        std::error_code error;
        if (std::filesystem::symlink_status(base + extension, error).type() != std::filesystem::file_type::not_found)
            return false;
    }
    return true;
}

// "FOLDER/NAME", else "FOLDER/NAME 2", "FOLDER/NAME 3"...: the first that is free.
std::optional<std::string> FreeDatabasePath(const std::string& folder, const std::string& name) {
    const std::string base = folder + "/" + name;
    if (NameIsFree(base)) return base;
    for (int copy = 2; copy <= MaxCopies; ++copy) {
        const std::string numbered = base + " " + std::to_string(copy);
        if (NameIsFree(numbered)) return numbered;
    }
    return std::nullopt;
}

}  // namespace

bool OpenSampleDatabase(const std::string& name, const std::string& qaPath) {
    CloseCurrent();
    const std::string folder = platform::DocumentsFolder();
    const std::optional<std::string> base = FreeDatabasePath(folder, name);
    if (!base) {
        ShowMessage(
            MessageOwner::MainWindow, "The sample database could not be created:\r\n" + folder + "/" + name + ".rdb",
            "Every name up to \"" + name + " " + std::to_string(MaxCopies) + "\" is taken.", MessageIcon::Error);
        return false;
    }
    if (!DatabasePathFits(*base)) {
        ShowMessage(MessageOwner::MainWindow, "Path is too long!", MessageIcon::Error);
        return false;
    }
    DatabasePath = *base;
    SetDatabaseName();
    if (!ImportDatabase(ExchangeFormat::QaText, false, qaPath)) {
        ShowMessage(MessageOwner::MainWindow, "The sample database could not be created:\r\n" + *base + ".rdb",
                    ExchangeReport.FailureDetail, MessageIcon::Error);
        return false;
    }
    OpenRecent(*base);
    return Db.DatabaseOpen;
}

}  // namespace remnexa
