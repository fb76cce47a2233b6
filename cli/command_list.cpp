// remnexa-cli list: every item of a database, one line each, in table order.
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/cli_output.h"
#include "cli/cli_screen.h"
#include "cli/commands.h"
#include "cli/database_command.h"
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
    unsigned index;
    uint32_t elementId;
    const char* state;
    uint16_t interval, lastRepetition, nextRepetition;
    uint16_t afactor;
    uint8_t repetitions, lapses;
    uint16_t ordinal;
    std::u16string_view question, answer;
};

void AppendJson(std::string& out, const ItemLine& item) {
    out += "{\"index\":";
    AppendNumber(out, item.index);
    out += ",\"element_id\":";
    AppendNumber(out, item.elementId);
    out += ",\"state\":\"";
    out += item.state;
    out += "\",\"interval\":";
    AppendNumber(out, item.interval);
    out += ",\"last_repetition\":";
    AppendJsonDate(out, item.lastRepetition);
    out += ",\"next_repetition\":";
    AppendJsonDate(out, item.nextRepetition);
    out += ",\"last_repetition_day\":";
    AppendNumber(out, item.lastRepetition);
    out += ",\"afactor\":";
    AppendNumber(out, item.afactor);
    out += ",\"repetitions\":";
    AppendNumber(out, item.repetitions);
    out += ",\"lapses\":";
    AppendNumber(out, item.lapses);
    out += ",\"ordinal\":";
    AppendNumber(out, item.ordinal);
    out += ",\"question\":";
    AppendJsonString(out, item.question);
    out += ",\"answer\":";
    AppendJsonString(out, item.answer);
    out += "}\n";
}

void AppendDateOrDash(std::string& out, uint16_t day) {
    if (day == 0)
        out += '-';
    else
        AppendIsoDate(out, day);
}

void AppendText(std::string& out, const ItemLine& item) {
    AppendNumber(out, item.index);
    out += '\t';
    AppendNumber(out, item.elementId);
    out += '\t';
    out += item.state;
    out += '\t';
    AppendNumber(out, item.interval);
    out += '\t';
    AppendDateOrDash(out, item.lastRepetition);
    out += '\t';
    AppendDateOrDash(out, item.nextRepetition);
    for (const unsigned value : {unsigned{item.afactor}, unsigned{item.repetitions}, unsigned{item.lapses},
                                 unsigned{item.ordinal}}) {
        out += '\t';
        AppendNumber(out, value);
    }
    out += '\t';
    AppendOneLine(out, item.question);
    out += '\t';
    AppendOneLine(out, item.answer);
    out += '\n';
}

void Write(const std::string& out) { std::fwrite(out.data(), 1, out.size(), stdout); }

// Every item, one line each, on stdout. The elements are read with the
// read-ahead of loads in file order, and the lines gathered in one buffer.
int ListItems(const Args& args) {
    const bool json = args.Has("--json");
    if (!json)
        std::printf("index\telement_id\tstate\tinterval\tlast\tnext\tafactor\trepetitions\tlapses\t"
                    "ordinal\tquestion\tanswer\n");
    constexpr size_t BlockSize = 1 << 16;
    std::string out;
    out.reserve(2 * BlockSize);
    int unreadable = 0;
    BeginFileOrderLoads();
    for (int i = 0; i < Db.Index.ItemCount; ++i) {
        const ItemRecord& record = Db.ItemTable[i];
        ItemLine item{};
        item.index = static_cast<unsigned>(i);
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
            item.question = QuestionText();
            item.answer = AnswerText();
        } else if (record.Offset == NeverStored) {
            item.afactor = NewItemAFactor;  // added and never stored: a new item
        } else {
            // The line still shows what the index holds; the texts are left empty.
            ++unreadable;
            PrintMessage("Item " + std::to_string(i) + ": its element cannot be read.");
        }
        json ? AppendJson(out, item) : AppendText(out, item);
        if (out.size() >= BlockSize) {
            Write(out);
            out.clear();
        }
    }
    EndFileOrderLoads();
    Write(out);
    return unreadable > 0 ? 1 : 0;
}

}  // namespace

int RunList(int argc, char** argv) {
    return RunDatabaseCommand(argc, argv, {.syntax = Syntax, .access = DatabaseAccess::Reading, .body = ListItems});
}

}  // namespace remnexa::cli
