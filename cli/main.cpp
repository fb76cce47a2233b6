// remnexa-cli: the command-line companion over the same core as the window.
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "cli/commands.h"

namespace {

// One row of the table that both the dispatch in main and the usage text read, so a command added
// there is runnable and listed at once.
struct Command {
    const char* name;
    // Gets only the arguments behind the command's name, and its result becomes the exit code of
    // the process.
    int (*run)(int argc, char** argv);
    const char* summary;
};

// One entry per command, in the order --help lists them.
const std::vector<Command> Commands = {
    {"new", remnexa::cli::RunNew, "create an empty database"},
    {"add", remnexa::cli::RunAdd, "append an item to a database"},
    {"info", remnexa::cli::RunInfo, "show a database's counters and settings"},
    {"list", remnexa::cli::RunList, "list the items of a database"},
    {"check", remnexa::cli::RunCheck, "check (or --repair) the index of a database"},
    {"learn", remnexa::cli::RunLearn, "learn a database in the terminal"},
    {"calendar", remnexa::cli::RunCalendar, "show the items due on each day of a month"},
    {"stats", remnexa::cli::RunStats, "show the statistics: due days, grades, intervals, leeches"},
    {"find", remnexa::cli::RunFind, "list the items whose question or answer holds a text"},
    {"delete", remnexa::cli::RunDelete, "delete an item"},
    {"forget", remnexa::cli::RunForget, "make an item new again"},
    {"remember", remnexa::cli::RunRemember, "mark an item as memorized"},
    {"dismiss", remnexa::cli::RunDismiss, "leave an item out of learning"},
    {"reset", remnexa::cli::RunReset, "make every item new again"},
    {"swap-all", remnexa::cli::RunSwapAll, "exchange question and answer of every item"},
    {"import-qa", remnexa::cli::RunImportQa, "import a Q&A text file into a database"},
    {"import-xml", remnexa::cli::RunImportXml, "import an XML file into a new database"},
    {"import-cards", remnexa::cli::RunImportCards, "import a card package (.cards) into a database"},
    {"export-qa", remnexa::cli::RunExportQa, "export items of a database to a Q&A text file"},
    {"export-xml", remnexa::cli::RunExportXml, "export a database to an XML file"},
    {"backup", remnexa::cli::RunBackup, "make a snapshot of a database's files now"},
    {"backups", remnexa::cli::RunBackups, "list the snapshots of a database"},
    {"restore", remnexa::cli::RunRestore, "put a snapshot back in place of a database's files"},
    {"import-tsv", remnexa::cli::RunImportTsv, "import a tab- or comma-separated text file"},
    {"export-tsv", remnexa::cli::RunExportTsv, "export items to a tab- or comma-separated file"},
};

// The stream is the caller's choice: stdout when help was asked for, stderr when the usage follows
// an error, so that piped output stays free of it.
void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: remnexa-cli COMMAND [ARGS...]\n\ncommands:\n");
    // Names are padded to 12 columns, exactly the length of "import-cards". A longer name would
    // push its summary out of line.
    for (const Command& command : Commands)
        std::fprintf(out, "  %-12s %s\n", command.name, command.summary);
    std::fprintf(out, "\n'remnexa-cli COMMAND --help' describes a command; --version prints the version.\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Also guards the reading of argv[1] below.
    if (argc < 2) {
        std::fprintf(stderr, "remnexa-cli: no command given\n");
        PrintUsage(stderr);
        return 2;
    }
    // As a string_view, the name is compared by its characters; two plain char pointers would be
    // compared by address.
    std::string_view name = argv[1];
    // These words are tested before the table, so a command named "help" could not be reached.
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    if (name == "--version") {
        std::printf("remnexa-cli %s\n", REMNEXA_VERSION);
        return 0;
    }
    // The program name and the command name are cut off. For "remnexa-cli find BASE TEXT", argc is
    // 4, and RunFind gets 2 arguments with BASE as argv[0].
    for (const Command& command : Commands)
        if (name == command.name) return command.run(argc - 2, argv + 2);
    // Exit code 2 marks a call that named no known command, apart from the 1 with which commands
    // such as find and delete report that nothing was found or changed.
    std::fprintf(stderr, "remnexa-cli: unknown command '%s'\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}
