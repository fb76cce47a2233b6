// remnexa-cli add: append an item to a database.
#include <cstdio>

#include "cli/cli_args.h"
#include "cli/cli_open.h"
#include "cli/cli_screen.h"
#include "cli/commands.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/screen_seam.h"

namespace remnexa::cli {

namespace {

const CommandSyntax Syntax = {
    "add BASE QUESTION ANSWER",
    "Appends an item with the given question and answer to the database, as Edit mode's\n"
    "\"Add\" does, and stores it. Use -- before a text that begins with \"-\".",
    {},
    3,
    3,
};

// Copies a text into an item text buffer; false when it is too long.
bool TakeText(const std::string& text, char16_t* buffer) {
    std::u16string units = platform::Utf8ToUtf16(text);
    if (units.size() > static_cast<size_t>(MaxTextLength)) return false;
    units.copy(buffer, units.size());
    buffer[units.size()] = u'\0';
    return true;
}

// Appends the new item as AddItem does, with its texts, and stores it.
int AppendItem(const std::string& question, const std::string& answer) {
    if (Index.ItemCount >= Capacity) {
        ShowMessage(MessageOwner::MainWindow, "Too many items!", MessageIcon::Error);
        return 1;
    }
    CurrentItem = Index.ItemCount;
    FlushElement();
    if (!TakeText(question, QuestionText()) || !TakeText(answer, AnswerText())) {
        // Refused rather than cut: nothing is stored that the user did not give.
        ShowMessage(MessageOwner::MainWindow, "Item is too long!", MessageIcon::Error);
        return 1;
    }
    ElementHeader header;
    header.AFactor = NewItemAFactor;
    header.Ordinal = Index.NextOrdinal++;
    CurrentElement.Header = header;
    ItemRecord record;
    record.Offset = NeverStored;
    ItemTable[CurrentItem] = record;
    ++Index.ItemCount;
    if (!StoreElement(static_cast<int16_t>(CurrentItem))) {
        // The index saved at close must not point at a record never written.
        --Index.ItemCount;
        --Index.NextOrdinal;
        PrintMessage("Error while storing the item!");
        return 1;
    }
    // Items are numbered from 1, as the item information and the item commands count them.
    std::printf("Added item %u\n", unsigned{CurrentItem} + 1);
    return 0;
}

}  // namespace

int RunAdd(int argc, char** argv) {
    Args args;
    if (int code = ParseArgs(argc, argv, Syntax, args); code >= 0) return code;
    if (!NamesDatabase(args.positional[0])) return UsageError(Syntax, "BASE names no database file");
    InstallCliScreen(false);
    if (!OpenForWriting(args.positional[0], true)) return 1;
    if (ErrorShown()) {
        // The rebuild failed part way: saving that table would hide the items
        // it did not reach, so leave every file as it is.
        CloseAfterReading();
        return 1;
    }
    int code = AppendItem(args.positional[1], args.positional[2]);
    CloseAfterWriting();
    return code == 0 && ErrorShown() ? 1 : code;
}

}  // namespace remnexa::cli
