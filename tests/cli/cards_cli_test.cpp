// remnexa-cli import-cards, run as a program on generated card packages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/run_cli.h"
#include "tests/support/temp_folder.h"
#include "tests/support/small_disk.h"

namespace remnexa::testing {
namespace {

// Feeds generated card packages to import-cards and judges each run by its exit code, its output
// text and what is left on disk. Deck writes the XML, MakePackage has make_cards.py turn it into a
// package, Run starts the program, and Items reads the database back through `list`. The paths lie
// inside the test's temporary folder, so a snapshot of that folder shows leftovers as well as
// changes. A package has to be made before the import that names it.
struct CardsCliTest : ::testing::Test {
    CliResult Run(std::vector<std::string> args) { return RunCli(std::move(args), folder.root); }
    std::string Path(const std::string& name) { return folder.Path(name); }
    // `list` without its header line.
    std::string Items(const std::string& base) {
        // The exit code is not looked at here. Output without a newline comes back whole, because
        // npos + 1 wraps to 0.
        std::string out = Run({"list", base}).out;
        return out.substr(out.find('\n') + 1);
    }
    // A package of make_cards.py's `kind` from `xml`.
    void MakePackage(const std::string& kind, const std::string& out, const std::string& xml) {
        // The script is found from the path the compiler was given for this source file. If that
        // path is relative, the test has to run from the directory it is relative to.
        std::string script = __FILE__;
        script = script.substr(0, script.rfind('/')) + "/../exchange/make_cards.py";
        WriteBytes(out + ".xml", xml);
        // The quotes let the paths hold spaces; a path with a single quote in it would end the
        // quoting early.
        const std::string command = "python3 '" + script + "' " + kind + " '" + out + "' '" + out + ".xml'";
        // A failed ASSERT leaves this helper alone: the calling test goes on, and the XML file
        // stays behind.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // Removed so that the folder snapshots compared by the tests do not differ by this file.
        std::filesystem::remove(out + ".xml");
    }
    // `count` both-ways facts whose answers are `answerSize` characters long.
    static std::string Deck(int count, size_t answerSize) {
        std::string xml = "<openSM2sync number_of_entries=\"1\">\n";
        for (int i = 0; i < count; ++i) {
            const std::string id = std::to_string(i);
            xml += "<log type=\"16\" o_id=\"f" + id + "\"><f>front " + id + "</f><b>" + std::string(answerSize, 'b') +
                   "</b></log>\n";
            // Card i is tied to fact i by the shared id, so c0 asks about f0. With -1 for gr, l_rp
            // and n_rp the card is listed as Pending with no dates.
            xml += "<log type=\"6\" o_id=\"c" + id + "\" card_t=\"2\" fact=\"f" + id +
                   "\" fact_v=\"2.1\" gr=\"-1\" e=\"2.5\" l_rp=\"-1\" n_rp=\"-1\"></log>\n";
        }
        return xml + "</openSM2sync>\n";
    }
    TempFolder folder;
};

TEST_F(CardsCliTest, ImportsAPackageIntoANewDatabaseAndAppendsAnother) {
    MakePackage("package", Path("deck.cards"), Deck(2, 3));
    CliResult result = Run({"import-cards", Path("deck.cards"), Path("deck")});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "File has been imported into:\n" + Path("deck") + ".rdb\n");
    EXPECT_EQ(result.err, "");
    // Deck(2, 3) gives two items with the answer "bbb". The last three fields are ordinal,
    // question and answer; the two dashes are the missing dates.
    const std::string first = "0\t0\tPending\t0\t-\t-\t2500\t0\t0\t0\tfront 0\tbbb\n"
                              "1\t0\tPending\t0\t-\t-\t2500\t0\t0\t1\tfront 1\tbbb\n";
    EXPECT_EQ(Items(Path("deck")), first);

    // Replacing it takes --yes; adding to it takes --append.
    result = Run({"import-cards", Path("deck.cards"), Path("deck")});
    EXPECT_EQ(result.code, 1);
    // One fact with two cards: 3.1 becomes the item chat/cat, 3.2 is the production direction and
    // is dropped. The <n> text is the note reported as lost.
    MakePackage("package", Path("more.cards"),
                "<openSM2sync><log type=\"16\" o_id=\"v\"><f>chat</f><m_1>cat</m_1><n>a note</n></log>"
                "<log type=\"6\" card_t=\"3\" fact=\"v\" fact_v=\"3.1\" gr=\"-1\"/>"
                "<log type=\"6\" card_t=\"3\" fact=\"v\" fact_v=\"3.2\" gr=\"-1\"/></openSM2sync>");
    result = Run({"import-cards", Path("more.cards"), Path("deck"), "--append"});
    // Code 3 is a finished import with losses: stdout still has the success line, and stderr tells
    // what was left out.
    EXPECT_EQ(result.code, 3) << "a card and a note are left out";
    EXPECT_EQ(result.out, "File has been imported into:\n" + Path("deck") + ".rdb\n");
    EXPECT_EQ(result.err,
              "remnexa-cli: 1 vocabulary card(s) in the production direction (meaning to foreign word) were not "
              "imported; each vocabulary fact gives one item, foreign word to pronunciation and meaning.\n\n"
              "1 vocabulary item(s) came without their notes.\n");
    // The old lines must come back unchanged, and the new item continues both the index and the
    // ordinal at 2.
    EXPECT_EQ(Items(Path("deck")), first + "2\t0\tPending\t0\t-\t-\t2500\t0\t0\t2\tchat\tcat\n");
    EXPECT_EQ(Run({"check", Path("deck")}).code, 0);
}

TEST_F(CardsCliTest, ARefusedPackageLeavesTheDatabaseAsItWas) {
    MakePackage("package", Path("deck.cards"), Deck(2, 3));
    ASSERT_EQ(Run({"import-cards", Path("deck.cards"), Path("deck")}).code, 0);
    // Taken before the second package is made, so evil.cards has to be deleted again before the
    // comparison.
    const auto before = SnapshotFolder(folder.root);
    MakePackage("dotdot", Path("evil.cards"), Deck(1, 1));
    // With --yes an existing database is no reason to refuse, so the failure has to come from the
    // package.
    CliResult result = Run({"import-cards", Path("evil.cards"), Path("deck"), "--yes"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "remnexa-cli: The card package cannot be imported:\n" + Path("evil.cards") +
                              "\n\nThe entry name '../evil.txt' leads outside the package.\n\n"
                              "The database was not changed.\n");
    std::filesystem::remove(Path("evil.cards"));
    EXPECT_EQ(SnapshotFolder(folder.root), before);
}

// A small disk fills up while a package is imported over a database: the old
// database is whole afterwards and nothing of the new one is left; an append
// keeps only whole items.
TEST_F(CardsCliTest, AFullDiskDuringAnImportKeepsTheOldDatabase) {
    const std::string disk = Path("disk");
    // Declared in the test body, so it is destroyed before the fixture's folder that contains the
    // mount point.
    const remnexa::testing::SmallDisk smallDisk(disk, "1m");
    if (!smallDisk.Mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here";
    // Both packages are written beside the small disk, not on it, and take none of its space. 300
    // answers of 200 characters are 60,000 bytes and fit. 5000 of them are 1,000,000 bytes, which
    // with the questions and the old database kept beside them go over the 1,048,576 bytes of the
    // disk.
    MakePackage("package", Path("small.cards"), Deck(300, 200));
    MakePackage("package", Path("big.cards"), Deck(5000, 200));
    ASSERT_EQ(Run({"import-cards", Path("small.cards"), disk + "/deck"}).code, 0);
    const auto before = SnapshotFolder(disk);
    const std::string items = Items(disk + "/deck");
    CliResult result = Run({"import-cards", Path("big.cards"), disk + "/deck", "--yes"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "remnexa-cli: Error while importing database!\nremnexa-cli: " + disk +
                              "/deck.rdb: No space left on device\n");
    // Comparing the whole disk also catches a half-written file left under another name.
    EXPECT_EQ(SnapshotFolder(disk), before);
    EXPECT_EQ(Items(disk + "/deck"), items);
    // An append may keep the items stored before the disk filled up, so from here the test asks
    // for a consistent database, not an unchanged one.
    result = Run({"import-cards", Path("big.cards"), disk + "/deck", "--append"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(Run({"check", disk + "/deck"}).code, 0);
    // Without the index, the repair has to find the items from the element file alone, which a
    // half-written record would disturb.
    std::filesystem::remove(disk + "/deck.rbi");
    EXPECT_EQ(Run({"check", disk + "/deck", "--repair"}).code, 0);
    const std::string after = Items(disk + "/deck");
    // The old listing must be an exact prefix, and the larger size below shows that some appended
    // items were kept.
    EXPECT_EQ(after.substr(0, items.size()), items);
    EXPECT_GT(after.size(), items.size());
}

}  // namespace
}  // namespace remnexa::testing
