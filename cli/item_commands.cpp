// remnexa-cli delete, forget, remember, dismiss, reset and swap-all: the item
// commands of the window, each asking the program's question unless --yes.
#include <cstdio>
#include <string>

#include "app/database_commands.h"
#include "cli/cli_args.h"
#include "cli/cli_output.h"
#include "cli/cli_screen.h"
#include "cli/commands.h"
#include "cli/database_command.h"
#include "learning/item_operations.h"
#include "learning/learning_cycle.h"
#include "learning/screen_modes.h"
#include "learning/swap_all.h"
#include "platform/screen_seam.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/lifecycle.h"

namespace remnexa::cli {

namespace {

// Begins with a blank line because WithAnswerHelp puts it directly behind a command's own summary.
constexpr const char* AnswerHelp =
    "\n\nThe program's question is answered Yes only with --yes. Without it the answer\n"
    "is No: the question is shown, nothing changes, and the exit code is 1.";

const OptionSyntax YesOption = {"--yes", nullptr, "answer the program's question Yes"};

// The two counts stand for BASE and NUMBER. RunOnItem reads positional[1] without testing for it,
// so a command on one item must demand both.
const CommandSyntax DeleteSyntax = {
    "delete BASE NUMBER [--yes]",
    "Deletes item NUMBER (1 is the first) as the Item menu's \"Delete\" does; the\n"
    "items after it move up by one.",
    {YesOption}, 2, 2,
};
const CommandSyntax ForgetSyntax = {
    "forget BASE NUMBER [--yes]",
    "Makes item NUMBER new again (Pending, no learning data), as \"Forget\" does.",
    {YesOption}, 2, 2,
};
const CommandSyntax RememberSyntax = {
    "remember BASE NUMBER [--yes]",
    "Marks item NUMBER as memorized, next repetition in 365 days, as \"Remember\" does.",
    {YesOption}, 2, 2,
};
const CommandSyntax DismissSyntax = {
    "dismiss BASE NUMBER [--yes]",
    "Leaves item NUMBER out of learning (Dismissed), as \"Dismiss\" does.",
    {YesOption}, 2, 2,
};
const CommandSyntax ResetSyntax = {
    "reset BASE [--yes]",
    "Makes every item new again and clears the first learning day, as \"Reset\" does.",
    {YesOption}, 1, 1,
};
const CommandSyntax SwapAllSyntax = {
    "swap-all BASE [--yes]",
    "Exchanges question and answer of every item, as \"Swap all Q-A...\" does;\n"
    "learning data are kept.",
    {YesOption}, 1, 1,
};

// The syntax with the note on the question appended to its summary.
CommandSyntax WithAnswerHelp(const CommandSyntax& syntax, std::string& summary) {
    // The joined text lives in the caller's string because the returned syntax keeps only a
    // pointer into it. That string must outlive the syntax and must not change while the syntax is
    // in use.
    summary = std::string(syntax.summary) + AnswerHelp;
    CommandSyntax full = syntax;
    full.summary = summary.c_str();
    return full;
}

// Turns a No into the exit code 1 that the help text promises, naming the question that was
// declined. Callers test DeclinedQuestion() or a negative result first.
int Declined() {
    PrintMessage("Not changed: \"" + DeclinedQuestion() + "\" was answered No (give --yes).");
    return 1;
}

// Item `number` (from 1) of the open database, changed by `operation`.
int ChangeItem(unsigned long number, void (*operation)()) {
    // Numbers start at 1, so an empty database refuses each of them. Passing this test also means
    // that number - 1 fits the 16 bits of CurrentItem.
    if (number > Db.Index.ItemCount) {
        PrintMessage("No item " + std::to_string(number) + ": the database holds " +
                     Counted(Db.Index.ItemCount, "item") + ".");
        return 1;
    }
    Db.CurrentItem = static_cast<uint16_t>(number - 1);
    // The operations take no argument and act on the current item, so it has to be chosen and its
    // element loaded before one is called.
    LoadElement(static_cast<int16_t>(Db.CurrentItem));
    // State and count are noted beforehand because the operations return nothing: whether one did
    // anything is found by comparing afterwards.
    const uint8_t stateBefore = Db.ItemTable[Db.CurrentItem].State;
    const uint16_t countBefore = Db.Index.ItemCount;
    if (stateBefore == Deleted) {
        PrintMessage("Item " + std::to_string(number) + " is a deleted record: nothing to change.");
        return 1;
    }
    ScreenState = Editing;  // the Item menu's commands act in Edit mode
    operation();
    ScreenState = Idle;
    // The count is compared first because a deletion moves the later items up, and CurrentItem may
    // then stand for another item or for none. Deleting item 3 of 10 leaves 9, which settles it
    // without reading the table.
    const bool changed = Db.Index.ItemCount != countBefore || Db.ItemTable[Db.CurrentItem].State != stateBefore;
    // Must come before the test of `changed`: a No leaves the item as it was too, and would
    // otherwise be told as "already" with exit code 0.
    if (!DeclinedQuestion().empty()) return Declined();
    if (!changed) {
        // An item that is already in the wanted state counts as success, so the run goes on to
        // exit code 0.
        PrintMessage("Item " + std::to_string(number) + " is " + StateName(stateBefore) +
                     " already: nothing to change.");
    } else if (operation == DeleteItem) {
        std::printf("Deleted item %lu\n", number);
    } else {
        // The state is read from the table again, so the line tells what was stored and not what
        // was asked for.
        std::printf("Item %lu is now %s\n", number, StateName(Db.ItemTable[Db.CurrentItem].State));
    }
    return 0;
}

// The shared run of the four commands on one item.
int RunOnItem(int argc, char** argv, const CommandSyntax& baseSyntax, void (*operation)()) {
    // Declared here because `syntax` points into it until RunDatabaseCommand returns.
    std::string summary;
    const CommandSyntax syntax = WithAnswerHelp(baseSyntax, summary);
    // Written by the argument check and read by the body, both by reference.
    unsigned long number = 0;
    return RunDatabaseCommand(
        argc, argv,
        {.syntax = syntax,
         .access = DatabaseAccess::Change,
         .checkArgs = [&](const Args& args) -> std::string {
             // Zero is refused here because ChangeItem subtracts 1 from the number, which would
             // wrap round for an unsigned 0.
             if (ParseDecimal(args.positional[1], 9, number) && number > 0) return "";
             return "NUMBER must be an item number: 1, 2, ...";
         },
         .body = [&](const Args&) { return ChangeItem(number, operation); }});
}

// The shared run of the two commands on every item; `operation` gives the exit code.
int RunOnAllItems(int argc, char** argv, const CommandSyntax& baseSyntax, int (*operation)()) {
    std::string summary;
    const CommandSyntax syntax = WithAnswerHelp(baseSyntax, summary);
    return RunDatabaseCommand(argc, argv,
                              {.syntax = syntax,
                               .access = DatabaseAccess::Change,
                               .body = [operation](const Args&) { return operation(); }});
}

// ResetCommand gives no result to test, so a No is recognized by the declined question it leaves
// behind.
int ResetAll() {
    ResetCommand();
    if (!DeclinedQuestion().empty()) return Declined();
    std::printf("Reset %s\n", Counted(Db.Index.ItemCount, "item").c_str());
    return 0;
}

// One number carries three outcomes: negative for a declined question, 0 for a full swap, and
// above 0 the count of items that could not be read. With 10 items and 2 unreadable, the success
// line, if no error was shown, speaks of 8 items and the exit code is still 1.
int SwapAll() {
    const int unreadable = SwapAllCommand();
    if (unreadable < 0) return Declined();
    // A failure has been told (and makes the exit code 1): no line of success then.
    if (!ErrorShown())
        std::printf("Swapped question and answer of %s\n", Counted(Db.Index.ItemCount - unreadable, "item").c_str());
    // SwapAllItems has told how many items it could not read.
    return unreadable > 0 ? 1 : 0;
}

}  // namespace

// The function passed here is also what ChangeItem compares with DeleteItem to choose its closing
// message, so a wrapper around DeleteItem would get the wording meant for a change of state.
int RunDelete(int argc, char** argv) { return RunOnItem(argc, argv, DeleteSyntax, DeleteItem); }
int RunForget(int argc, char** argv) { return RunOnItem(argc, argv, ForgetSyntax, ForgetItem); }
int RunRemember(int argc, char** argv) { return RunOnItem(argc, argv, RememberSyntax, RememberItem); }
int RunDismiss(int argc, char** argv) { return RunOnItem(argc, argv, DismissSyntax, DismissItem); }

int RunReset(int argc, char** argv) { return RunOnAllItems(argc, argv, ResetSyntax, ResetAll); }
int RunSwapAll(int argc, char** argv) { return RunOnAllItems(argc, argv, SwapAllSyntax, SwapAll); }

}  // namespace remnexa::cli
