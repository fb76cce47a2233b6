// remnexa-cli add: append an item to a database.
#include <cstdio>

#include "cli/cli_screen.h"
#include "cli/commands.h"
#include "cli/database_command.h"
#include "learning/item_operations.h"
#include "platform/file.h"
#include "platform/screen_seam.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/text_codec.h"

namespace remnexa::cli {

namespace {

const CommandSyntax Syntax = {
    "add BASE QUESTION ANSWER",
    "Appends an item with the given question and answer to the database, as Edit\n"
    "mode's \"Add\" does, and stores it. Use -- before a text that begins with \"-\".",
    {},
    3,
    3,
};

// The text as an item text; false when it is too long for one.
bool TakeText(const std::string& text, std::u16string& units) {
    units = platform::Utf8ToUtf16(text);
    return units.size() <= static_cast<size_t>(MaxTextLength);
}

// Appends the new item as Edit mode's "Add" does, gives it its texts and stores it.
int AppendItem(const std::string& question, const std::string& answer) {
    std::u16string questionUnits, answerUnits;
    if (!TakeText(question, questionUnits) || !TakeText(answer, answerUnits)) {
        // Refused rather than cut: nothing is stored that the user did not give.
        ShowMessage(MessageOwner::MainWindow, "Item is too long!", MessageIcon::Error);
        return 1;
    }
    if (!TextFitsEncoding(questionUnits) || !TextFitsEncoding(answerUnits)) {
        ShowMessage(MessageOwner::MainWindow, UnencodableText, MessageIcon::Error);
        return 1;
    }
    const uint16_t countBefore = Db.Index.ItemCount;
    AddItem();
    if (Db.Index.ItemCount == countBefore) return 1;  // "Too many items!" has been shown
    questionUnits.copy(QuestionText(), questionUnits.size());
    QuestionText()[questionUnits.size()] = u'\0';
    answerUnits.copy(AnswerText(), answerUnits.size());
    AnswerText()[answerUnits.size()] = u'\0';
    platform::SetLastError(platform::ErrorNone);
    if (!StoreElement(static_cast<int16_t>(Db.CurrentItem))) {
        TakeBackFailedAdd(Db.CurrentItem);
        ShowStoreError();
        return 1;
    }
    // Items are numbered from 1, as the item information and the item commands count them.
    std::printf("Added item %u\n", unsigned{Db.CurrentItem} + 1);
    return 0;
}

}  // namespace

int RunAdd(int argc, char** argv) {
    return RunDatabaseCommand(argc, argv,
                              {.syntax = Syntax,
                               .access = DatabaseAccess::Append,
                               .body = [](const Args& args) { return AppendItem(args.positional[1], args.positional[2]); }});
}

}  // namespace remnexa::cli
