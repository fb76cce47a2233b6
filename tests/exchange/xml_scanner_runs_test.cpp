// The XML scanner reads runs of characters in bulk. These cases put tags and
// field contents right at the edges of their buffers (and of the file) and
// compare each call with a character-by-character model: the same result,
// the same text, and the same next character left in the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/import_export.h"
#include "exchange/xml_import.h"
#include "platform/text_stream.h"
#include "store/records.h"
#include "tests/support/temp_folder.h"

namespace remnexa {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

// Both models and the look at the next character read the one shared stream, so a scanner that
// reads one character too many or too few shifts what this returns.
int32_t Next() { return platform::ReadTextChar(ExchangeFile); }

// ReadTag, one character at a time.
int ModelReadTag(char16_t* buffer) {
    int32_t c = Next();
    // The slash is consumed here and not counted, so an end tag has the same room for its name as
    // a start tag.
    bool endTag = c == u'/';
    if (endTag) c = Next();
    int n = 0;
    for (;;) {
        if (c < 0) break;
        if (c == u'>') {
            buffer[n] = 0;
            // The sign marks an end tag. An empty one gives -0, which is 0, the same result as a
            // failure.
            return endTag ? -n : n;
        }
        // Tested after '>', so a name of exactly TagBufferSize - 1 characters still succeeds. The
        // character that finds no room has already been read and is lost to the caller.
        if (n == TagBufferSize - 1) break;
        buffer[n++] = static_cast<char16_t>(c);
        c = Next();
    }
    buffer[n] = 0;
    return 0;
}

// ReadContent, one character at a time (tags through the model above).
int ModelReadContent(char16_t* destination, int capacity, std::u16string_view name) {
    char16_t tag[TagBufferSize];
    int n = 0;
    for (;;) {
        int32_t c = Next();
        if (c < 0) break;
        if (c != u'<') {
            // One place stays free for the final zero. With a capacity of 10, nine characters are
            // stored and a tenth is read, dropped and ends the content.
            if (n >= capacity - 1) break;
            destination[n++] = static_cast<char16_t>(c);
            continue;
        }
        int length = ModelReadTag(tag);
        if (length == 0) break;
        // Only an end tag with this exact name closes the field. Any other tag, a start tag of the
        // same name included, is copied back as text.
        if (length < 0 && std::u16string_view(tag) == name) break;
        int textLength = std::abs(length);
        // The 3 allows for '<', '/' and '>' even when there is no slash. With capacity 10 and n =
        // 5, the tag "b" gives 1 + 5 + 3 = 9 and is refused whole, though it has been read.
        if (textLength + n + 3 >= capacity - 1) break;
        destination[n++] = u'<';
        if (length < 0) destination[n++] = u'/';
        std::copy_n(tag, textLength, destination + n);
        n += textLength;
        destination[n++] = u'>';
    }
    destination[n] = 0;
    return n;
}

struct Outcome {
    int result;
    std::u16string text;
    int32_t following;
    bool operator==(const Outcome&) const = default;
};

template <typename Call>
Outcome Scan(const std::string& path, Call call) {
    EXPECT_TRUE(platform::OpenTextStream(ExchangeFile, path, "rt"));
    // The '#' filling shows a final zero written too late: the text would then run on into '#'
    // units.
    std::vector<char16_t> buffer(TextBufferSize + 1, u'#');
    Outcome outcome;
    outcome.result = call(buffer.data());
    outcome.text = buffer.data();
    // Must be read before the stream is closed; it shows where the scanner stopped.
    outcome.following = Next();
    platform::CloseTextStream(ExchangeFile);
    return outcome;
}

std::vector<std::string> TagInputs() {
    std::vector<std::string> inputs;
    for (size_t length : {0, 1, 2, 254, 255, 256, 257}) {
        const std::string name(length, 't');
        // The name is followed by its end and more text, by the end of the file, by one more
        // character, or by '>' as the last byte.
        for (const char* end : {">rest", "", "x>rest", ">"}) {
            inputs.push_back(name + end);
            inputs.push_back("/" + name + end);
        }
        inputs.push_back(name + "\xC3\xA9>rest");
        inputs.push_back(name + "\r\n>rest");
        inputs.push_back("\xF0\x9F\x98\x80" + name + ">rest");
    }
    return inputs;
}

TEST(XmlScannerRuns, ReadTagAsCharacterByCharacter) {
    TempFolder folder;
    const std::string path = folder.Path("tag.xml");
    for (const std::string& input : TagInputs()) {
        SCOPED_TRACE(input.size() > 40 ? input.substr(0, 20) + "... (" + std::to_string(input.size()) + ")" : input);
        WriteBytes(path, input);
        EXPECT_EQ(Scan(path, [](char16_t* b) { return ReadTag(b); }),
                  Scan(path, [](char16_t* b) { return ModelReadTag(b); }));
    }
}

TEST(XmlScannerRuns, ReadContentAsCharacterByCharacter) {
    TempFolder folder;
    const std::string path = folder.Path("content.xml");
    for (int capacity : {ShortFieldSize, TextBufferSize}) {
        // The longest text that fits beside its final zero; the lengths below lie just under, at
        // and over it.
        const size_t full = size_t(capacity) - 1;
        for (size_t length : {size_t(0), size_t(1), full - 1, full, full + 1}) {
            const std::string text(length, 'c');
            const std::string inputs[] = {
                text + "</F>after",
                text + "<b>x</b></F>after",
                text + "<" + std::string(300, 't') + ">after",
                text + "<>after",
                text + "\xE6\x9D\xB1</F>after",
                text + "\r\n</F>after",
                text + "\xF0\x9F\x98\x80</F>after",
                text,
                text + "<F",
                "\xC3\xA9" + text + "</F>after",
            };
            for (const std::string& input : inputs) {
                // Long inputs are shown from two characters before the end of the plain text,
                // where the cases differ.
                SCOPED_TRACE(std::to_string(capacity) + ", " + std::to_string(length) + ": " +
                             input.substr(length > 10 ? length - 2 : 0, 40));
                WriteBytes(path, input);
                EXPECT_EQ(Scan(path, [&](char16_t* b) { return ReadContent(b, capacity, u"F"); }),
                          Scan(path, [&](char16_t* b) { return ModelReadContent(b, capacity, u"F"); }));
            }
        }
    }
}

}  // namespace
}  // namespace remnexa
