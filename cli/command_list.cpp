// remnexa-cli list: every item of a database, one line each, in table order.
#include <cstdio>
#include <string>

#include "cli/cli_output.h"
#include "cli/cli_screen.h"
#include "cli/commands.h"
#include "cli/database_command.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"

namespace remnexa::cli {

namespace {

const CommandSyntax Syntax = {
    "list BASE [--json]",
    "Lists the items in table order: index, ElementId, state, interval, last and\n"
    "next repetition, AFactor, repetitions, lapses, ordinal, question and answer,\n"
    "separated by tabs (backslash, tab and line ends escaped). Changes no file.",
    {{"--json", nullptr, "one JSON object per line"}},
    1,
    1,
};

struct ItemLine {
    int index;
    uint32_t elementId;
    const char* state;
    uint16_t interval, lastRepetition, nextRepetition;
    uint16_t afactor;
    uint8_t repetitions, lapses;
    uint16_t ordinal;
    std::string question, answer;
};

void PrintJson(const ItemLine& item) {
    std::printf(
        "{\"index\":%d,\"element_id\":%u,\"state\":\"%s\",\"interval\":%u,\"last_repetition\":%s,"
        "\"next_repetition\":%s,\"last_repetition_day\":%u,\"afactor\":%u,\"repetitions\":%u,"
        "\"lapses\":%u,\"ordinal\":%u,\"question\":%s,\"answer\":%s}\n",
        item.index, unsigned{item.elementId}, item.state, unsigned{item.interval},
        JsonDate(item.lastRepetition).c_str(), JsonDate(item.nextRepetition).c_str(),
        unsigned{item.lastRepetition}, unsigned{item.afactor}, unsigned{item.repetitions},
        unsigned{item.lapses}, unsigned{item.ordinal}, JsonString(item.question).c_str(),
        JsonString(item.answer).c_str());
}

std::string DateOrDash(uint16_t day) {
    std::string text = IsoDate(day);
    return text.empty() ? "-" : text;
}

void PrintText(const ItemLine& item) {
    std::printf("%d\t%u\t%s\t%u\t%s\t%s\t%u\t%u\t%u\t%u\t%s\t%s\n", item.index, unsigned{item.elementId},
                item.state, unsigned{item.interval}, DateOrDash(item.lastRepetition).c_str(),
                DateOrDash(item.nextRepetition).c_str(), unsigned{item.afactor}, unsigned{item.repetitions},
                unsigned{item.lapses}, unsigned{item.ordinal}, OneLine(item.question).c_str(),
                OneLine(item.answer).c_str());
}

// Every item, one line each, on stdout.
int ListItems(const Args& args) {
    const bool json = args.Has("--json");
    if (!json)
        std::printf("index\telement_id\tstate\tinterval\tlast\tnext\tafactor\trepetitions\tlapses\t"
                    "ordinal\tquestion\tanswer\n");
    int unreadable = 0;
    for (int i = 0; i < Db.Index.ItemCount; ++i) {
        const ItemRecord& record = Db.ItemTable[i];
        ItemLine item{};
        item.index = i;
        item.state = StateName(record.State);
        item.interval = record.Interval;
        item.lastRepetition = record.LastRepetition;
        if (record.Interval != 0)
            item.nextRepetition = static_cast<uint16_t>(record.LastRepetition + record.Interval);
        Db.CurrentItem = static_cast<uint16_t>(i);
        if (LoadElement(static_cast<int16_t>(i))) {
            const ElementHeader& header = Db.CurrentElement.Header;
            item.elementId = JoinElementId(header.ElementIdLow, header.ElementIdHigh);
            item.afactor = header.AFactor;
            item.repetitions = header.Repetitions;
            item.lapses = header.Lapses;
            item.ordinal = header.Ordinal;
            item.question = platform::Utf16ToUtf8(QuestionText());
            item.answer = platform::Utf16ToUtf8(AnswerText());
        } else if (record.Offset == NeverStored) {
            item.afactor = NewItemAFactor;  // added and never stored: a new item
        } else {
            // The line still shows what the index holds; the texts are left empty.
            ++unreadable;
            PrintMessage("Item " + std::to_string(i) + ": its element cannot be read.");
        }
        json ? PrintJson(item) : PrintText(item);
    }
    return unreadable > 0 ? 1 : 0;
}

}  // namespace

int RunList(int argc, char** argv) {
    return RunDatabaseCommand(argc, argv, {.syntax = Syntax, .access = DatabaseAccess::Reading, .body = ListItems});
}

}  // namespace remnexa::cli
