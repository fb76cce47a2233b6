// The review log reader: a strict JSON reader for one line, which takes the
// few fields the statistics need, and the undo rule over the whole log.
#include "learning/review_log_reader.h"

#include <map>
#include <utility>

#include "platform/chunked_read.h"
#include "platform/file.h"

namespace remnexa {

namespace {

// Nesting deeper than this is no line the program writes; refusing it keeps
// the recursion bounded whatever a damaged file holds.
constexpr int MaxDepth = 16;

// A reader over one line that checks the JSON grammar as it goes.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    bool AtEnd() {
        SkipSpace();
        return at_ == text_.size();
    }

    // The top-level object, taking `day`, `grade`, `undo`, `element` and
    // `ordinal` into `line`.
    bool ReadTopObject(ReviewLogLine& line, bool& hasDay, bool& hasGrade) {
        if (!Take('{')) return false;
        if (Take('}')) return true;
        do {
            std::string_view key;
            if (!ReadString(&key) || !Take(':')) return false;
            SkipSpace();
            if (key == "day" || key == "grade" || key == "element" || key == "ordinal") {
                int64_t value = 0;
                bool whole = false;
                if (!ReadNumber(&value, &whole)) return false;
                if (key == "day") {
                    hasDay = whole && value >= 1 && value <= 65535;
                    line.Day = hasDay ? static_cast<DayNumber>(value) : DayNumber{0};
                } else if (key == "grade") {
                    hasGrade = whole && value >= 0 && value <= 5;
                    line.Grade = hasGrade ? static_cast<uint8_t>(value) : uint8_t{0};
                } else if (key == "element") {
                    line.Element = whole && value >= 0 ? value : -1;
                } else {
                    line.Ordinal = whole && value >= 0 ? value : -1;
                }
            } else if (key == "undo") {
                if (!ReadValue(1, &line.Undo)) return false;
            } else if (!ReadValue(1, nullptr)) {
                return false;
            }
        } while (Take(','));
        return Take('}');
    }

private:
    void SkipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n'))
            ++at_;
    }

    bool Take(char c) {
        SkipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool TakeWord(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    static bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    // A string; its text as written between the quotes (escapes not
    // resolved: the program writes its keys without any) into `out` when given.
    bool ReadString(std::string_view* out) {
        if (!Take('"')) return false;
        const size_t start = at_;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                if (out) *out = text_.substr(start, at_ - 1 - start);
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c == '\\') {
                if (at_ >= text_.size()) return false;
                const char e = text_[at_++];
                if (e == 'u') {
                    for (int k = 0; k < 4; ++k)
                        if (at_ >= text_.size() || !IsHex(text_[at_++])) return false;
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
            }
        }
        return false;
    }

    // A number by the JSON grammar. `whole` tells whether it is an integer
    // without fraction or exponent that fits `value`.
    bool ReadNumber(int64_t* value, bool* whole) {
        const size_t start = at_;
        bool negative = false;
        if (at_ < text_.size() && text_[at_] == '-') {
            negative = true;
            ++at_;
        }
        if (at_ >= text_.size() || text_[at_] < '0' || text_[at_] > '9') return false;
        int64_t magnitude = 0;
        bool fits = true;
        if (text_[at_] == '0') {
            ++at_;
        } else {
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
                if (magnitude > (int64_t{1} << 40)) fits = false;
                magnitude = fits ? magnitude * 10 + (text_[at_] - '0') : magnitude;
                ++at_;
            }
        }
        bool integer = true;
        if (at_ < text_.size() && text_[at_] == '.') {
            integer = false;
            ++at_;
            if (at_ >= text_.size() || text_[at_] < '0' || text_[at_] > '9') return false;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            integer = false;
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (at_ >= text_.size() || text_[at_] < '0' || text_[at_] > '9') return false;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        }
        if (value) *value = negative ? -magnitude : magnitude;
        if (whole) *whole = integer && fits;
        return at_ > start;
    }

    // Any value; `flag` takes true or false (a value of another kind reads as false).
    bool ReadValue(int depth, bool* flag) {
        if (depth > MaxDepth) return false;
        SkipSpace();
        if (flag) *flag = false;
        if (at_ >= text_.size()) return false;
        switch (text_[at_]) {
        case '"': return ReadString(nullptr);
        case '{':
            ++at_;
            if (Take('}')) return true;
            do {
                if (!ReadString(nullptr) || !Take(':') || !ReadValue(depth + 1, nullptr)) return false;
            } while (Take(','));
            return Take('}');
        case '[':
            ++at_;
            if (Take(']')) return true;
            do {
                if (!ReadValue(depth + 1, nullptr)) return false;
            } while (Take(','));
            return Take(']');
        case 't':
            if (flag) *flag = true;
            return TakeWord("true");
        case 'f': return TakeWord("false");
        case 'n': return TakeWord("null");
        default: return ReadNumber(nullptr, nullptr);
        }
    }

    std::string_view text_;
    size_t at_ = 0;
};

// The grades of the log and the undo rule. The lines are kept as read; a
// pass backwards then takes back, for each undo line, the latest earlier
// grade line of its item not taken back yet: counting the undo lines of each
// item still waiting for their grade matches them as a stack would going
// forwards, and needs room only for the items with an undo.
class LogBuilder {
public:
    explicit LogBuilder(ReviewLog& log) : log_(log) {}

    void TakeLine(std::string_view line) {
        ++log_.Lines;
        ReviewLogLine parsed;
        if (!ParseReviewLogLine(line, parsed)) {
            ++log_.Skipped;
            return;
        }
        undos_ = undos_ || parsed.Undo;
        lines_.push_back(parsed);
    }

    void Finish() {
        std::vector<bool> takenBack(lines_.size(), false);
        if (undos_) {
            std::map<std::pair<int64_t, int64_t>, long> waiting;  // undo lines not matched yet, per item
            for (size_t k = lines_.size(); k-- > 0;) {
                const ReviewLogLine& line = lines_[k];
                const std::pair<int64_t, int64_t> item(line.Element, line.Ordinal);
                if (line.Undo) {
                    ++waiting[item];
                    continue;
                }
                const auto found = waiting.find(item);
                if (found == waiting.end()) continue;
                takenBack[k] = true;
                ++log_.Undone;
                if (--found->second == 0) waiting.erase(found);
            }
        }
        for (size_t k = 0; k < lines_.size(); ++k)
            if (!lines_[k].Undo && !takenBack[k]) log_.Reviews.push_back({lines_[k].Day, lines_[k].Grade});
    }

private:
    ReviewLog& log_;
    std::vector<ReviewLogLine> lines_;  // the grade and undo lines, in the order of the log
    bool undos_ = false;
};

}  // namespace

bool ParseReviewLogLine(std::string_view line, ReviewLogLine& parsed) {
    parsed = ReviewLogLine{};
    LineReader reader(line);
    bool hasDay = false, hasGrade = false;
    if (!reader.ReadTopObject(parsed, hasDay, hasGrade) || !reader.AtEnd()) return false;
    return hasDay && hasGrade;
}

ReviewLog ReadReviewLog(const std::string& path) {
    ReviewLog log;
    LogBuilder builder(log);
    std::string pending;       // the start of a line whose end is in a later chunk
    bool overlong = false;     // the line being read is longer than MaxReviewLogLine
    const bool ok = platform::ReadFileInChunks(path, [&](std::string_view chunk) {
        while (!chunk.empty()) {
            const size_t end = chunk.find('\n');
            const std::string_view part = chunk.substr(0, end);
            if (!overlong && pending.size() + part.size() > MaxReviewLogLine) {
                overlong = true;
                pending.clear();
            }
            if (end == std::string_view::npos) {
                if (!overlong) pending.append(part);
                break;
            }
            if (overlong) {
                ++log.Lines;
                ++log.Skipped;
            } else if (pending.empty()) {
                builder.TakeLine(part);  // a whole line inside the chunk: no copy
            } else {
                pending.append(part);
                builder.TakeLine(pending);
            }
            pending.clear();
            overlong = false;
            chunk.remove_prefix(end + 1);
        }
        return true;
    });
    log.Found = ok || platform::LastError() != platform::ErrorFileNotFound;
    log.ReadFailed = !ok && log.Found;
    // A last line without its line feed was cut off by a kill: not counted.
    if (!pending.empty() || overlong) {
        ++log.Lines;
        ++log.Skipped;
    }
    builder.Finish();
    return log;
}

}  // namespace remnexa
