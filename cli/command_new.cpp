// remnexa-cli new: create an empty database.
#include <cstdio>

#include "app/open_commands.h"
#include "cli/cli_args.h"
#include "cli/cli_screen.h"
#include "cli/commands.h"
#include "cli/database_command.h"
#include "platform/file.h"
#include "store/database.h"
#include "store/lifecycle.h"

namespace remnexa::cli {

namespace {

const CommandSyntax Syntax = {
    "new BASE [--yes]",
    "Creates an empty database: BASE.rdb and BASE.rbi (BASE with or without \".rdb\").\n"
    "An existing database is only overwritten with --yes; its settings file is kept.",
    {{"--yes", nullptr, "overwrite an existing database"}},
    1,
    1,
};

// Creates BASE (asking before it overwrites one) and closes it.
int CreateAndClose(const Args& args) {
    DatabasePath = ElementFilePath(args.positional[0]);
    platform::SetLastError(platform::ErrorNone);
    CreateDatabase();
    if (!Db.DatabaseOpen) {
        if (!DeclinedQuestion().empty()) {
            PrintMessage(DeclinedQuestion());
            PrintMessage("No: the database was left as it is (--yes overwrites it).");
        } else {
            // A refused open has told what failed; the system's reason follows.
            PrintFailureReason(DatabasePath);
        }
        return 1;
    }
    CloseDatabase();
    std::printf("Created %s.rdb\n", DatabasePath.c_str());
    return 0;
}

}  // namespace

int RunNew(int argc, char** argv) {
    return RunDatabaseCommand(argc, argv, {.syntax = Syntax, .access = DatabaseAccess::Own, .body = CreateAndClose});
}

}  // namespace remnexa::cli
