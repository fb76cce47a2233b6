// remnexa-cli import-qa, import-xml, export-qa and export-xml, run as a
// program the way a new user runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/run_cli.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

struct ExchangeCliTest : ::testing::Test {
    CliResult Run(std::vector<std::string> args) { return RunCli(std::move(args), folder.root); }
    void MustRun(std::vector<std::string> args) {
        CliResult result = Run(args);
        ASSERT_EQ(result.code, 0) << args[0] << ": " << result.err;
    }
    std::string Path(const std::string& name) { return folder.Path(name); }
    // `list` without its header line.
    std::string Items(const std::string& base) {
        std::string out = Run({"list", Path(base)}).out;
        return out.substr(out.find('\n') + 1);
    }
    TempFolder folder;
};

TEST_F(ExchangeCliTest, BothFormatsCarryADatabaseIntoNewOnes) {
    MustRun({"new", Path("deck")});
    MustRun({"add", Path("deck"), "capital of France?", "Paris"});
    MustRun({"add", Path("deck"), "first line\r\nsecond line", "Stra\xc3\x9f" "e \xf0\x9f\x98\x80"});
    MustRun({"add", Path("deck"), "a<b & \"c\"", ""});

    CliResult result = Run({"export-xml", Path("deck"), Path("deck.xml")});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "Database has been exported into:\n" + Path("deck.xml") + "\n");
    result = Run({"export-qa", Path("deck"), Path("deck.txt")});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(ReadBytes(Path("deck.txt")),
              "Q: capital of France?\r\nA: Paris\r\n\r\nQ: first line\r\nQ: second line\r\n"
              "A: Stra\xc3\x9f" "e \xf0\x9f\x98\x80\r\n\r\nQ: a<b & \"c\"\r\nA: \r\n\r\n");

    result = Run({"import-xml", Path("deck.xml"), Path("from_xml")});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "File has been imported into:\n" + Path("from_xml") + ".rdb\n");
    MustRun({"import-qa", Path("deck.txt"), Path("from_qa")});
    EXPECT_EQ(Items("from_xml"), Items("deck"));
    EXPECT_EQ(Items("from_qa"), Items("deck"));
}

TEST_F(ExchangeCliTest, AppendsAHandWrittenFileWithCrLfAndNonAscii) {
    MustRun({"new", Path("deck")});
    MustRun({"add", Path("deck"), "old", "item"});
    WriteBytes(Path("hand.txt"), "Q: \xc3\x87" "a va?\r\nA: Tr\xc3\xa8s bien \xe2\x80\x94 \xe6\x97\xa5\xe6\x9c\xac\r\n\r\n"
                                 "Q: two\r\nQ: lines\r\nx: odd\r\nA: ok\r\n");
    CliResult result = Run({"import-qa", Path("hand.txt"), Path("deck"), "--append"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "File has been imported into:\n" + Path("deck") +
                              ".rdb\n\n1 item(s) was skipped because the Q&A file has included unknown tags.\n");
    std::string items = Items("deck");
    EXPECT_NE(items.find("\told\titem\n"), std::string::npos) << items;
    EXPECT_NE(items.find("\t1\t\xc3\x87" "a va?\tTr\xc3\xa8s bien \xe2\x80\x94 \xe6\x97\xa5\xe6\x9c\xac\n"), std::string::npos) << items;
    EXPECT_NE(items.find("\t2\ttwo\\r\\nlines\tok\n"), std::string::npos) << items;
}

TEST_F(ExchangeCliTest, QuestionsAreAnsweredYesOnlyWithYes) {
    MustRun({"new", Path("deck")});
    MustRun({"add", Path("deck"), "q", "a"});
    WriteBytes(Path("in.txt"), "Q: new\nA: item\n");
    WriteBytes(Path("out.txt"), "keep me");

    CliResult result = Run({"import-qa", Path("in.txt"), Path("deck")});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "Overwrite old data files?\n" + Path("deck") + ".rdb\nNo: nothing was imported (--yes answers Yes).\n");
    result = Run({"export-qa", Path("deck"), Path("out.txt")});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(ReadBytes(Path("out.txt")), "keep me");
    EXPECT_NE(Items("deck").find("\tq\ta\n"), std::string::npos);

    MustRun({"export-qa", Path("deck"), Path("out.txt"), "--yes"});
    EXPECT_EQ(ReadBytes(Path("out.txt")), "Q: q\r\nA: a\r\n\r\n");
    MustRun({"import-qa", Path("in.txt"), Path("deck"), "--yes"});
    EXPECT_NE(Items("deck").find("\tnew\titem\n"), std::string::npos);
}

TEST_F(ExchangeCliTest, ExportRangeAndFailures) {
    MustRun({"new", Path("deck")});
    for (const char* q : {"one", "two", "three", "four"}) MustRun({"add", Path("deck"), q, "a"});
    MustRun({"export-qa", Path("deck"), Path("part.txt"), "--from", "2", "--to", "3"});
    EXPECT_EQ(ReadBytes(Path("part.txt")), "Q: two\r\nA: a\r\n\r\nQ: three\r\nA: a\r\n\r\n");

    struct Case { std::vector<std::string> args; int code; std::string err; };
    const Case cases[] = {
        {{"export-qa", Path("deck"), Path("x.txt"), "--from", "abc"}, 2, "--from takes a number"},
        {{"export-xml", Path("missing"), Path("x.xml")}, 1, "no database " + Path("missing") + ".rdb"},
        {{"import-xml", Path("missing.xml"), Path("x")}, 1, "cannot read " + Path("missing.xml")},
        {{"import-qa", Path("part.txt"), Path("missing"), "--append"}, 1, ""},
        {{"export-xml", Path("deck"), Path("deck.rdb"), "--yes"}, 1, "Error while exporting database!"},
        {{"import-xml", Path("part.txt"), Path("x"), "--append"}, 2, "unknown option '--append'"},
    };
    for (const Case& c : cases) {
        CliResult result = Run(c.args);
        EXPECT_EQ(result.code, c.code) << c.args[0] << " " << c.args[1] << ": " << result.err;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("missing.rdb")));
    EXPECT_NE(Items("deck").find("\tfour\ta\n"), std::string::npos);
}

}  // namespace
}  // namespace remnexa::testing
