// remnexa-cli killed with SIGKILL at random moments while it adds, learns,
// deletes, resets, swaps all and imports: after every kill the database opens,
// its rebuilt index is consistent, and nothing a finished operation stored is
// lost. The seed is fixed; the moments follow how long each kind of run takes.
//
// Item n always holds the texts "q<n>" and "a<n>" (in either order after a
// swap), so every listed item can be traced back to the run that made it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/run_cli.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

struct Item {
    bool swapped = false;  // the question is "a<n>"
    std::string state;
    int repetitions = 0;
};
using Items = std::map<int, Item>;

enum Operation { Add, Learn, Delete, Import, Reset, SwapAll, OperationCount };
const char* const OperationNames[] = {"add", "learn", "delete", "import-qa --append", "reset", "swap-all"};

struct Outcome {
    bool finished = false;  // the run printed its result line or exited with 0
    std::string out;
};

std::string ReadText(const std::string& path) { return ReadBytes(path); }

// The number of a text "q<n>" or "a<n>", or -1.
int NumberOf(const std::string& text, char prefix) {
    if (text.size() < 2 || text[0] != prefix) return -1;
    for (size_t i = 1; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return -1;
    return std::stoi(text.substr(1));
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
    return fields;
}

struct KillTest : ::testing::Test {
    TempFolder folder;
    std::string base = folder.Path("deck");
    std::mt19937 random{20261222};
    double typicalMicros[OperationCount] = {};
    // The item of each line of the last listing (-1 for a deleted record).
    std::vector<int> listed;

    // Runs the program with stdin from `input` and kills it after
    // `delayMicros` unless it has ended by then; a negative delay waits for it.
    Outcome RunAndKill(std::vector<std::string> args, const std::string& input, long delayMicros,
                       const std::string& resultLine, Operation operation) {
        const std::string inPath = folder.Path("input.txt"), outPath = folder.Path("output.txt");
        WriteBytes(inPath, input);
        // Emptied here, not only by the child: a child killed before it opens
        // the file must not leave the last run's result line behind.
        WriteBytes(outPath, "");
        std::vector<char*> argv = CliArgv(args);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            int in = open(inPath.c_str(), O_RDONLY);
            int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            int null = open("/dev/null", O_WRONLY);
            dup2(in, 0);
            dup2(out, 1);
            dup2(null, 2);
            SetCliEnvironment(folder.root);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (delayMicros >= 0) {
            usleep(static_cast<useconds_t>(delayMicros));
            kill(pid, SIGKILL);
        }
        CliResult ended = WaitForCli(pid);
        Outcome outcome;
        outcome.out = ReadText(outPath);
        outcome.finished = ended.code == 0 || (!resultLine.empty() && outcome.out.find(resultLine) != std::string::npos);
        // A whole run tells how long this kind takes, and kills are spread
        // over that; a killed run stretches the estimate a little, so that a
        // slow build (sanitizers) still lets some runs finish.
        double& typical = typicalMicros[operation];
        if (ended.signal == 0) {
            const double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            typical = typical == 0 ? micros : 0.7 * typical + 0.3 * micros;
        } else {
            typical *= 1.05;
        }
        return outcome;
    }

    // The listing of the database, checked for items this test never made.
    Items List(const std::string& context) {
        CliResult listing = RunCli({"list", base}, folder.root);
        EXPECT_EQ(listing.code, 0) << context << "\n" << listing.err;
        Items items;
        listed.clear();
        std::stringstream stream(listing.out);
        std::string line;
        std::getline(stream, line);  // the heading
        while (std::getline(stream, line)) {
            listed.push_back(-1);
            std::vector<std::string> fields = SplitTabs(line);
            if (fields.size() != 12) {
                ADD_FAILURE() << context << ": unreadable line " << line;
                continue;
            }
            if (fields[2] == "Deleted") continue;
            Item item;
            item.state = fields[2] == "ToRepeat" ? "Memorized" : fields[2];
            item.repetitions = std::stoi(fields[7]);
            int number = NumberOf(fields[10], 'q');
            item.swapped = number < 0;
            if (item.swapped) number = NumberOf(fields[10], 'a');
            const std::string pair = item.swapped ? "q" : "a";
            if (number < 0 || fields[11] != pair + std::to_string(number)) {
                ADD_FAILURE() << context << ": texts that no run wrote: " << line;
                continue;
            }
            EXPECT_TRUE(items.emplace(number, item).second) << context << ": item " << number << " twice";
            listed.back() = number;
        }
        return items;
    }

    std::string QaFile(const std::vector<int>& numbers) {
        std::string text;
        for (int n : numbers) text += "Q: q" + std::to_string(n) + "\nA: a" + std::to_string(n) + "\n\n";
        return text;
    }
};

// The items shown by a learn transcript whose grade was echoed: the program
// echoes a piped line only with its next prompt, after the grade was stored.
std::set<std::string> GradedQuestions(const std::string& out) {
    std::set<std::string> graded;
    const std::string question = "Question (item ", grade = "Grade 0 Null, 1 Bad, 2 Fail, 3 Pass, 4 Good, 5 Bright > ";
    std::string shown;
    for (size_t at = 0; at < out.size();) {
        const size_t q = out.find(question, at), g = out.find(grade, at);
        if (q == std::string::npos && g == std::string::npos) break;
        if (q != std::string::npos && (g == std::string::npos || q < g)) {
            const size_t start = out.find('\n', q) + 1;
            shown = out.substr(start, out.find('\n', start) - start);
            at = start;
            continue;
        }
        const size_t echo = g + grade.size();
        if (echo + 1 < out.size() && out[echo] >= '0' && out[echo] <= '5' && out[echo + 1] == '\n')
            graded.insert(shown);
        at = echo;
    }
    return graded;
}

TEST_F(KillTest, KilledRunsLoseNothingThatWasFinished) {
    ASSERT_EQ(RunCli({"new", base}, folder.root).code, 0);
    int nextNumber = 0;
    for (; nextNumber < 20; ++nextNumber) {
        const std::string n = std::to_string(nextNumber);
        ASSERT_EQ(RunCli({"add", base, "q" + n, "a" + n}, folder.root).code, 0);
    }
    Items items = List("start");
    int kills = 0, round = 0;
    // A sanitizer build starts each process slowly: it gets fewer rounds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(80);
    for (; round < 400 && std::chrono::steady_clock::now() < end; ++round) {
        int roll = std::uniform_int_distribution<int>(0, 99)(random);
        Operation operation = roll < 30 ? Add : roll < 55 ? Learn : roll < 70 ? Delete : roll < 80 ? Import
                              : roll < 90 ? Reset : SwapAll;
        if (operation == Delete && items.empty()) operation = Add;
        if ((operation == Add || operation == Import) && items.size() > 150) operation = Delete;

        std::vector<std::string> args;
        std::string input, resultLine;
        std::set<int> made;
        int target = -1;
        if (operation == Add) {
            const std::string n = std::to_string(nextNumber);
            made.insert(nextNumber++);
            args = {"add", base, "q" + n, "a" + n};
            resultLine = "Added item";
        } else if (operation == Import) {
            std::vector<int> numbers;
            for (int i = 0; i < 8; ++i) numbers.push_back(nextNumber++);
            made.insert(numbers.begin(), numbers.end());
            WriteBytes(folder.Path("more.txt"), QaFile(numbers));
            args = {"import-qa", folder.Path("more.txt"), base, "--append"};
        } else if (operation == Delete) {
            // The listing is in table order: its position is the item number.
            const int position = std::uniform_int_distribution<int>(0, int(items.size()) - 1)(random);
            auto chosen = std::next(items.begin(), position);
            target = chosen->first;
            const auto line = std::find(listed.begin(), listed.end(), target);
            ASSERT_NE(line, listed.end()) << "item " << target << " not listed";
            args = {"delete", base, std::to_string(line - listed.begin() + 1), "--yes"};
            resultLine = "Deleted item";
        } else if (operation == Learn) {
            for (int i = 0; i < 12; ++i) input += std::string("\n") + "52543"[i % 5] + "\ny\n";
            args = {"learn", base};
        } else if (operation == Reset) {
            args = {"reset", base, "--yes"};
            resultLine = "Reset ";
        } else {
            args = {"swap-all", base, "--yes"};
            resultLine = "Swapped question and answer";
        }

        // The first run of each kind is not killed: it measures the kind. Half
        // of the kills fall anywhere, half near the end, where the close saves
        // the index.
        const double typical = typicalMicros[operation];
        const bool late = std::uniform_int_distribution<int>(0, 1)(random) == 1;
        const long delay = typical <= 0 ? -1
                           : late      ? std::uniform_int_distribution<long>(long(typical * 0.6), long(typical * 1.05))(random)
                                       : std::uniform_int_distribution<long>(0, long(typical * 1.2))(random);
        const Outcome outcome = RunAndKill(args, input, delay, resultLine, operation);
        if (!outcome.finished) ++kills;

        const std::string context = "round " + std::to_string(round) + " (" + OperationNames[operation] +
                                    (outcome.finished ? ", finished)" : ", killed)");
        // The first open after a kill rebuilds the index; the repair saves that.
        CliResult repaired = RunCli({"check", "--repair", base}, folder.root);
        ASSERT_EQ(repaired.code, 0) << context << "\n" << repaired.out << repaired.err;
        CliResult checked = RunCli({"check", base}, folder.root);
        ASSERT_EQ(checked.code, 0) << context << "\n" << checked.out << checked.err;
        const Items after = List(context);

        const std::set<std::string> graded = operation == Learn ? GradedQuestions(outcome.out) : std::set<std::string>{};
        for (const auto& [number, before] : items) {
            auto found = after.find(number);
            if (number == target) {
                EXPECT_TRUE(!outcome.finished || found == after.end()) << context << ": item " << number << " came back";
                continue;
            }
            ASSERT_NE(found, after.end()) << context << ": item " << number << " was lost";
            const Item& now = found->second;
            if (operation == SwapAll && outcome.finished) {
                EXPECT_NE(now.swapped, before.swapped) << context << ": item " << number << " not swapped";
            } else if (operation != SwapAll) {
                EXPECT_EQ(now.swapped, before.swapped) << context << ": item " << number << " swapped";
            }
            const bool keptData = now.state == before.state && now.repetitions == before.repetitions;
            const bool wasReset = now.state == "Pending" && now.repetitions == 0;
            if (operation == Reset) {
                EXPECT_TRUE(outcome.finished ? wasReset : keptData || wasReset) << context << ": item " << number;
            } else if (operation == Learn) {
                const std::string question = (now.swapped ? "a" : "q") + std::to_string(number);
                if (graded.count(question) > 0) {
                    EXPECT_TRUE(now.state != "Pending" && now.repetitions >= 1)
                        << context << ": the grade of item " << number << " was lost";
                }
            } else {
                EXPECT_TRUE(keptData) << context << ": item " << number << " changed its learning data";
            }
        }
        for (const auto& [number, item] : after) {
            EXPECT_TRUE(items.count(number) > 0 || made.count(number) > 0) << context << ": item " << number << " from nowhere";
        }
        for (int number : made) {
            EXPECT_TRUE(!outcome.finished || after.count(number) > 0) << context << ": added item " << number << " lost";
        }
        if (::testing::Test::HasFailure()) return;
        items = after;
    }
    std::printf("%d of %d runs were killed before they finished\n", kills, round);
}

}  // namespace
}  // namespace remnexa::testing
