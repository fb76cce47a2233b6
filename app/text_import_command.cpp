// The File menu's "Import Text (TSV/CSV)..." command.
#include "app/text_import_command.h"

#include "app/exchange_commands.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/lifecycle.h"
#include "store/settings_file.h"

namespace remnexa {

namespace {

// Picks a delimited text file, lets a preview settle how it is read, and only then makes room and
// imports. The helpers find the target's base path and HTML setting beforehand by borrowing global
// state and putting it back.
constexpr const char* TextFilter = "Text files (*.tsv;*.csv;*.txt)|*.tsv;*.csv;*.txt|All files (*.*)|*.*";

// The file chosen for the last text import: the file dialog of an append starts there.
std::string LastTextImportPath;

}  // namespace

std::string BaseOfImport(const std::string& path) {
    const std::string path0 = DatabasePath, name0 = DatabaseName;
    // CutDatabaseExtension works on the globals, so the path is lent to it and both values are
    // restored below.
    DatabasePath = path;
    CutDatabaseExtension();
    std::string base = DatabasePath;
    DatabasePath = path0;
    DatabaseName = name0;
    return base;
}

bool DatabaseHoldsHtml(const std::string& basePath) {
    const FontRecord question = QuestionFont, answer = AnswerFont;
    const uint8_t utf8 = UTF8, html = HTML, ratio = Ratio;
    const bool dirty = SettingsDirty;
    const std::string fileName = SettingsFileName;
    // This read overwrites the live settings saved above; any further global it comes to change
    // needs the same save and restore.
    ReadSettingsFile(basePath);
    const bool holdsHtml = HTML != 0;
    QuestionFont = question;
    AnswerFont = answer;
    UTF8 = utf8;
    HTML = html;
    Ratio = ratio;
    SettingsDirty = dirty;
    SettingsFileName = fileName;
    return holdsHtml;
}

void ImportTextCommand(TextImportPreview preview, const std::string& chosenFile) {
    const bool append = AskToAppend();
    FileDialogRequest request;
    request.title = "Open text file...";
    request.filter = TextFilter;
    request.defaultExtension = "tsv";
    const std::string path = ChooseImportFile(request, append, LastTextImportPath, chosenFile);
    if (path.empty()) return;
    const std::string base = append ? DatabasePath : BaseOfImport(path);
    const bool keepHtml = append ? HTML != 0 : DatabaseHoldsHtml(base);
    DelimitedTextOptions options;
    // Without a preview the default options are used; a refusal returns while the open database is
    // still untouched.
    if (preview != nullptr && !preview(path, keepHtml, options)) return;
    // Room is made while DatabasePath still names the open database; only a replacing import then
    // points it at the new one.
    MakeRoomForImport(append);
    if (!append) {
        DatabasePath = path;
        CutDatabaseExtension();
    }
    ImportChosenFile(ExchangeFormat::DelimitedText, append, path, options);
}

}  // namespace remnexa
