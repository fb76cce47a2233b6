// remnexa-cli find: the numbers of the items that hold a text, searched as
// the Item menu's "Find..." searches.
#include <cstdio>
#include <string>

#include "app/find_commands.h"
#include "cli/cli_args.h"
#include "cli/cli_open.h"
#include "cli/cli_output.h"
#include "cli/cli_screen.h"
#include "cli/commands.h"
#include "cli/database_command.h"
#include "learning/find_goto.h"
#include "platform/utf.h"

namespace remnexa::cli {

namespace {

// Two positional arguments are needed: the run reads positional[1] as TEXT both for the check and
// for the message.
const CommandSyntax Syntax = {
    "find BASE TEXT",
    "Prints the number (1 is the first) of every item whose question or answer holds\n"
    "TEXT, one per line. The search is exact and case-sensitive, as \"Find...\"\n"
    "searches; TEXT may hold at most 255 characters. Exit code 1 when no item holds\n"
    "it. Changes no file. Use -- before a TEXT that begins with \"-\".",
    {},
    2,
    2,
};

}  // namespace

int RunFind(int argc, char** argv) {
    // Filled by checkArgs and read by body, so the check must run first. Both lambdas hold it by
    // reference, which makes this frame its owner for the whole run.
    std::u16string text;
    return RunDatabaseCommand(
        argc, argv,
        {.syntax = Syntax,
         .access = DatabaseAccess::Reading,
         .checkArgs = [&](const Args& args) -> std::string {
             text = platform::Utf8ToUtf16(args.positional[1]);
             // The limit counts UTF-16 units, so a character outside the Basic Multilingual Plane
             // takes two of the 255.
             return text.size() > PromptTextLimit ? "TEXT is longer than 255 characters" : "";
         },
         .body = [&](const Args& args) {
             const std::vector<uint16_t> found = FindAllItems(text);
             // At most five digits and a line end each.
             std::string numbers(found.size() * 6, '\0');
             char* at = numbers.data();
             for (uint16_t item : found) {
                 // Item indexes start at 0. The highest possible index, 65535, prints as 65536,
                 // which is still five digits and so fits the six bytes reserved.
                 at = WriteNumber(at, item + 1u);
                 *at++ = '\n';
             }
             // Only the part up to `at` is written, since shorter numbers leave unused NUL bytes
             // at the end of the buffer.
             std::fwrite(numbers.data(), 1, static_cast<size_t>(at - numbers.data()), stdout);
             if (found.empty()) PrintMessage("Cannot find the string\n'" + args.positional[1] + "'");
             return found.empty() ? 1 : 0;
         }});
}

}  // namespace remnexa::cli
