// remnexa-cli calendar: the month grid of the repetitions calendar with the
// number of items due beside each day.
#include <cstdio>
#include <string>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/database_command.h"
#include "learning/calendar_counts.h"
#include "learning/day_numbers.h"

namespace remnexa::cli {

namespace {

// Prints one month as a grid of weeks with the due count beside each day. The month travels in a
// variable of RunCalendar that both lambdas capture: checkArgs sets it from the optional argument,
// and the body reads it, so the check has to run first. The value 0 means no month was given,
// which the body replaces by today. CalendarCounts then fills one count per grid cell and
// PrintGrid lays out the cells.
const CommandSyntax Syntax = {
    "calendar BASE [YYYY-MM]",
    "Shows the month (default: the current one) as a grid, Monday first, with the\n"
    "number of items due on each day written \"day:count\" (no count: nothing due).\n"
    "An item is counted on the day its interval ends, whatever its state. Changes\n"
    "no file.",
    {},
    1,
    2,
};

constexpr int CellWidth = 8;

// The first day of the month YYYY-MM, or 0 when the text names no month with days.
DayNumber ParseMonth(const std::string& text) {
    unsigned long year = 0, month = 0;
    // The length is tested before text[4] is read. Both parts need their full digits: "2024-03"
    // passes, "2024-3" is too short.
    if (text.size() != 7 || text[4] != '-' || !ParseDecimal(text.substr(0, 4), 4, year) ||
        !ParseDecimal(text.substr(5, 2), 2, month))
        return 0;
    return DayFromDate(static_cast<int>(year), static_cast<int>(month), 1);
}

void PrintLine(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::printf("%s\n", line.c_str());
}

void PrintGrid(DayNumber month, const int counts[CalendarCells]) {
    const DayNumber first = FirstDayOfMonth(month);
    // The number of empty cells before day 1. A month beginning on a Thursday gives 4 - 1 = 3, so
    // with 31 days it fills cells 3 to 33.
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
            // The counts are indexed by grid cell, not by day: day 1 reads counts[offset].
            if (counts[k] > 0) cell += ":" + std::to_string(counts[k]);
        }
        // The sizes are unsigned, so without this test a cell wider than CellWidth would wrap the
        // subtraction to a huge padding.
        if (cell.size() < CellWidth) cell += std::string(CellWidth - cell.size(), ' ');
        line += cell;
        if (k % 7 == 6 || k == CalendarCells - 1) {
            // Weeks without a day of this month are blank and are left out.
            if (line.find_first_not_of(' ') != std::string::npos) PrintLine(line);
            line.clear();
        }
    }
}

}  // namespace

int RunCalendar(int argc, char** argv) {
    DayNumber month = 0;
    return RunDatabaseCommand(
        argc, argv,
        {.syntax = Syntax,
         .access = DatabaseAccess::Reading,
         .checkArgs = [&](const Args& args) -> std::string {
             if (args.positional.size() < 2) return "";
             month = ParseMonth(args.positional[1]);
             return month == 0 ? "YYYY-MM must be a month from 1980-01 to 2159-06" : "";
         },
         .body = [&](const Args&) {
             if (month == 0) month = Today();
             int counts[CalendarCells];
             CalendarCounts(month, counts);
             PrintGrid(month, counts);
             return 0;
         }});
}

}  // namespace remnexa::cli
