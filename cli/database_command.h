// The run that every command of remnexa-cli shares: the arguments checked,
// the screen installed, the database opened, the command's own work, the
// close and the exit code. A command file holds only what is its own.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "cli/cli_args.h"

namespace remnexa::cli {

// How a command reaches the database BASE names.
enum class DatabaseAccess {
    Reading,  // OpenForReading before the body, CloseAfterReading after it
    Change,   // OpenForChange before the body, CloseAfterWriting after it
    Append,   // as Change, for a body that does nothing but append items
    Own,      // the body opens and closes it itself
};

struct DatabaseCommand {
    const CommandSyntax& syntax;
    DatabaseAccess access;
    // Checks of the arguments beyond the syntax, made before anything is
    // opened: the text of a usage error, or empty when they are right.
    std::function<std::string(const Args&)> checkArgs = {};
    // The command's own work; returns its exit code.
    std::function<int(const Args&)> body = {};
    // Which positional argument is BASE.
    size_t basePosition = 0;
};

// Parses the arguments (0 after the help, 2 after a usage error), refuses a
// BASE that names no database file and whatever checkArgs refuses (2),
// installs the CLI's screen (the program's questions answered Yes only with
// --yes), opens BASE as `access` says (1 when that fails), runs the body and
// closes. The exit code is the body's, or 1 when the body gave 0 but an error
// message was shown; with DatabaseAccess::Own it is the body's as it stands.
int RunDatabaseCommand(int argc, char** argv, const DatabaseCommand& command);

}  // namespace remnexa::cli
