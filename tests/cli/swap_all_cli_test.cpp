// remnexa-cli swap-all on a database of many items with texts of realistic
// length: killed with SIGKILL at many moments, it leaves every item as it
// was or every item swapped, each text whole, and the database checks clean;
// on a full disk it tells the failure and leaves the files as they were.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/run_cli.h"
#include "tests/support/temp_folder.h"
#include "tests/support/small_disk.h"

namespace remnexa::testing {
namespace {

// Item n holds the question "q<n> ..." of about 60 characters and the answer
// "a<n> ..." of about 120; every fifth has Latin-1, CJK and Cyrillic text.
std::string Filler(int n, size_t length) {
    static const char* const words[] = {"alpha ", "beta ", "gamma ", "delta ", "epsilon ", "zeta "};
    std::string text = n % 5 == 0 ? "Fran\xc3\xa7"
                                    "ais \xe6\x9d\xb1\xe4\xba\xac \xd0\xb6\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c "
                                  : "";
    for (unsigned k = unsigned(n); text.size() < length; k = k * 7 + 3) text += words[k % 6];
    return text;
}
std::string Question(int n) { return "q" + std::to_string(n) + " " + Filler(n, 60); }
std::string Answer(int n) { return "a" + std::to_string(n) + " " + Filler(n + 1, 120); }

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
    return fields;
}

struct SwapAllCliTest : ::testing::Test {
    TempFolder folder;

    CliResult Run(std::vector<std::string> args) { return RunCli(std::move(args), folder.root); }

    // A database of `count` such items, imported and checked once.
    void MakeDatabase(const std::string& base, int count) {
        std::string qa;
        for (int n = 0; n < count; ++n) qa += "Q: " + Question(n) + "\nA: " + Answer(n) + "\n\n";
        const std::string path = base + ".txt";
        WriteBytes(path, qa);
        ASSERT_EQ(Run({"import-qa", path, base, "--yes"}).code, 0);
        std::filesystem::remove(path);
        ASSERT_EQ(Run({"check", "--repair", base}).code, 0);
    }

    // The orientation of every item of the listing: 0 as made, 1 swapped;
    // -1 with a failure when items are lost, repeated, mixed or torn.
    int Orientation(const std::string& base, int count, const std::string& context) {
        const CliResult listing = Run({"list", base});
        EXPECT_EQ(listing.code, 0) << context << "\n" << listing.err;
        std::vector<int> seen(size_t(count), -1);
        int swapped = 0;
        std::stringstream stream(listing.out);
        std::string line;
        std::getline(stream, line);  // the heading
        while (std::getline(stream, line)) {
            const std::vector<std::string> fields = SplitTabs(line);
            if (fields.size() != 12 || fields[10].size() < 2) {
                ADD_FAILURE() << context << ": unreadable line " << line;
                return -1;
            }
            const bool isSwapped = fields[10][0] == 'a';
            const int n = std::atoi(fields[10].c_str() + 1);
            const bool whole = n >= 0 && n < count &&
                               (isSwapped ? fields[10] == Answer(n) && fields[11] == Question(n)
                                          : fields[10] == Question(n) && fields[11] == Answer(n));
            if (!whole || seen[size_t(n)] >= 0) {
                ADD_FAILURE() << context << ": a mixed, torn or repeated item: " << line;
                return -1;
            }
            seen[size_t(n)] = isSwapped;
            swapped += isSwapped;
        }
        for (int n = 0; n < count; ++n)
            if (seen[size_t(n)] < 0) {
                ADD_FAILURE() << context << ": item " << n << " was lost";
                return -1;
            }
        // One replacement of the element file: all items or none.
        if (swapped != 0 && swapped != count) {
            ADD_FAILURE() << context << ": " << swapped << " of " << count << " items swapped";
            return -1;
        }
        return swapped == count ? 1 : 0;
    }
};

TEST_F(SwapAllCliTest, AKilledSwapLeavesEveryItemAsItWasOrEverySwapped) {
    constexpr int Count = 10000;
    const std::string base = folder.Path("deck");
    MakeDatabase(base, Count);
    int expected = 0;
    ASSERT_EQ(Orientation(base, Count, "start"), expected);

    std::mt19937 random{20261222};
    double typicalMicros = 0;
    int kills = 0, rounds = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(45);
    for (; rounds < 60 && std::chrono::steady_clock::now() < end; ++rounds) {
        // The first run is not killed: it measures how long a swap takes.
        const long delay =
            typicalMicros <= 0 ? -1 : std::uniform_int_distribution<long>(0, long(typicalMicros * 1.1))(random);
        std::vector<std::string> args{"swap-all", base, "--yes"};
        std::vector<char*> argv = CliArgv(args);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            SetCliEnvironment(folder.root);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (delay >= 0) {
            usleep(static_cast<useconds_t>(delay));
            kill(pid, SIGKILL);
        }
        const CliResult ended = WaitForCli(pid);
        const bool finished = ended.code == 0;
        if (ended.signal == 0) {
            ASSERT_TRUE(finished) << "round " << rounds << ": swap-all failed";
            const double micros =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            typicalMicros = typicalMicros == 0 ? micros : 0.7 * typicalMicros + 0.3 * micros;
        } else {
            ++kills;
        }
        const std::string context = "round " + std::to_string(rounds) + (finished ? " (finished)" : " (killed)");
        const CliResult repaired = Run({"check", "--repair", base});
        ASSERT_EQ(repaired.code, 0) << context << "\n" << repaired.out << repaired.err;
        const CliResult checked = Run({"check", base});
        ASSERT_EQ(checked.code, 0) << context << "\n" << checked.out << checked.err;
        const int now = Orientation(base, Count, context);
        ASSERT_GE(now, 0);
        if (finished) {
            EXPECT_EQ(now, 1 - expected) << context << ": a finished swap is not there";
        }
        expected = now;
    }
    EXPECT_GT(kills, rounds / 3);
    std::printf("%d of %d swaps were killed before they finished\n", kills, rounds);

    // The copies that killed runs left beside the element file go with the next swap.
    ASSERT_EQ(Run({"swap-all", base, "--yes"}).code, 0);
    int leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root))
        leftovers += entry.path().extension() == ".part";
    EXPECT_EQ(leftovers, 0);
}

// A disk too full for the swapped copy: the failure is told with its reason,
// no line of success is printed, and the files are as they were.
TEST_F(SwapAllCliTest, AFullDiskSwapsNothingAndSaysWhy) {
    const std::string disk = folder.Path("disk");
    const remnexa::testing::SmallDisk smallDisk(disk, "1m");
    if (!smallDisk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here";
    const std::string base = disk + "/deck";
    MakeDatabase(base, 1000);
    // The rest of the disk goes to a file of its own.
    {
        std::ofstream filler(disk + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size())) {
        }
    }
    const auto before = SnapshotFolder(disk);
    const CliResult swapped = Run({"swap-all", base, "--yes"});
    EXPECT_EQ(swapped.code, 1);
    EXPECT_EQ(swapped.out, "");
    EXPECT_NE(swapped.err.find("No item was swapped"), std::string::npos) << swapped.err;
    EXPECT_NE(swapped.err.find("No space left on device"), std::string::npos) << swapped.err;
    EXPECT_EQ(SnapshotFolder(disk), before);
    EXPECT_EQ(Run({"check", base}).code, 0);
    EXPECT_EQ(Orientation(base, 1000, "after the full disk"), 0);

    std::filesystem::remove(disk + "/filler");
    EXPECT_EQ(Run({"swap-all", base, "--yes"}).code, 0);
    EXPECT_EQ(Orientation(base, 1000, "with room"), 1);
}

}  // namespace
}  // namespace remnexa::testing
