// The File menu's import and export commands.
#include "app/exchange_commands.h"

#include <string>

#include "app/backup_commands.h"
#include "app/backups.h"
#include "app/file_errors.h"
#include "app/open_commands.h"
#include "exchange/exchange_report.h"
#include "exchange/import_export.h"
#include "learning/screen_modes.h"
#include "platform/file.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/lifecycle.h"

namespace remnexa {

namespace {

// Runs the menu's imports and exports: questions and file dialogs first, then the driver, then one
// message built from what the driver left in ExchangeReport. Each command has two halves, the
// second of which takes paths already chosen and can be called by itself. DatabasePath carries the
// choice of database between them as a base path without extension, so it must be set before the
// second half runs. An import into a database that already exists is preceded by a backup unless
// one was made today, and a successful import is followed by another.
constexpr const char* QaFilter = "Q&A files (*.txt)|*.txt|All files (*.*)|*.*";
constexpr const char* XmlFilter = "XML files (*.xml)|*.xml|All files (*.*)|*.*";
constexpr const char* TextFilter = "Text files (*.tsv;*.csv;*.txt)|*.tsv;*.csv;*.txt|All files (*.*)|*.*";
constexpr const char* DatabaseFilter = "Remnexa database files (*.rdb)|*.rdb|All files (*.*)|*.*";

// The file dialogs of each format.
struct FormatDialogs {
    const char* openTitle;
    const char* saveTitle;
    const char* filter;
    const char* extension;
};

FormatDialogs DialogsOf(ExchangeFormat format) {
    switch (format) {
    case ExchangeFormat::Xml: return {"Open XML file...", "Save XML file...", XmlFilter, "xml"};
    case ExchangeFormat::DelimitedText: return {"Open text file...", "Save text file...", TextFilter, "tsv"};
    case ExchangeFormat::QaText:
    // A card package is chosen by its own command (card_import_command.h).
    case ExchangeFormat::CardPackage: break;
    }
    // Q&A text takes these dialogs, and so does whatever format has no case of its own that
    // returns above.
    return {"Open Q&A file...", "Save Q&A file...", QaFilter, "txt"};
}

// The file chosen for the last import: the file dialog of an append starts there.
std::string LastImportPath;

// "Error while importing database!" or "... exporting ...", with the reason.
void ShowFailure(const std::string& text) {
    ShowMessage(MessageOwner::MainWindow, text, ExchangeReport.FailureDetail, MessageIcon::Error);
}

// ReportFileError for the failure the driver recorded, unless that was shown already.
void ReportRecordedFailure() {
    // FailureReported keeps one failure from being told twice, and an empty detail means there is
    // nothing recorded to tell.
    if (ExchangeReport.FailureReported || ExchangeReport.FailureDetail.empty()) return;
    ExchangeReport.FailureReported = true;
    // ReportFileError chooses its text by the platform's last error, which later calls may have
    // changed since the failure, so the recorded code is put back first.
    platform::SetLastError(ExchangeReport.FailureCode);
    ReportFileError();
}

}  // namespace

bool ImportChosenFile(ExchangeFormat format, bool append, const std::string& importPath,
                      const DelimitedTextOptions& textOptions) {
    // Only a new database can overwrite one, so an append is not asked about. A No ends here,
    // before any backup or import has run.
    if (!append && DatabaseExists(DatabasePath) &&
        !AskYesNo(MessageOwner::MainWindow, "Overwrite old data files?\r\n" + DatabasePath + ".rdb")) {
        return false;
    }
    // The database as it was gets its backup of the day before the import
    // changes it, and the imported one a backup of its own after.
    if (DatabaseExists(DatabasePath) && !HasBackupOfToday(DatabasePath)) BackUpDatabase(DatabasePath);
    bool ok = ImportDatabase(format, append, importPath, textOptions);
    if (ok) BackUpDatabase(DatabasePath);
    // The failures are tried from the most specific to the least: a refused package, a file
    // without a readable item, then everything else. Each branch returns, so one failure does not
    // get two of these result messages.
    if (!ok && !ExchangeReport.Refusal.empty()) {
        ShowMessage(MessageOwner::MainWindow,
                    "The card package cannot be imported:\r\n" + importPath + "\r\n\r\n" + ExchangeReport.Refusal +
                        (append ? "\r\n\r\nNothing was added." : "\r\n\r\nThe database was not changed."),
                    MessageIcon::Error);
        return false;
    }
    // Tells a sharing or access error before the result message, including the case where nothing
    // was read.
    if (!ok) ReportRecordedFailure();
    if (!ok && ExchangeReport.NothingRead) {
        std::string text = "No item could be read from the file:\r\n" + importPath;
        if (format == ExchangeFormat::Xml) {
            text += "\r\n\r\nIt is not an XML file of Remnexa items.";
        } else if (format == ExchangeFormat::DelimitedText) {
            text += "\r\n\r\nNo row has both a question and an answer column";
            // A line number of 0 means that no such line was recorded, and the hint is left out.
            if (ExchangeReport.FirstNotReadLine > 0)
                text += " (the first row without them is line " + std::to_string(ExchangeReport.FirstNotReadLine) + ")";
            text += "; try another separator or other columns.";
        } else if (format == ExchangeFormat::CardPackage) {
            text += "\r\n\r\nIt holds no card of a type that becomes an item (front-to-back, both ways or "
                    "vocabulary).";
        } else if (ExchangeReport.FirstNotReadLine > 0) {
            text += "\r\n\r\nLine " + std::to_string(ExchangeReport.FirstNotReadLine) +
                    " is the first that is neither a 'Q: ' or 'A: ' line nor blank.";
        }
        // The closing sentence differs because an append leaves the open database as it was, while
        // otherwise the database named by DatabasePath is meant.
        text += append ? "\r\n\r\nNothing was added." : "\r\n\r\nThe database was not changed.";
        ShowMessage(MessageOwner::MainWindow, text, MessageIcon::Error);
        return false;
    }
    if (!ok) {
        ShowFailure("Error while importing database!");
        return false;
    }
    std::string text = "File has been imported into:\r\n" + DatabasePath + ".rdb";
    const int32_t skipped = ExchangeReport.SkippedCount;
    if (skipped > 0) {
        text += "\r\n\r\n" + std::to_string(skipped);
        text += format == ExchangeFormat::Xml
                    ? " item(s) was skipped because the HTML text length exceeded 10000 characters."
                : format == ExchangeFormat::CardPackage
                    ? " item(s) was skipped because a text is longer than 9999 characters."
                    : " item(s) was skipped because the Q&A file has included unknown tags.";
    }
    text += ImportReportText();
    // An import that skipped items or left something out still returns true; only the icon changes
    // to a warning.
    const bool partial = skipped > 0 || ImportLeftSomethingOut();
    ShowMessage(MessageOwner::MainWindow, text, partial ? MessageIcon::Warning : MessageIcon::Information);
    return true;
}

bool ExportChosenDatabase(ExchangeFormat format, const std::string& exportPath, char16_t separator) {
    // The export works from the files that DatabasePath names, not from the open database. It is
    // not opened again here, whether the export succeeds or fails.
    CloseCurrent();
    if (!ExportDatabase(format, exportPath, separator)) {
        ReportRecordedFailure();
        ShowFailure("Error while exporting database!");
        return false;
    }
    std::string text = "Database has been exported into:\r\n" + exportPath;
    // Marked characters do not make the export fail: the file is complete with its marks, so the
    // message becomes a warning and the result stays true.
    const int32_t marked = ExchangeReport.MarkedCharacters;
    if (marked > 0) {
        text += "\r\n\r\n" + std::to_string(marked) +
                " character(s) could not be written as XML text (control characters, U+FFFE, U+FFFF or "
                "lone surrogates): they are kept as <?RemnexaChar?> marks, which Remnexa reads back and "
                "other programs leave out.";
    }
    ShowMessage(MessageOwner::MainWindow, text, marked > 0 ? MessageIcon::Warning : MessageIcon::Information);
    return true;
}

// With no database open the question is skipped and the answer is false, which callers take as an
// import into a new database.
bool AskToAppend() {
    return Db.DatabaseOpen &&
           AskYesNo(MessageOwner::MainWindow, "Append to currently opened database?\r\n" + DatabasePath + ".rdb");
}

std::string ChooseImportFile(FileDialogRequest request, bool append, std::string& lastPath,
                             const std::string& chosenFile) {
    // A file given by the caller, such as a dropped one, skips the dialog but is still remembered
    // in lastPath.
    std::string path = chosenFile;
    if (path.empty()) {
        request.mustExist = true;
        path = append ? lastPath : DatabasePath;
        if (!ChooseFile(request, path)) return {};
    }
    // Reached only once there is a file, so a Cancel leaves the remembered path as it was.
    lastPath = path;
    return path;
}

void MakeRoomForImport(bool append) {
    if (!Db.DatabaseOpen) return;
    if (append) {
        // The screen shows no database while the import runs into it.
        Db.DatabaseOpen = false;
        EnterIdle();
        // The database stays open throughout; only the flag is down while EnterIdle draws the
        // screen. It must be up again before the import, which appends to the open database.
        Db.DatabaseOpen = true;
    } else {
        CloseCurrent();
    }
}

void ImportCommand(ExchangeFormat format, const std::string& chosenFile) {
    bool xml = format == ExchangeFormat::Xml;
    // XML is never appended: the question is not asked, and the import always makes a database
    // named after the file.
    bool append = !xml && AskToAppend();
    // Comes before the file dialog, so the former database is already closed, or the screen idle
    // for an append, whatever is answered there.
    MakeRoomForImport(append);
    FileDialogRequest request;
    request.title = DialogsOf(format).openTitle;
    request.filter = DialogsOf(format).filter;
    request.defaultExtension = DialogsOf(format).extension;
    const std::string path = ChooseImportFile(request, append, LastImportPath, chosenFile);
    if (path.empty()) return;
    if (!append) {
        // The new database is named after the file chosen.
        DatabasePath = path;
        CutDatabaseExtension();
    }
    // The file's path is passed separately, because for a new database DatabasePath has lost its
    // extension by now, and for an append it names the open database.
    ImportChosenFile(format, append, path);
}

void ExportCommand(ExchangeFormat format) {
    if (!Db.DatabaseOpen) {
        FileDialogRequest request;
        request.title = "Open database...";
        request.filter = DatabaseFilter;
        request.defaultExtension = "rdb";
        // The dialog works on a copy, so a Cancel leaves DatabasePath unchanged. The database
        // chosen is only named here, not opened, since the export would close it anyway.
        std::string path = DatabasePath;
        if (!ChooseFile(request, path)) return;
        DatabasePath = path;
        CutDatabaseExtension();
    }
    // The save dialog proposes the database's own name.
    std::string exportPath = DatabasePath;
    FileDialogRequest request;
    request.save = true;
    request.title = DialogsOf(format).saveTitle;
    request.filter = DialogsOf(format).filter;
    request.defaultExtension = DialogsOf(format).extension;
    // ExportChosenDatabase does not ask about an existing file, so the question has to come from
    // this dialog.
    request.overwritePrompt = true;
    if (!ChooseFile(request, exportPath)) return;
    ExportChosenDatabase(format, exportPath);
}

}  // namespace remnexa
