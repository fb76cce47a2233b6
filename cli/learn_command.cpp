// remnexa-cli learn: a learning cycle in the terminal, driven one line at a
// time, with the same transitions as the window's Learn mode.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "cli/cli_screen.h"
#include "cli/commands.h"
#include "cli/database_command.h"
#include "learning/item_operations.h"
#include "learning/learn_commands.h"
#include "learning/learning_cycle.h"
#include "learning/screen_modes.h"
#include "learning/undo_grade.h"
#include "platform/screen_seam.h"
#include "platform/utf.h"
#include "store/database.h"

namespace remnexa::cli {

namespace {

const CommandSyntax Syntax = {
    "learn BASE",
    "Learns the database in the terminal as the window's Learn mode does, reading\n"
    "one answer per line from standard input:\n"
    "  (empty line)  show the answer\n"
    "  0 to 5        grade: 0 Null, 1 Bad, 2 Fail, 3 Pass, 4 Good, 5 Bright\n"
    "  c             cancel learning (offers the final drill, as \"Cancel\" does)\n"
    "  l             show the item graded last again (\"Last\")\n"
    "  n             go on after that (\"Next repetition\")\n"
    "  u             take back the last grade (\"Undo grade\"): the item is asked\n"
    "                again; also once the cycle has ended, before the input does\n"
    "  y or n        answer the program's questions\n"
    "Every grade is stored at once. The end of input ends learning and closes the\n"
    "database. Starting counts as a learning day of the database.",
    {},
    1,
    1,
};

bool InputEnded = false;

// One line of input without its line end; false at the end of input.
bool ReadLine(std::string& line) {
    if (InputEnded || !std::getline(std::cin, line)) {
        InputEnded = true;
        return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Piped answers are not echoed by a terminal: write them after the prompt
    // so that the transcript reads as a session.
    if (!isatty(STDIN_FILENO)) std::printf("%s\n", line.c_str());
    return true;
}

// A text of the item on stdout, its CR LF line ends as line feeds.
void PrintText(const char* label, const char16_t* text) {
    std::string out;
    for (char c : platform::Utf16ToUtf8(text)) {
        if (c != '\r') out += c;
    }
    std::printf("%s\n%s\n", label, out.c_str());
}

// The program's Yes/No questions, answered from the input.
bool AskFromInput(MessageOwner, const std::string& text) {
    for (;;) {
        std::printf("%s [y/n] ", text.c_str());
        std::fflush(stdout);
        std::string line;
        if (!ReadLine(line)) {
            std::printf("\n");
            return false;
        }
        if (line == "y" || line == "Y") return true;
        if (line == "n" || line == "N") return false;
    }
}

void PrintPrompt() {
    const char* undo = CanUndoGrade() ? ", u undo" : "";
    if (ScreenState == LearnQuestion)
        std::printf("[Enter] answer, c cancel, l last%s > ", undo);
    else if (ScreenState == LearnGrade)
        std::printf("Grade 0 Null, 1 Bad, 2 Fail, 3 Pass, 4 Good, 5 Bright%s > ", undo);
    else if (ScreenState == LearnReview)
        std::printf("n next, c cancel%s > ", undo);
    std::fflush(stdout);
}

// "u": the last grade taken back, or a word why not.
void UndoFromInput() {
    if (CanUndoGrade())
        UndoLastGrade();
    else
        PrintMessage("No grade to take back.");
}

void ShowScreen() {
    const std::string number = "(item " + std::to_string(Db.CurrentItem + 1) + ")";
    if (ScreenState == LearnQuestion) {
        PrintText(("Question " + number + ":").c_str(), QuestionText());
    } else if (ScreenState == LearnGrade) {
        PrintText("Answer:", AnswerText());
    } else if (ScreenState == LearnReview) {
        PrintText(("Last graded " + number + ":").c_str(), QuestionText());
        PrintText("Answer:", AnswerText());
    }
    PrintPrompt();
}

// Carries out one line in the current state; false when the line means nothing there.
bool Act(const std::string& line) {
    if (line == "u" && (ScreenState & LearningBit) != 0) {
        UndoFromInput();
        return true;
    }
    switch (ScreenState) {
        case LearnQuestion:
            if (line.empty()) ShowAnswer();
            else if (line == "c") CancelLearning();
            else if (line == "l") ReviewLastItem();
            else return false;
            return true;
        case LearnGrade:
            if (line.size() != 1 || line[0] < '0' || line[0] > '5') return false;
            GradeCurrentItem(static_cast<uint8_t>(line[0] - '0'));
            return true;
        case LearnReview:
            if (line == "n" || line.empty()) NextRepetition();
            else if (line == "c") CancelLearning();
            else return false;
            return true;
        default:
            return false;
    }
}

// After the cycle has ended: the last grade can still be taken back, which
// asks its item again (true). An empty line or the end of input ends.
bool OfferUndoAtEnd() {
    while (CanUndoGrade()) {
        std::printf("u undo the last grade, [Enter] end > ");
        std::fflush(stdout);
        std::string line;
        if (!ReadLine(line)) {
            std::printf("\n");
            return false;
        }
        if (line.empty()) return false;
        if (line == "u") {
            UndoLastGrade();
            if ((ScreenState & LearningBit) != 0) return true;
        } else {
            PrintMessage("Not an answer here.");
        }
    }
    return false;
}

// The learning cycle over the open database, until it ends or the input does.
int Learn(const Args&) {
    // The CLI's table, with the questions answered from the input.
    ScreenSeam table = InstallScreen(ScreenSeam());
    table.AskYesNo = AskFromInput;
    InstallScreen(table);
    FirstItem();
    EnterIdle();
    ContinueLearning(StartOrNext);
    while (!InputEnded) {
        while ((ScreenState & LearningBit) != 0) {
            ShowScreen();
            std::string line;
            if (!ReadLine(line)) {
                std::printf("\n");
                break;
            }
            while (!Act(line)) {
                std::fflush(stdout);
                PrintMessage("Not an answer here.");
                PrintPrompt();
                if (!ReadLine(line)) break;
            }
            if (InputEnded) break;
        }
        if (InputEnded || !OfferUndoAtEnd()) break;
    }
    if (ScreenState != Idle) EnterIdle();
    return 0;
}

}  // namespace

int RunLearn(int argc, char** argv) {
    return RunDatabaseCommand(argc, argv, {.syntax = Syntax, .access = DatabaseAccess::Change, .body = Learn});
}

}  // namespace remnexa::cli
