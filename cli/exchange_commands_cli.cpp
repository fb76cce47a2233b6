// remnexa-cli import-qa, import-xml, import-tsv, export-qa, export-xml and
// export-tsv: the import and export commands of the program, with the files named on the command line in
// place of the file dialogs.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/exchange_commands.h"
#include "cli/cli_args.h"
#include "cli/cli_open.h"
#include "cli/cli_output.h"
#include "cli/cli_screen.h"
#include "cli/commands.h"
#include "cli/database_command.h"
#include "exchange/delimited_text.h"
#include "exchange/exchange_report.h"
#include "exchange/import_export.h"
#include "platform/file.h"
#include "platform/screen_seam.h"
#include "store/database.h"

namespace remnexa::cli {

namespace {

// Runs the import and export commands by filling in from the command line what the dialogs would
// have asked. RunImport and RunExport go through RunDatabaseCommand with Own access: its checkArgs
// step stores the options in the variables of this namespace, and its body step, Import or Export,
// reads them afterwards, so that order matters. The work itself is done by ImportChosenFile and
// ExportChosenDatabase, called inside RunWithReport, which holds their messages until the outcome
// is known. The export range takes a detour through the screen table, where CliExportRange stands
// in for the range dialog.
const CommandSyntax ImportQaSyntax = {
    "import-qa FILE BASE [--append] [--yes]",
    "Imports the Q&A text file FILE ('Q: ' and 'A: ' lines, an empty line after each\n"
    "item) into a new database BASE, or adds its items to the existing BASE with\n"
    "--append. An existing database is only replaced with --yes, and only once the\n"
    "new one is complete: a failed import leaves it as it was. FILE may be UTF-8 or\n"
    "UTF-16 with a byte-order mark, with any line ends. Exit code 3 when the import\n"
    "finished but left part of FILE out (the message says what and where).",
    {{"--append", nullptr, "add the items to the existing database BASE"},
     {"--yes", nullptr, "replace an existing database"}},
    2,
    2,
};

const CommandSyntax ImportXmlSyntax = {
    "import-xml FILE BASE [--yes]",
    "Imports the XML file FILE, texts and learning data, into a new database BASE.\n"
    "An existing database is only replaced with --yes, and only once the new one is\n"
    "complete: a failed import leaves it as it was. Exit code 3 when the import\n"
    "finished but left items of FILE out (the message says how many and why).",
    {{"--yes", nullptr, "replace an existing database"}},
    2,
    2,
};

const CommandSyntax ImportCardsSyntax = {
    "import-cards FILE BASE [--append] [--yes]",
    "Imports the card package FILE (a .cards file that another flash-card program\n"
    "exports: a zip archive holding cards.xml) into a new database BASE, or adds its\n"
    "items to the existing BASE with --append. Front-to-back and both-ways cards\n"
    "become items with their repetition data; a vocabulary card becomes foreign word\n"
    "to pronunciation and meaning. An existing database is only replaced with --yes,\n"
    "and only once the new one is complete: a refused or failed import leaves it as\n"
    "it was. Exit code 3 when the import finished but left cards, notes or media of\n"
    "FILE out (the message says what).",
    {{"--append", nullptr, "add the items to the existing database BASE"},
     {"--yes", nullptr, "replace an existing database"}},
    2,
    2,
};

const CommandSyntax ExportQaSyntax = {
    "export-qa BASE FILE [--from N] [--to M] [--yes]",
    "Writes the items N to M (counted from 1; default all) of the database BASE into\n"
    "the Q&A text file FILE. An existing FILE is only replaced with --yes, and only\n"
    "once the new one is complete: a failed export leaves it as it was.",
    {{"--from", "N", "first item, counted from 1"},
     {"--to", "M", "last item"},
     {"--yes", nullptr, "replace an existing FILE"}},
    2,
    2,
};

const CommandSyntax ExportXmlSyntax = {
    "export-xml BASE FILE [--yes]",
    "Writes every item of the database BASE, texts and learning data, into the XML\n"
    "file FILE (well-formed XML 1.0 that any XML parser reads). An existing FILE is\n"
    "only replaced with --yes, and only once the new one is complete: a failed\n"
    "export leaves it as it was.",
    {{"--yes", nullptr, "replace an existing FILE"}},
    2,
    2,
};

const CommandSyntax ImportTsvSyntax = {
    "import-tsv FILE BASE [--append] [--yes] [OPTIONS]",
    "Imports the tab- or comma-separated text file FILE (one item per row, quoted\n"
    "fields as in RFC 4180) into a new database BASE, or adds its items to the\n"
    "existing BASE with --append. The separator is detected when not given; header\n"
    "lines such as '#separator:tab' and '#html:true' at the top are honoured. The\n"
    "question and answer are the first two columns unless --columns says otherwise\n"
    "(columns counted from 1). An existing database is only replaced with --yes, and\n"
    "only once the new one is complete: a failed import leaves it as it was. Exit\n"
    "code 3 when the import finished but left part of FILE out.",
    {{"--append", nullptr, "add the items to the existing database BASE"},
     {"--yes", nullptr, "replace an existing database"},
     {"--separator", "S", "tab, comma or semicolon (default: detected)"},
     {"--columns", "N,M", "the question column N and the answer column M"},
     {"--html", nullptr, "the fields hold HTML (<br> is a line break)"}},
    2,
    2,
};

const CommandSyntax ExportTsvSyntax = {
    "export-tsv BASE FILE [--from N] [--to M] [--yes] [OPTIONS]",
    "Writes the items N to M (counted from 1; default all) of the database BASE into\n"
    "FILE, one row of question and answer per item, quoted as RFC 4180 has it, in\n"
    "UTF-8 with CR LF line ends. The separator is a comma for a FILE ending in .csv\n"
    "and a tab for any other, unless --separator is given. An existing FILE is only\n"
    "replaced with --yes, and only once the new one is complete.",
    {{"--from", "N", "first item, counted from 1"},
     {"--to", "M", "last item"},
     {"--separator", "S", "tab, comma or semicolon"},
     {"--yes", nullptr, "replace an existing FILE"}},
    2,
    2,
};

// How import-tsv reads its file and which separator export-tsv writes.
DelimitedTextOptions TextOptions;

// --separator: the text of a usage error, or empty.
std::string TakeSeparator(const Args& args) {
    // 0 stands for a separator that was not given: an import then detects it and an export goes by
    // the ending of FILE. Setting it first keeps an earlier choice from lingering.
    TextOptions.Separator = 0;
    if (args.values.count("--separator") == 0) return "";
    const std::string& name = args.values.at("--separator");
    // The names are compared exactly, so "Tab" or a literal comma ends in the usage error below.
    if (name == "tab") {
        TextOptions.Separator = u'\t';
    } else if (name == "comma") {
        TextOptions.Separator = u',';
    } else if (name == "semicolon") {
        TextOptions.Separator = u';';
    } else {
        return "--separator takes tab, comma or semicolon";
    }
    return "";
}

// --separator, --columns and --html of import-tsv: the text of a usage error, or empty.
std::string TakeTextOptions(const Args& args) {
    // Starts from the defaults and must come before TakeSeparator, whose result it would otherwise
    // wipe out. RunImport uses this check for each import format, so those without text options go
    // on with the defaults.
    TextOptions = DelimitedTextOptions{};
    if (std::string error = TakeSeparator(args); !error.empty()) return error;
    TextOptions.Html = args.Has("--html");
    // Without --columns the column numbers keep their defaults.
    if (args.values.count("--columns") == 0) return "";
    const std::string& columns = args.values.at("--columns");
    const size_t comma = columns.find(',');
    unsigned long question = 0, answer = 0;
    // The text is split at its first comma: "2,1" makes column 2 the question and column 1 the
    // answer, while "3,3" and "0,1" are refused. The order of the tests matters, since the comma
    // must be found before the halves are cut and both numbers parsed before they are compared.
    if (comma == std::string::npos || !ParseDecimal(columns.substr(0, comma), 4, question) ||
        !ParseDecimal(columns.substr(comma + 1), 4, answer) || question < 1 || answer < 1 || question > 1000 ||
        answer > 1000 || question == answer)
        return "--columns takes two different column numbers from 1 to 1000, such as 1,2";
    // Both numbers are between 1 and 1000 here, so the narrowing loses nothing.
    TextOptions.QuestionColumn = static_cast<int32_t>(question);
    TextOptions.AnswerColumn = static_cast<int32_t>(answer);
    return "";
}

// The range the export dialog returns: --from and --to, else what it proposes.
bool HasFrom = false, HasTo = false;
// Each value counts only while its flag above is true; otherwise it may be left from before.
uint16_t RangeFrom = 0, RangeTo = 0;

// Both references arrive holding the proposed range, and an end that was not given stays as it is.
// With a proposal of 1 to 40, --from 5 alone gives 5 to 40.
void CliExportRange(uint16_t, uint16_t& from, uint16_t& to) {
    if (HasFrom) from = RangeFrom;
    if (HasTo) to = RangeTo;
}

// A number for --from or --to; false when the text is none.
bool ParseRangeValue(const std::string& text, uint16_t& value) {
    // Read into a wider type so that a number too large can be seen and refused: 70000 cast
    // straight to 16 bits would become 4464. On false, value is left untouched.
    unsigned long number = 0;
    if (!ParseDecimal(text, 5, number) || number > 65535) return false;
    value = static_cast<uint16_t>(number);
    return true;
}

// Prints the question that was answered No and then what that meant, so the user sees why nothing
// happened. The 1 it returns is meant to be passed on as the exit code.
int Declined(const std::string& what) {
    PrintMessage(DeclinedQuestion());
    PrintMessage("No: " + what + " (--yes answers Yes).");
    return 1;
}

// The messages of one import or export, held until it is known whether it
// succeeded: the report of a success is its result, for stdout.
struct HeldMessage {
    // The detail is empty for a message that came without one, and an empty detail is not printed.
    std::string text, detail;
};
// Kept in the order of arrival, which RunWithReport relies on: after a success it takes the last
// entry for the report.
std::vector<HeldMessage> Held;

// The owner and the icon are dropped, so an error and a notice are held alike, and the result of
// the run decides how they are written.
void HoldMessage(MessageOwner, const std::string& text, MessageIcon) { Held.push_back({text, ""}); }

void HoldDetailedMessage(MessageOwner, const std::string& text, const std::string& detail, MessageIcon) {
    Held.push_back({text, detail});
}

// Runs the import or export with the messages held, then writes them: the
// report of a success to stdout up to its first empty line (what was
// written where), the rest as messages.
bool RunWithReport(const std::function<bool()>& run) {
    // InstallScreen returns the table it replaces, so installing an empty one is how the current
    // table is read. The screen has no functions until the next InstallScreen, so nothing may be
    // shown or asked in between.
    const ScreenSeam table = InstallScreen(ScreenSeam());
    // A copy with two entries changed, so questions and the range dialog still reach the functions
    // installed before.
    ScreenSeam holding = table;
    holding.ShowMessage = HoldMessage;
    holding.ShowDetailedMessage = HoldDetailedMessage;
    InstallScreen(holding);
    Held.clear();
    const bool ok = run();
    // Put back whether the run succeeded or not, and before the printing, so nothing that follows
    // ends up in Held.
    InstallScreen(table);
    for (size_t i = 0; i < Held.size(); ++i) {
        std::string text = Held[i].text;
        // Only the last message of a success is its report. Earlier ones, and each message of a
        // failure, go through PrintMessage whole.
        if (ok && i + 1 == Held.size()) {
            // An empty line parts the result from its notes: "Done\r\nA\r\n\r\nNote" puts "Done"
            // and "A" on stdout and passes "Note" on as a message. The 4 added below is the length
            // of this separator.
            const size_t notes = text.find("\r\n\r\n");
            std::string result = text.substr(0, notes);
            // Each replacement removes one CR LF and adds none, so the loop comes to an end.
            for (size_t crlf; (crlf = result.find("\r\n")) != std::string::npos;) result.replace(crlf, 2, "\n");
            std::printf("%s\n", result.c_str());
            // The test for npos is needed because npos + 4 wraps round to 3, which would print
            // most of the report a second time.
            text = notes == std::string::npos ? "" : text.substr(notes + 4);
        }
        if (!text.empty()) PrintMessage(text);
        if (!Held[i].detail.empty()) PrintMessage(Held[i].detail);
    }
    return ok;
}

// FILE into BASE; the import creates or opens the database itself.
int Import(const Args& args, ExchangeFormat format) {
    const std::string& file = args.positional[0];
    const std::string& base = args.positional[1];
    bool append = args.Has("--append");
    // Checked before the database is opened or its path set, so a mistyped FILE has no effect on
    // BASE.
    if (!platform::FileExists(file)) {
        std::error_code error;
        // The form with an error code does not throw. It gives false for a path that does not
        // exist, so the message then names a missing file, not a folder.
        const bool folder = std::filesystem::is_directory(file, error);
        PrintMessage("Cannot read " + file + ": " + std::strerror(folder ? EISDIR : ENOENT));
        return 1;
    }
    // An append needs the existing database open before the import begins, and stops here when it
    // cannot be opened. Otherwise only the path is set, and the question about replacing a
    // database comes up during the import.
    if (append) {
        if (!OpenForWriting(base, true)) return 1;
    } else {
        DatabasePath = BasePathOf(base);
    }
    if (RunWithReport([&] { return ImportChosenFile(format, append, file, TextOptions); })) {
        // XML items and cards skipped as too long are items of the file that are not in the database.
        const bool leftOut =
            ImportLeftSomethingOut() || (format != ExchangeFormat::QaText && ExchangeReport.SkippedCount > 0);
        // 3 tells a script that the import finished but is incomplete. Two skipped items give 3
        // for XML, cards or delimited text; for Q&A text that count is not looked at, and
        // ImportLeftSomethingOut alone decides.
        return leftOut ? 3 : 0;
    }
    // A false result is either a No to a question or a failure. The messages held during a failure
    // have already been printed by RunWithReport, so the code alone is returned for it.
    if (!DeclinedQuestion().empty()) return Declined("nothing was imported");
    return 1;
}

// --from and --to, kept for CliExportRange: the text of a usage error, or empty.
std::string TakeRange(const Args& args) {
    // Both flags are set before either value is parsed, so they describe these arguments even when
    // the first value is refused.
    HasFrom = args.values.count("--from") > 0;
    HasTo = args.values.count("--to") > 0;
    // When both values are wrong, the error names --from alone.
    if (HasFrom && !ParseRangeValue(args.values.at("--from"), RangeFrom)) return "--from takes a number from 0 to 65535";
    if (HasTo && !ParseRangeValue(args.values.at("--to"), RangeTo)) return "--to takes a number from 0 to 65535";
    return "";
}

// BASE into FILE; the export opens the database itself.
int Export(const Args& args, ExchangeFormat format) {
    const std::string& base = args.positional[0];
    const std::string& file = args.positional[1];
    // The CLI's table, with the range taken from --from and --to.
    ScreenSeam table = InstallScreen(ScreenSeam());
    // Has to be in place before RunWithReport, which copies the installed table and so carries
    // this entry along.
    table.ExportRangeDialog = CliExportRange;
    InstallScreen(table);
    DatabasePath = BasePathOf(base);
    // Comes before the question about FILE, so nobody is asked to replace a file for a database
    // that does not exist.
    if (!platform::FileExists(DatabasePath + ".rdb")) {
        PrintMessage("No database: " + DatabasePath + ".rdb does not exist.");
        return 1;
    }
    // The save dialog asks before replacing a file.
    if (platform::FileExists(file) &&
        !AskYesNo(MessageOwner::MainWindow, file + " already exists.\r\nDo you want to replace it?")) {
        // Returned before the export starts, so the existing FILE has not been touched.
        return Declined("nothing was exported");
    }
    // The lambda may capture by reference because RunWithReport calls it before it returns.
    // TextOptions.Separator was set by TakeSeparator during the argument check.
    if (RunWithReport([&] { return ExportChosenDatabase(format, file, TextOptions.Separator); })) return 0;
    // Damaged items make the export count as failed although the others were written, so the
    // message says where they are. The exit code is 1 here, not the 3 that an incomplete import
    // gives.
    if (const int unreadable = ExchangeReport.UnreadableCount; unreadable > 0)
        PrintMessage(Counted(unreadable, "damaged item") + " could not be read; the others are in " + file + ".");
    return 1;
}

// FILE comes before BASE in the imports, so basePosition must be 1, or RunDatabaseCommand would
// check the name of FILE as that of the database. The syntax is held by reference and has to
// outlive the call, as the tables above do.
int RunImport(int argc, char** argv, ExchangeFormat format, const CommandSyntax& syntax) {
    return RunDatabaseCommand(argc, argv,
                              {.syntax = syntax,
                               .access = DatabaseAccess::Own,
                               .checkArgs = TakeTextOptions,
                               .body = [format](const Args& args) { return Import(args, format); },
                               .basePosition = 1});
}

// BASE comes first in the exports, which is the default basePosition. The range is checked before
// the separator, and the first error found is the one reported.
int RunExport(int argc, char** argv, ExchangeFormat format, const CommandSyntax& syntax) {
    return RunDatabaseCommand(argc, argv,
                              {.syntax = syntax,
                               .access = DatabaseAccess::Own,
                               .checkArgs =
                                   [](const Args& args) {
                                       std::string error = TakeRange(args);
                                       return error.empty() ? TakeSeparator(args) : error;
                                   },
                               .body = [format](const Args& args) { return Export(args, format); }});
}

}  // namespace

// Each of these commands pairs a format with its syntax table. The format steers the work and the
// table decides which options are accepted, so the two must be changed together.
int RunImportQa(int argc, char** argv) { return RunImport(argc, argv, ExchangeFormat::QaText, ImportQaSyntax); }
int RunImportXml(int argc, char** argv) { return RunImport(argc, argv, ExchangeFormat::Xml, ImportXmlSyntax); }
int RunImportCards(int argc, char** argv) {
    return RunImport(argc, argv, ExchangeFormat::CardPackage, ImportCardsSyntax);
}
int RunExportQa(int argc, char** argv) { return RunExport(argc, argv, ExchangeFormat::QaText, ExportQaSyntax); }
int RunExportXml(int argc, char** argv) { return RunExport(argc, argv, ExchangeFormat::Xml, ExportXmlSyntax); }
int RunImportTsv(int argc, char** argv) {
    return RunImport(argc, argv, ExchangeFormat::DelimitedText, ImportTsvSyntax);
}
// One format serves tab, comma and semicolon files alike; the separator comes from the option or
// the ending of FILE, not from the name of the command.
int RunExportTsv(int argc, char** argv) {
    return RunExport(argc, argv, ExchangeFormat::DelimitedText, ExportTsvSyntax);
}

}  // namespace remnexa::cli
