// A database the pocket device wrote (slack after in-place shrinks, both
// encodings, many scripts), learned in remnexa-cli and killed at random
// moments: afterwards check --repair and check pass, and list shows every
// item the device stored.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/utf.h"
#include "tests/cli/run_cli.h"
#include "tests/support/device_files.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

// Question and answer of every listed item, sorted.
std::vector<std::string> ListedTexts(const std::string& out) {
    std::vector<std::string> texts;
    std::stringstream lines(out);
    std::string line;
    std::getline(lines, line);  // the column names
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::stringstream stream(line);
        for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
        // Columns 10 and 11, counted from 0, are the question and the answer. getline gives no
        // field after a final tab, so a line whose last column is empty splits into 11 fields and
        // is left out.
        if (fields.size() >= 12) texts.push_back(fields[10] + "\t" + fields[11]);
    }
    // Sorted so that the order of the listing does not matter; duplicates stay, so a doubled item
    // still shows.
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST(DeviceDatabaseTest, LearningKilledAtAnyMomentKeepsEveryItemTheDeviceStored) {
    TempFolder folder;
    const std::string base = folder.Path("device");
    std::mt19937 random(5);
    for (bool unicode : {true, false}) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " unicode " + std::to_string(unicode));
            const DeviceFile file = MakeDeviceFile({.seed = seed, .unicode = unicode});
            // All three files are written anew for each of the eight databases, because the index
            // and the encoding flag have to match the elements.
            WriteBytes(base + ".rdb", file.elements);
            WriteBytes(base + ".rbi", file.index);
            WriteBytes(base + ".cfg", std::string("UTF8 ") + (unicode ? "1" : "0") + "\n");
            std::vector<std::string> stored;
            for (const DeviceItem& item : file.items)
                stored.push_back(platform::Utf16ToUtf8(item.question) + "\t" + platform::Utf16ToUtf8(item.answer));
            std::sort(stored.begin(), stored.end());
            ASSERT_EQ(ListedTexts(RunCli({"list", base}, folder.root).out), stored);

            // The runs build on each other: each one learns in what the last kill and repair left
            // behind.
            for (int run = 0; run < 4; ++run) {
                std::string input;
                // One item takes an empty line and then a grade; the grades go 4, 2, 5, 3, 0 and
                // start again, 40 pairs in all.
                for (int i = 0; i < 40; ++i) input += std::string("\n") + "42530"[i % 5] + "\n";
                WriteBytes(folder.Path("input.txt"), input);
                const pid_t pid = fork();
                if (pid == 0) {
                    freopen(folder.Path("input.txt").c_str(), "r", stdin);
                    freopen("/dev/null", "w", stdout);
                    freopen("/dev/null", "w", stderr);
                    SetCliEnvironment(folder.root);
                    execl(REMNEXA_CLI_PATH, REMNEXA_CLI_PATH, "learn", base.c_str(), static_cast<char*>(nullptr));
                    // Reached only when execl fails; _exit skips the exit handlers and stdio
                    // flushes copied from the test process.
                    _exit(127);
                }
                // From 0 to 40 ms. The seed fixes the delays, not how far the program has come by
                // then.
                usleep(useconds_t(std::uniform_int_distribution<int>(0, 40000)(random)));
                // A run that has already ended stays a zombie until it is waited for, so its pid
                // cannot belong to another process yet.
                kill(pid, SIGKILL);
                WaitForCli(pid);
                CliResult repaired = RunCli({"check", "--repair", base}, folder.root);
                ASSERT_EQ(repaired.code, 0) << repaired.out << repaired.err;
                CliResult checked = RunCli({"check", base}, folder.root);
                ASSERT_EQ(checked.code, 0) << checked.out << checked.err;
                // Learning may change grades, so only the texts are compared.
                ASSERT_EQ(ListedTexts(RunCli({"list", base}, folder.root).out), stored) << "run " << run;
            }
        }
    }
}

}  // namespace
}  // namespace remnexa::testing
