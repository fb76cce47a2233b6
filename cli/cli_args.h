// Argument parsing shared by the commands of remnexa-cli.
//
// A command describes itself in a CommandSyntax; ParseArgs checks the
// arguments against it and prints the command's help for --help or -h.
// Options may come anywhere; "--" ends them, so that a positional text may
// begin with "-". A valued option is written "--name VALUE" or "--name=VALUE".
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace remnexa::cli {

struct OptionSyntax {
    const char* name;       // "--yes"
    const char* valueName;  // "N" for a valued option, nullptr for a flag
    const char* help;
};

struct CommandSyntax {
    const char* usage;      // "new BASE [--yes]" (without the program name)
    const char* summary;    // what the command does, one or more lines
    std::vector<OptionSyntax> options;
    int minPositional = 0;
    int maxPositional = 0;
};

struct Args {
    std::vector<std::string> positional;
    std::set<std::string> flags;               // flags given, e.g. "--yes"
    std::map<std::string, std::string> values; // valued options given
    bool Has(const std::string& flag) const { return flags.count(flag) > 0; }
};

// Fills `args`. Returns -1 when the command should run; otherwise the exit
// code to return at once: 0 after printing the help to stdout, 2 after a usage
// error (message and usage line to stderr).
int ParseArgs(int argc, char** argv, const CommandSyntax& syntax, Args& args);

// Prints "remnexa-cli: <text>" and the usage line to stderr; returns 2.
int UsageError(const CommandSyntax& syntax, const std::string& text);

// A number as the commands take it: one to `maxDigits` (at most 9) decimal
// digits and nothing else, no sign, no space. False when the text is none.
bool ParseDecimal(const std::string& text, size_t maxDigits, unsigned long& value);

// BASE as the user gives it: a database path with or without ".rdb". Returns
// the path with ".rdb" appended when it lacks it.
std::string ElementFilePath(const std::string& base);
// False when BASE names no file (empty, or ending in a separator or in
// nothing but ".rdb").
bool NamesDatabase(const std::string& base);

}  // namespace remnexa::cli
