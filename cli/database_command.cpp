// The run that every command of remnexa-cli shares.
#include "cli/database_command.h"

#include "cli/cli_open.h"
#include "cli/cli_screen.h"

namespace remnexa::cli {

// Takes a command through a chain of early returns in which the syntax, BASE and checkArgs come
// before the screen and the open, so a usage error is reported before a database is touched.
int RunDatabaseCommand(int argc, char** argv, const DatabaseCommand& command) {
    Args args;
    // A negative result means that the run goes on; 0 or more is already the exit code.
    if (int code = ParseArgs(argc, argv, command.syntax, args); code >= 0) return code;
    const std::string& base = args.positional[command.basePosition];
    if (!NamesDatabase(base)) return UsageError(command.syntax, "BASE names no database file");
    if (command.checkArgs) {
        if (const std::string error = command.checkArgs(args); !error.empty())
            return UsageError(command.syntax, error);
    }
    InstallCliScreen(args.Has("--yes"));
    switch (command.access) {
        case DatabaseAccess::Own:
            // Returns from inside the switch, so neither close below runs for such a command.
            return command.body(args);
        case DatabaseAccess::Reading:
            if (!OpenForReading(base)) return 1;
            break;
        case DatabaseAccess::Change:
            if (!OpenForChange(base)) return 1;
            break;
        case DatabaseAccess::Append:
            if (!OpenForChange(base, RecordCheck::EndInside)) return 1;
            break;
    }
    const int code = command.body(args);
    if (command.access == DatabaseAccess::Reading) {
        CloseAfterReading();
    } else {
        CloseAfterWriting();
    }
    // Asked after the close, so an error shown while closing counts too. A body's code other than
    // 0 passes unchanged.
    return code == 0 && ErrorShown() ? 1 : code;
}

}  // namespace remnexa::cli
