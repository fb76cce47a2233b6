// Argument parsing shared by the commands of remnexa-cli.
#include "cli/cli_args.h"

#include <cstdio>
#include <cstring>

namespace remnexa::cli {

namespace {

const OptionSpec* FindOption(const CommandSpec& spec, const std::string& name) {
    for (const OptionSpec& option : spec.options)
        if (name == option.name) return &option;
    return nullptr;
}

void PrintHelp(const CommandSpec& spec) {
    std::printf("usage: remnexa-cli %s\n\n%s\n", spec.usage, spec.summary);
    std::printf("\noptions:\n");
    for (const OptionSpec& option : spec.options) {
        std::string left = option.name;
        if (option.valueName) left += std::string(" ") + option.valueName;
        std::printf("  %-16s %s\n", left.c_str(), option.help);
    }
    std::printf("  %-16s %s\n", "--help", "show this help");
}

}  // namespace

int UsageError(const CommandSpec& spec, const std::string& text) {
    std::fprintf(stderr, "remnexa-cli: %s\nusage: remnexa-cli %s\n", text.c_str(), spec.usage);
    return 2;
}

int ParseArgs(int argc, char** argv, const CommandSpec& spec, Args& args) {
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            args.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            PrintHelp(spec);
            return 0;
        }
        std::string name = arg, value;
        bool hasValue = false;
        if (size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        }
        const OptionSpec* option = FindOption(spec, name);
        if (!option) return UsageError(spec, "unknown option '" + name + "'");
        if (!option->valueName) {
            if (hasValue) return UsageError(spec, "option '" + name + "' takes no value");
            args.flags.insert(name);
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= argc) return UsageError(spec, "option '" + name + "' needs a value");
            value = argv[++i];
        }
        args.values[name] = value;
    }
    int count = static_cast<int>(args.positional.size());
    if (count < spec.minPositional) return UsageError(spec, "missing arguments");
    if (count > spec.maxPositional) return UsageError(spec, "too many arguments");
    return -1;
}

std::string ElementFilePath(const std::string& base) {
    static const std::string extension = ".rdb";
    if (base.size() >= extension.size() &&
        base.compare(base.size() - extension.size(), extension.size(), extension) == 0)
        return base;
    return base + extension;
}

bool NamesDatabase(const std::string& base) {
    std::string path = ElementFilePath(base);
    path.resize(path.size() - 4);
    return !path.empty() && path.back() != '/' && path.back() != '\\';
}

}  // namespace remnexa::cli
