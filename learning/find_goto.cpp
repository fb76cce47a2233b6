// Find and Go to. There is no index of texts or ElementIds: the search walks
// the items in table order. Loading every element one by one costs two reads
// each, so the search first reads the element file through a large window and
// decodes the texts there; only an item whose texts hold the text there is
// loaded, and the match is confirmed on the loaded texts, so the result is the
// one the item-by-item walk gives.
#include "learning/find_goto.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "learning/screen_modes.h"
#include "platform/file.h"
#include "platform/screen_seam.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/settings_file.h"
#include "store/text_codec.h"

namespace remnexa {

namespace {

// Position of `text` in a text buffer (terminated within its size), or npos.
size_t Find(const char16_t* buffer, const std::u16string& text) {
    return std::u16string_view(buffer, TextLength(buffer, TextBufferSize)).find(text);
}

// The element file seen through a window of whole blocks. The block buffer
// is kept from one search to the next.
std::vector<uint8_t> WindowBytes;

struct ElementWindow {
    // Small enough to stay in the processor's cache between the copy from the
    // page cache and the search: a larger window made the search a third slower.
    static constexpr uint64_t Size = 1u << 18;
    uint64_t start = 0, filled = 0;

    // The `length` bytes at `offset`, or nullptr when the file ends before them.
    const uint8_t* At(uint64_t offset, uint64_t length) {
        if (offset >= start && offset + length <= start + filled) return WindowBytes.data() + (offset - start);
        if (WindowBytes.size() < std::max<uint64_t>(Size, length)) WindowBytes.resize(std::max<uint64_t>(Size, length));
        start = offset;
        filled = 0;
        if (!platform::SeekFile(Db.ElementFile, offset)) return nullptr;
        const int64_t n = platform::ReadFile(Db.ElementFile, WindowBytes.data(), WindowBytes.size());
        filled = n > 0 ? static_cast<uint64_t>(n) : 0;
        return length <= filled ? WindowBytes.data() : nullptr;
    }
};

// Scratch for the texts of the window's records: every text decodes to at
// most MaxTextLength units, and the decoder may read one byte past the texts.
uint8_t RecordTexts[ElementBufferSize + 2];
char16_t ScratchQuestion[TextBufferSize];
char16_t ScratchAnswer[TextBufferSize];

// `text` as UTF-16LE bytes, with the skip distances of a unit-wise Horspool
// search: for each low byte, how far (in bytes, always even) the pattern may
// move when the unit under its last unit has that low byte. Units that share
// a low byte share the shortest distance, which never skips a match.
struct UnitPattern {
    std::string bytes;
    size_t shift[256];
};

void PreparePattern(UnitPattern& pattern, const std::u16string& text) {
    pattern.bytes.clear();
    for (char16_t unit : text) {
        pattern.bytes += static_cast<char>(unit & 0xFF);
        pattern.bytes += static_cast<char>(unit >> 8);
    }
    const size_t length = pattern.bytes.size();
    std::fill(std::begin(pattern.shift), std::end(pattern.shift), length);
    for (size_t at = 0; at + 2 < length; at += 2)
        pattern.shift[static_cast<uint8_t>(pattern.bytes[at])] = length - 2 - at;
}

// True when the pattern's bytes occur at an even offset of [begin, begin +
// size): in "Unicode" every unit of a text is the byte pair at an even
// offset, so a text holding the pattern holds these bytes there.
bool HoldsUnits(const uint8_t* begin, size_t size, const UnitPattern& pattern) {
    const size_t length = pattern.bytes.size();
    if (length == 0) return true;
    const auto* units = reinterpret_cast<const uint8_t*>(pattern.bytes.data());
    const uint8_t lastLow = units[length - 2];
    const uint8_t lastHigh = units[length - 1];
    for (size_t at = 0; at + length <= size; at += pattern.shift[begin[at + length - 2]]) {
        const uint8_t* last = begin + at + length - 2;
        if (last[0] == lastLow && last[1] == lastHigh && std::memcmp(begin + at, units, length - 2) == 0)
            return true;
    }
    return false;
}

// The element file as the loads in file order see it: the candidates' bytes
// come from the loads' own read-ahead, so a candidate's load reads nothing again.
struct FileOrderWindow {
    const uint8_t* At(uint64_t offset, uint64_t length) { return FileOrderBytes(offset, length); }
};

// False only when item i cannot hold `text`: its record lies beyond the file
// (a load fails too, and a failed load never matches) or its texts lack `text`.
// `pattern` is `text` prepared for HoldsUnits; `window` an ElementWindow or a
// FileOrderWindow.
template <typename Window>
bool MayHold(Window& window, int i, const std::u16string& text, const UnitPattern& pattern) {
    const ItemRecord& record = Db.ItemTable[i];
    if (record.Offset == NeverStored) return text.empty();
    const uint8_t* head = window.At(record.Offset, ElementHeaderSize);
    if (head == nullptr) return false;
    // Only the lengths matter here (they bound the reads, and lead the header
    // as two little-endian words); any other damage the load finds itself.
    const uint16_t questionLength = static_cast<uint16_t>(head[0] | (head[1] << 8));
    const uint16_t answerLength = static_cast<uint16_t>(head[2] | (head[3] << 8));
    if (questionLength > MaxEncodedTextLength || answerLength > MaxEncodedTextLength) return false;
    const uint16_t extent = TextExtent(questionLength, answerLength);
    const uint8_t* texts = window.At(uint64_t{record.Offset} + ElementHeaderSize, extent);
    if (texts == nullptr) return false;
    if (UTF8 != 0) {
        // Each text decodes from its whole byte pairs: search the bytes themselves.
        return HoldsUnits(texts, questionLength & ~1u, pattern) ||
               HoldsUnits(texts + questionLength, answerLength & ~1u, pattern);
    }
    std::copy_n(texts, extent, RecordTexts);
    RecordTexts[extent] = 0;
    RecordTexts[extent + 1] = 0;
    const uint8_t* next = DecodeText(ScratchQuestion, RecordTexts, questionLength);
    DecodeText(ScratchAnswer, next, answerLength);
    return Find(ScratchQuestion, text) != std::u16string_view::npos ||
           Find(ScratchAnswer, text) != std::u16string_view::npos;
}

// Loads item i as CurrentItem.
bool LoadAsCurrent(int i) {
    Db.CurrentItem = static_cast<uint16_t>(i);
    return LoadElement(static_cast<int16_t>(i));
}

}  // namespace

bool FindFrom(int start, const std::u16string& text) {
    const uint16_t saved = Db.CurrentItem;
    FlushElement();  // a changed element is searched as stored
    ElementWindow window;
    UnitPattern pattern;
    PreparePattern(pattern, text);
    for (int i = std::max(start, 0); i < Db.Index.ItemCount; ++i) {
        if (!MayHold(window, i, text, pattern) || !LoadAsCurrent(i)) continue;
        Pane pane = Pane::Question;
        size_t at = Find(QuestionText(), text);
        if (at == std::u16string_view::npos) {
            pane = Pane::Answer;
            at = Find(AnswerText(), text);
        }
        if (at == std::u16string_view::npos) continue;
        PendingSelection = PaneSelection{pane, static_cast<int>(at), static_cast<int>(at + text.size())};
        NotifyChanged(PanesChanged);
        return true;
    }
    Db.CurrentItem = saved;
    if (saved < Db.Index.ItemCount) LoadElement(static_cast<int16_t>(saved));
    NotifyChanged(PanesChanged);
    return false;
}

void GoToItem() {
    if (ScreenState != Editing || Db.Index.ItemCount == 0) return;
    const long result = RunGoToDialog(Db.CurrentItem + 1u);
    if (result < 0) return;
    const auto wanted = static_cast<unsigned long>(result);
    for (int b = 0; b < Db.Index.ItemCount; ++b) {
        LoadAsCurrent(b);
        const ElementHeader& header = Db.CurrentElement.Header;
        const uint32_t id = JoinElementId(header.ElementIdLow, header.ElementIdHigh);
        if (id == wanted) {
            NotifyChanged(PanesChanged);
            return;
        }
        if (id == 0) break;
    }
    unsigned long k = wanted > 0 ? wanted - 1 : 0;
    k = std::min<unsigned long>(k, Db.Index.ItemCount - 1u);
    LoadAsCurrent(static_cast<int>(k));
    NotifyChanged(PanesChanged);
}

std::vector<uint16_t> FindAllItems(const std::u16string& text) {
    std::vector<uint16_t> found;
    const uint16_t saved = Db.CurrentItem;
    FlushElement();
    FileOrderWindow window;
    UnitPattern pattern;
    PreparePattern(pattern, text);
    // When most items hold the text, most are loaded: in table order, which
    // is mostly that of the file, through the loads' read-ahead, which the
    // search of the candidates reads through too.
    BeginFileOrderLoads();
    for (int i = 0; i < Db.Index.ItemCount; ++i) {
        if (!MayHold(window, i, text, pattern) || !LoadAsCurrent(i)) continue;
        if (Find(QuestionText(), text) != std::u16string_view::npos ||
            Find(AnswerText(), text) != std::u16string_view::npos) {
            found.push_back(static_cast<uint16_t>(i));
        }
    }
    EndFileOrderLoads();
    Db.CurrentItem = saved;
    if (saved < Db.Index.ItemCount) LoadElement(static_cast<int16_t>(saved));
    return found;
}

}  // namespace remnexa
