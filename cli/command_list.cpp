// remnexa-cli list: every item of a database, one line each, in table order.
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "cli/cli_output.h"
#include "cli/cli_screen.h"
#include "cli/commands.h"
#include "cli/database_command.h"
#include "learning/leeches.h"
#include "store/database.h"
#include "store/element_file.h"

namespace remnexa::cli {

namespace {

const CommandSyntax Syntax = {
    "list BASE [--json] [--leeches]",
    "Lists the items in table order: index, ElementId, state, interval, last and\n"
    "next repetition, AFactor, repetitions, lapses, ordinal, question and answer,\n"
    "separated by tabs (backslash, tab and line ends escaped). Changes no file.",
    {{"--json", nullptr, "one JSON object per line"},
     {"--leeches", nullptr, "only leeches: items with Lapses >= the leech threshold"}},
    1,
    1,
};

struct ItemLine {
    unsigned index;
    uint32_t elementId;
    std::string_view state;
    uint16_t interval, lastRepetition, nextRepetition;
    uint16_t afactor;
    uint8_t repetitions, lapses;
    uint16_t ordinal;
    // The text buffers of the CurrentElement (TextBufferSize units, each
    // ending at its first zero unit).
    const char16_t* question;
    const char16_t* answer;
};

// StateName's texts, measured once.
std::string_view StateText(uint8_t state) {
    static const auto names = [] {
        std::array<std::string_view, 256> texts{};
        for (size_t code = 0; code < texts.size(); ++code) texts[code] = StateName(static_cast<uint8_t>(code));
        return texts;
    }();
    return names[state];
}

char* Put(char* at, std::string_view text) {
    text.copy(at, text.size());
    return at + text.size();
}

// The room a line may take: two texts of TextBufferSize units, escaped (with
// the sixteen bytes more that WriteUtf16AsUtf8 may write), and the rest.
constexpr size_t LineRoom = 512 + 2 * 6 * size_t{TextBufferSize};

char* WriteJson(char* at, const ItemLine& item) {
    at = WriteNumber(Put(at, "{\"index\":"), item.index);
    at = WriteNumber(Put(at, ",\"element_id\":"), item.elementId);
    at = Put(Put(at, ",\"state\":\""), item.state);
    at = WriteNumber(Put(at, "\",\"interval\":"), item.interval);
    at = WriteJsonDate(Put(at, ",\"last_repetition\":"), item.lastRepetition);
    at = WriteJsonDate(Put(at, ",\"next_repetition\":"), item.nextRepetition);
    at = WriteNumber(Put(at, ",\"last_repetition_day\":"), item.lastRepetition);
    at = WriteNumber(Put(at, ",\"afactor\":"), item.afactor);
    at = WriteNumber(Put(at, ",\"repetitions\":"), item.repetitions);
    at = WriteNumber(Put(at, ",\"lapses\":"), item.lapses);
    at = WriteNumber(Put(at, ",\"ordinal\":"), item.ordinal);
    at = WriteJsonString(Put(at, ",\"question\":"), item.question);
    at = WriteJsonString(Put(at, ",\"answer\":"), item.answer);
    return Put(at, "}\n");
}

char* WriteDateOrDash(char* at, uint16_t day) {
    if (day != 0) return WriteIsoDate(at, day);
    *at++ = '-';
    return at;
}

char* WriteText(char* at, const ItemLine& item) {
    at = WriteNumber(at, item.index);
    *at++ = '\t';
    at = WriteNumber(at, item.elementId);
    *at++ = '\t';
    at = Put(at, item.state);
    *at++ = '\t';
    at = WriteNumber(at, item.interval);
    *at++ = '\t';
    at = WriteDateOrDash(at, item.lastRepetition);
    *at++ = '\t';
    at = WriteDateOrDash(at, item.nextRepetition);
    for (const unsigned value : {unsigned{item.afactor}, unsigned{item.repetitions}, unsigned{item.lapses},
                                 unsigned{item.ordinal}}) {
        *at++ = '\t';
        at = WriteNumber(at, value);
    }
    *at++ = '\t';
    at = WriteOneLine(at, item.question);
    *at++ = '\t';
    at = WriteOneLine(at, item.answer);
    *at++ = '\n';
    return at;
}

// stdout gathered in one block, written when the next line may not fit. The
// block is left unfilled until the lines come: of a larger one, a full table
// would only touch more pages.
class Output {
public:
    static constexpr size_t Size = size_t{256} << 10;
    static_assert(LineRoom <= Size);
    // Where the next line goes: LineRoom bytes.
    char* Line() {
        if (Size - used_ < LineRoom) Flush();
        return block_.get() + used_;
    }
    // The line written at Line ends at `end`.
    void Wrote(const char* end) { used_ = static_cast<size_t>(end - block_.get()); }
    void Flush() {
        std::fwrite(block_.get(), 1, used_, stdout);
        used_ = 0;
    }

private:
    std::unique_ptr<char[]> block_ = std::make_unique_for_overwrite<char[]>(Size);
    size_t used_ = 0;
};

// Every item, one line each, on stdout. The elements are read with the
// read-ahead of loads in file order, and the lines gathered in one buffer.
int ListItems(const Args& args) {
    const bool json = args.Has("--json");
    const bool leechesOnly = args.Has("--leeches");
    const int threshold = leechesOnly ? LeechThreshold() : 0;
    if (!json)
        std::printf("index\telement_id\tstate\tinterval\tlast\tnext\tafactor\trepetitions\tlapses\t"
                    "ordinal\tquestion\tanswer\n");
    Output out;
    int unreadable = 0;
    BeginFileOrderLoads();
    for (int i = 0; i < Db.Index.ItemCount; ++i) {
        const ItemRecord& record = Db.ItemTable[i];
        ItemLine item{};
        item.index = static_cast<unsigned>(i);
        item.state = StateText(record.State);
        item.interval = record.Interval;
        item.lastRepetition = record.LastRepetition;
        if (record.Interval != 0)
            item.nextRepetition = static_cast<uint16_t>(record.LastRepetition + record.Interval);
        Db.CurrentItem = static_cast<uint16_t>(i);
        const bool loaded = LoadElement(static_cast<int16_t>(i));
        // The text buffers: a failed load leaves them empty.
        item.question = QuestionText();
        item.answer = AnswerText();
        if (loaded) {
            const ElementHeader& header = Db.CurrentElement.Header;
            item.elementId = JoinElementId(header.ElementIdLow, header.ElementIdHigh);
            item.afactor = header.AFactor;
            item.repetitions = header.Repetitions;
            item.lapses = header.Lapses;
            item.ordinal = header.Ordinal;
        } else if (record.Offset == NeverStored) {
            item.afactor = NewItemAFactor;  // added and never stored: a new item
        } else {
            // The line still shows what the index holds; the texts are left empty.
            ++unreadable;
            PrintMessage("Item " + std::to_string(i) + ": its element cannot be read.");
        }
        if (leechesOnly && !(loaded && IsLeech(item.lapses, threshold))) continue;
        char* line = out.Line();
        out.Wrote(json ? WriteJson(line, item) : WriteText(line, item));
    }
    EndFileOrderLoads();
    out.Flush();
    return unreadable > 0 ? 1 : 0;
}

}  // namespace

int RunList(int argc, char** argv) {
    return RunDatabaseCommand(argc, argv, {.syntax = Syntax, .access = DatabaseAccess::Reading, .body = ListItems});
}

}  // namespace remnexa::cli
