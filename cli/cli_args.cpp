// Argument parsing shared by the commands of remnexa-cli.
#include "cli/cli_args.h"

#include <cstdio>
#include <cstring>

namespace remnexa::cli {

namespace {

// Turns a command's raw arguments into positionals, flags and valued options, checked against its
// CommandSyntax, and holds the rules for numbers and database paths. ParseArgs goes through the
// arguments once, looking up each option with FindOption, and stops at the first error or help
// request. The positional count is checked only after that pass. Its result is -1 to go on, or
// else the exit code.
const OptionSyntax* FindOption(const CommandSyntax& syntax, const std::string& name) {
    for (const OptionSyntax& option : syntax.options)
        if (name == option.name) return &option;
    return nullptr;
}

void PrintHelp(const CommandSyntax& syntax) {
    std::printf("usage: remnexa-cli %s\n\n%s\n", syntax.usage, syntax.summary);
    std::printf("\noptions:\n");
    for (const OptionSyntax& option : syntax.options) {
        std::string left = option.name;
        if (option.valueName) left += std::string(" ") + option.valueName;
        std::printf("  %-16s %s\n", left.c_str(), option.help);
    }
    std::printf("  %-16s %s\n", "--help", "show this help");
}

}  // namespace

int UsageError(const CommandSyntax& syntax, const std::string& text) {
    std::fprintf(stderr, "remnexa-cli: %s\nusage: remnexa-cli %s\n", text.c_str(), syntax.usage);
    return 2;
}

int ParseArgs(int argc, char** argv, const CommandSyntax& syntax, Args& args) {
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        // An empty argument and a lone "-" count as positional, being too short for an option.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            args.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            PrintHelp(syntax);
            return 0;
        }
        std::string name = arg, value;
        bool hasValue = false;
        // Only the "--" form is split, at its first "=": "--name=a=b" gives the value "a=b".
        if (size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        }
        const OptionSyntax* option = FindOption(syntax, name);
        if (!option) return UsageError(syntax, "unknown option '" + name + "'");
        if (!option->valueName) {
            if (hasValue) return UsageError(syntax, "option '" + name + "' takes no value");
            args.flags.insert(name);
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= argc) return UsageError(syntax, "option '" + name + "' needs a value");
            // The next argument is taken as it is, even when it begins with "-".
            value = argv[++i];
        }
        // An option given twice keeps its last value.
        args.values[name] = value;
    }
    int count = static_cast<int>(args.positional.size());
    if (count < syntax.minPositional) return UsageError(syntax, "missing arguments");
    if (count > syntax.maxPositional) return UsageError(syntax, "too many arguments");
    return -1;
}

// `value` is written only on success, so a caller's default survives a refused text. Nine digits
// reach at most 999999999, which fits an unsigned long of 32 bits.
bool ParseDecimal(const std::string& text, size_t maxDigits, unsigned long& value) {
    if (text.empty() || text.size() > maxDigits) return false;
    unsigned long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    value = number;
    return true;
}

std::string ElementFilePath(const std::string& base) {
    static const std::string extension = ".rdb";
    // The size test comes first, as the subtraction would wrap for a shorter path. The match is
    // case-sensitive: "deck.RDB" becomes "deck.RDB.rdb".
    if (base.size() >= extension.size() &&
        base.compare(base.size() - extension.size(), extension.size(), extension) == 0)
        return base;
    return base + extension;
}

bool NamesDatabase(const std::string& base) {
    std::string path = ElementFilePath(base);
    // ElementFilePath ensures the four characters of ".rdb" are there to cut. "dir/" becomes
    // "dir/.rdb" and is cut back to "dir/", which the next line refuses.
    path.resize(path.size() - 4);
    return !path.empty() && path.back() != '/' && path.back() != '\\';
}

}  // namespace remnexa::cli
