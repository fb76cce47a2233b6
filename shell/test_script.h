// Scripted answers for tests: while Enabled, the shell shows no modal box or
// dialog of the screen seam; it records every message and question and takes
// the answers from these queues instead.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace remnexa::shell {

struct ShellScript {
    bool Enabled = false;
    std::deque<bool> Answers;                           // Yes (true) / No for the next questions
    std::deque<std::optional<std::string>> Files;       // chosen paths; nullopt = Cancel
    std::deque<std::optional<std::u16string>> Prompts;  // typed texts; nullopt = Cancel
    std::deque<long> GoTo;                              // Go to numbers; -1 = Cancel
    std::vector<std::string> Messages;                  // every message and question, in order
    int Unanswered = 0;                                 // questions or dialogs met with an empty queue
};

extern ShellScript Script;

// A Yes/No question or a dialog with Import/Cancel in scripted mode: records
// `text` and takes the next answer; No when none is left (counted).
bool ScriptedAnswer(const std::string& text);

}  // namespace remnexa::shell
