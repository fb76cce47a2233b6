// remnexa-cli learn's "u": grades taken back in turn leave list --json and the
// database's files byte for byte as before, also when the program is killed
// right after an undo or in the middle of one; the review log holds whole
// lines only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/cli/run_cli.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

const char* const Extensions[] = {".rdb", ".rbi", ".cfg"};

struct UndoGradeCliTest : ::testing::Test {
    TempFolder folder;
    std::string base = folder.Path("deck");

    CliResult Run(std::vector<std::string> args, const std::string& input = {}) {
        return RunCli(std::move(args), folder.root, input);
    }
    std::string Json() {
        const CliResult listing = Run({"list", base, "--json"});
        EXPECT_EQ(0, listing.code) << listing.err;
        return listing.out;
    }
    // dog, cat, house, learned once already (a session that only cancels),
    // so that FirstLearningDay is set before the grades to be taken back.
    void MakeDeck() {
        ASSERT_EQ(0, Run({"new", base}).code);
        for (const char* q : {"dog", "cat", "house"}) ASSERT_EQ(0, Run({"add", base, q, std::string(q) + "-a"}).code);
        ASSERT_EQ(0, Run({"learn", base}, "c\n").code);
    }
    std::vector<std::string> Files() {
        std::vector<std::string> files;
        for (const char* extension : Extensions) files.push_back(ReadBytes(base + extension));
        return files;
    }
    void PutFiles(const std::vector<std::string>& files) {
        for (size_t i = 0; i < files.size(); ++i) WriteBytes(base + Extensions[i], files[i]);
    }
};

// Every line of the log is a whole object; only the last may lack its end.
void ExpectWholeLines(const std::string& log) {
    size_t start = 0;
    for (size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = log.substr(start, end - start);
        EXPECT_TRUE(line.starts_with("{\"time\":\"") && line.ends_with("}}")) << line;
    }
}

// Three grades (one failed), the final drill declined, then all three taken
// back, the last first, after the cycle had ended.
TEST_F(UndoGradeCliTest, GradesTakenBackInTurnLeaveTheListAndTheFilesAsTheyWere) {
    MakeDeck();
    const std::string json = Json();
    const std::vector<std::string> files = Files();
    const CliResult learn = Run({"learn", base}, "\n1\n\n5\n\n4\nn\nu\nu\nu\n");
    EXPECT_EQ(0, learn.code) << learn.err;
    EXPECT_NE(std::string::npos, learn.out.find("u undo the last grade, [Enter] end > u\nQuestion (item 3):\nhouse\n"))
        << learn.out;
    EXPECT_EQ(json, Json());
    EXPECT_EQ(files, Files());
    EXPECT_EQ(0, Run({"check", base}).code);

    // Grades 1, 5 and 4 of items 0, 1, 2, then their undos in reverse order.
    const std::string log = ReadBytes(base + ".rlog");
    ExpectWholeLines(log);
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(log.substr(start, end - start));
    ASSERT_EQ(6u, lines.size()) << log;
    const char* const expected[] = {"\"ordinal\":0,\"element\":0,\"grade\":1,\"before\"",
                                    "\"ordinal\":1,\"element\":0,\"grade\":5,\"before\"",
                                    "\"ordinal\":2,\"element\":0,\"grade\":4,\"before\"",
                                    "\"ordinal\":2,\"element\":0,\"grade\":4,\"undo\":true,",
                                    "\"ordinal\":1,\"element\":0,\"grade\":5,\"undo\":true,",
                                    "\"ordinal\":0,\"element\":0,\"grade\":1,\"undo\":true,"};
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NE(std::string::npos, lines[i].find(expected[i])) << lines[i];
}

TEST_F(UndoGradeCliTest, UndoIsOfferedOnlyWhenThereIsAGradeToTakeBack) {
    MakeDeck();
    const CliResult learn = Run({"learn", base}, "u\n\n3\nu\nu\n");
    EXPECT_EQ(0, learn.code) << learn.err;
    EXPECT_EQ("remnexa-cli: No grade to take back.\nremnexa-cli: No grade to take back.\n", learn.err);
    EXPECT_NE(std::string::npos, learn.out.find("[Enter] answer, c cancel, l last > u\n")) << learn.out;
    EXPECT_NE(std::string::npos, learn.out.find("[Enter] answer, c cancel, l last, u undo > u\n")) << learn.out;
    EXPECT_NE(std::string::npos, Run({"learn", "--help"}).out.find("  u  "));
}

// A running learn session fed line by line; killed with SIGKILL.
struct Session {
    pid_t pid = -1;
    int in = -1, out = -1;
    std::string seen;

    Session(const std::string& base, const std::string& home) {
        int inPipe[2], outPipe[2];
        if (pipe(inPipe) != 0 || pipe(outPipe) != 0) return;
        std::vector<std::string> args{"learn", base};
        std::vector<char*> argv = CliArgv(args);
        pid = fork();
        if (pid == 0) {
            dup2(inPipe[0], 0);
            dup2(outPipe[1], 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1]}) close(fd);
            SetCliEnvironment(home);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(inPipe[0]);
        close(outPipe[1]);
        in = inPipe[1];
        out = outPipe[0];
        signal(SIGPIPE, SIG_IGN);
    }
    ~Session() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            WaitForCli(pid);
        }
        if (in >= 0) close(in);
        if (out >= 0) close(out);
    }
    void Send(const std::string& lines) { ASSERT_EQ(ssize_t(lines.size()), write(in, lines.data(), lines.size())); }
    // Reads the output until it holds `text` `count` times (10 s at most).
    bool WaitFor(const std::string& text, int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            int found = 0;
            for (size_t at = seen.find(text); at != std::string::npos; at = seen.find(text, at + 1)) ++found;
            if (found >= count) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd fd{out, POLLIN, 0};
            if (poll(&fd, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(out, buffer, sizeof buffer);
            if (n <= 0) return false;
            seen.append(buffer, size_t(n));
        }
    }
    void Kill() {
        kill(pid, SIGKILL);
        const CliResult ended = WaitForCli(pid);
        EXPECT_EQ(SIGKILL, ended.signal);
        pid = -1;
    }
};

// Killed once the undo has asked its item again: nothing of the grade is left.
TEST_F(UndoGradeCliTest, AKillRightAfterTheUndoKeepsTheUngradedItem) {
    MakeDeck();
    const std::string json = Json();
    Session session(base, folder.root);
    session.Send("\n5\n");
    ASSERT_TRUE(session.WaitFor("Question (item 2):", 1)) << session.seen;
    session.Send("u\n");
    ASSERT_TRUE(session.WaitFor("Question (item 1):", 2)) << session.seen;
    session.Kill();
    EXPECT_EQ(json, Json());
    // The next open rebuilds the index; closed properly, the database checks clean.
    ASSERT_EQ(0, Run({"learn", base}, "c\n").code);
    EXPECT_EQ(json, Json());
    const CliResult check = Run({"check", base});
    EXPECT_EQ(0, check.code) << check.out << check.err;
}

// Killed at random moments of a grade and its undo: each time the item is
// whole, either graded or not, and the log holds whole lines only.
TEST_F(UndoGradeCliTest, AKillDuringGradeAndUndoLeavesTheGradedOrTheUngradedItem) {
    MakeDeck();
    const std::vector<std::string> files = Files();
    const std::string ungraded = Json();
    ASSERT_EQ(0, Run({"learn", base}, "\n5\n").code);
    const std::string graded = Json();
    ASSERT_NE(ungraded, graded);

    // How long an undo takes, from its line to the question it asks again.
    PutFiles(files);
    double micros = 0;
    {
        Session session(base, folder.root);
        session.Send("\n5\n");
        ASSERT_TRUE(session.WaitFor("Question (item 2):", 1)) << session.seen;
        const auto start = std::chrono::steady_clock::now();
        session.Send("u\n");
        ASSERT_TRUE(session.WaitFor("Question (item 1):", 2)) << session.seen;
        micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    ASSERT_EQ(ungraded, Json());

    {
        PutFiles(files);
        Session session(base, folder.root);
        session.Send("\n5\n");
        ASSERT_TRUE(session.WaitFor("Question (item 2):", 1)) << session.seen;
        session.Kill();
        EXPECT_EQ(graded, Json());  // a kill after the grade keeps it
    }
    // Killed at a moment of the undo, the grade being stored.
    std::mt19937 random(20261222);
    // The undo itself takes a small part of that round trip: the moments
    // crowd at its start, spun rather than slept for their precision.
    std::uniform_real_distribution<double> moment(0.0, 0.25 * micros);
    for (int run = 0; run < 24; ++run) {
        PutFiles(files);
        Session session(base, folder.root);
        session.Send("\n5\n");
        ASSERT_TRUE(session.WaitFor("Question (item 2):", 1)) << session.seen;
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::nanoseconds(long(1000 * moment(random)));
        session.Send("u\n");
        while (std::chrono::steady_clock::now() < killAt) {
        }
        session.Kill();
        const std::string now = Json();
        EXPECT_TRUE(now == ungraded || now == graded) << "run " << run << "\n" << now;
    }
    ExpectWholeLines(ReadBytes(base + ".rlog"));
}

}  // namespace
}  // namespace remnexa::testing
