// The XML export read by other XML tools: xmllint, Python's ElementTree and
// lxml accept every file and read the texts as they are stored, but for the
// characters XML cannot hold; our import reads every text back exactly, also
// from a file another tool has written anew. A tool that is not installed
// skips its part.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <string>
#include <vector>

#include "app/exchange_commands.h"
#include "exchange/import_export.h"
#include "platform/utf.h"
#include "store/database.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

// The folder of this file, where the Python helper lives.
std::string SourceFolder() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind('/'));
}

// Debian's own Python has the Debian packages (python3-lxml).
std::string Python() {
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
        std::string probe = std::string("command -v ") + candidate + " >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return candidate;
    }
    return {};
}

// A JSON string of UTF-16 text, every unit outside printable ASCII as \uXXXX.
std::string Json(const std::u16string& text) {
    std::string out = "\"";
    for (char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F && unit != u'"' && unit != u'\\') {
            out += static_cast<char>(unit);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
            out += escaped;
        }
    }
    return out + "\"";
}

// What a parser reads of a stored text: every unit that XML cannot hold is gone.
std::u16string AsOtherToolsRead(const std::u16string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        if (pair) {
            out += c;
            out += text[++i];
        } else if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0xD800 && c <= 0xDFFF) ||
                   c == 0xFFFE || c == 0xFFFF) {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

struct XmlToolsTest : ::testing::Test {
    TempFolder folder;
    RecordingScreen screen;
    std::vector<TestItem> items = {
        Item(u"Français, Straße, Ελληνικά, русский, עברית, العربية, हिन्दी, 中文, 日本語, 한국어",
             u"😀 𝄞 𠜎 and ]]> and <!-- not a comment --> <b>bold</b>"),
        Item(u"line one\r\nline two\r\n\r\nafter an empty line", u"LF alone\nthen\ttab"),
        Item(u"controls \x01\x02\x08\x0b\x0c\x1b\x1f and DEL \x7f", u"\uFFFE\uFFFF and a lone \xD800 half"),
        Item(u"literal &#233; &amp; &lt;b&gt; \"q\" 'a'", u"\xDC00"),
        Item(u"", u""),
    };
    std::string xml = folder.Path("deck.xml");

    void SetUp() override {
        MakeDatabase(folder.Path("deck"), items);
        DatabasePath = folder.Path("deck");
        ASSERT_TRUE(ExportChosenDatabase(ExchangeFormat::Xml, xml));
    }
    // The texts as other tools must read them, as JSON.
    std::string Expected() {
        std::string json = "[";
        for (const TestItem& item : items) {
            std::u16string q = AsOtherToolsRead(item.question), a = AsOtherToolsRead(item.answer);
            json += (json.size() > 1 ? "," : "") + std::string("[") + Json(q) + "," + Json(a) + "]";
        }
        return json + "]";
    }
    int RunPython(const std::string& arguments) {
        const std::string python = Python();
        if (python.empty()) return 77;
        const std::string command = python + " '" + SourceFolder() + "/xml_tools_read.py' " + arguments;
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(XmlToolsTest, TheExportSaysWhatItCouldNotWriteAsText) {
    // Seven control characters, U+FFFE, U+FFFF and two lone surrogates.
    EXPECT_TRUE(screen.Saw("message MainWindow Warning: Database has been exported into:\r\n" + xml +
                           "\r\n\r\n11 character(s) could not be written as XML text (control characters, U+FFFE, "
                           "U+FFFF or lone surrogates): they are kept as <?RemnexaChar?> marks, which Remnexa reads "
                           "back and other programs leave out."))
        << screen.Log();
    for (char c : ReadBytes(xml)) EXPECT_EQ(static_cast<unsigned char>(c) & 0x80, 0);
}

TEST_F(XmlToolsTest, XmllintAcceptsTheFile) {
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ(std::system(("xmllint --noout '" + xml + "'").c_str()), 0);
}

TEST_F(XmlToolsTest, ElementTreeAndLxmlReadTheStoredTexts) {
    WriteBytes(folder.Path("expected.json"), Expected());
    for (const char* parser : {"etree", "lxml"}) {
        SCOPED_TRACE(parser);
        const int code = RunPython(std::string(parser) + " '" + xml + "' '" + folder.Path("expected.json") + "'");
        if (code == 77) {
            std::printf("%s is not installed: skipped\n", parser);
            continue;
        }
        EXPECT_EQ(code, 0);
    }
}

// Every text comes back unit for unit, the marked characters included.
TEST_F(XmlToolsTest, OurImportGivesBackEveryText) {
    DatabasePath = folder.Path("copy");
    ASSERT_TRUE(ImportChosenFile(ExchangeFormat::Xml, false, xml)) << screen.Log();
    std::vector<TestItem> copy = ReadDatabase(folder.Path("copy"));
    ASSERT_EQ(copy.size(), items.size() - 1);  // the item without texts is dropped
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        EXPECT_EQ(copy[i].question, items[i].question) << i;
        EXPECT_EQ(copy[i].answer, items[i].answer) << i;
    }
}

// A file that Python's ElementTree has parsed and written anew (raw UTF-8,
// its own escaping) reads as ElementTree reads it: a line break stays one.
TEST_F(XmlToolsTest, AFileRewrittenByAnotherToolKeepsItsLineBreaks) {
    const std::string python = Python();
    if (python.empty()) GTEST_SKIP() << "python3 is not installed";
    const std::string rewritten = folder.Path("rewritten.xml");
    const std::string script = "import xml.etree.ElementTree as E; E.parse('" + xml + "').write('" + rewritten +
                               "', encoding='utf-8', xml_declaration=True)";
    ASSERT_EQ(std::system((python + " -c \"" + script + "\"").c_str()), 0);
    DatabasePath = folder.Path("copy");
    ASSERT_TRUE(ImportChosenFile(ExchangeFormat::Xml, false, rewritten)) << screen.Log();
    std::vector<TestItem> copy = ReadDatabase(folder.Path("copy"));
    ASSERT_GE(copy.size(), 2u);
    EXPECT_EQ(copy[0].question, items[0].question);
    EXPECT_EQ(copy[0].answer, items[0].answer);
    // ElementTree writes the carriage return raw, and every XML parser reads a
    // raw CR LF as one line feed: so do we.
    EXPECT_EQ(copy[1].question, u"line one\nline two\n\nafter an empty line");
    EXPECT_EQ(copy[1].answer, items[1].answer);
}

}  // namespace
}  // namespace remnexa::testing
