// remnexa-cli calendar: the month grid of the repetitions calendar with the
// number of items due beside each day.
#include <cstdio>
#include <string>

#include "cli/cli_args.h"
#include "cli/cli_open.h"
#include "cli/cli_screen.h"
#include "cli/commands.h"
#include "learning/calendar_counts.h"
#include "learning/day_numbers.h"

namespace remnexa::cli {

namespace {

const CommandSyntax Syntax = {
    "calendar BASE [YYYY-MM]",
    "Shows the month (default: the current one) as a grid, Monday first, with the number\n"
    "of items due on each day written \"day:count\" (no count: nothing due). An item is\n"
    "counted on the day its interval ends, whatever its state. Changes no file.",
    {},
    1,
    2,
};

constexpr int CellWidth = 8;

// The first day of the month YYYY-MM, or 0 when the text names no month with days.
DayNumber ParseMonth(const std::string& text) {
    if (text.size() != 7 || text[4] != '-') return 0;
    for (int i : {0, 1, 2, 3, 5, 6}) {
        if (text[i] < '0' || text[i] > '9') return 0;
    }
    return DayFromDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), 1);
}

void PrintLine(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::printf("%s\n", line.c_str());
}

void PrintGrid(DayNumber month, const int counts[CalendarCells]) {
    const DayNumber first = FirstDayOfMonth(month);
    const int offset = DayOfWeek(first) - 1;
    const int days = DaysInMonth(first);
    std::printf("%s\n", MonthTitle(first).c_str());
    std::string line;
    for (const char* name : {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}) {
        line += name + std::string(CellWidth - 2, ' ');
    }
    PrintLine(line);
    line.clear();
    for (int k = 0; k < CalendarCells; ++k) {
        std::string cell;
        if (k >= offset && k < offset + days) {
            const int day = k - offset + 1;
            cell = (day < 10 ? " " : "") + std::to_string(day);
            if (counts[k] > 0) cell += ":" + std::to_string(counts[k]);
        }
        if (cell.size() < CellWidth) cell += std::string(CellWidth - cell.size(), ' ');
        line += cell;
        if (k % 7 == 6 || k == CalendarCells - 1) {
            if (line.find_first_not_of(' ') != std::string::npos) PrintLine(line);
            line.clear();
        }
    }
}

}  // namespace

int RunCalendar(int argc, char** argv) {
    Args args;
    if (int code = ParseArgs(argc, argv, Syntax, args); code >= 0) return code;
    if (!NamesDatabase(args.positional[0])) return UsageError(Syntax, "BASE names no database file");
    DayNumber month = 0;
    if (args.positional.size() > 1) {
        month = ParseMonth(args.positional[1]);
        if (month == 0) return UsageError(Syntax, "YYYY-MM must be a month from 1980-01 to 2159-06");
    }
    InstallCliScreen(false);
    if (!OpenForReading(args.positional[0])) return 1;
    if (month == 0) month = Today();
    int counts[CalendarCells];
    CalendarCounts(month, counts);
    PrintGrid(month, counts);
    CloseAfterReading();
    return ErrorShown() ? 1 : 0;
}

}  // namespace remnexa::cli
