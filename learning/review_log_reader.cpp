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
            std::string key;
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

    // A string; its text (escapes kept as written, enough for the keys) into
    // `out` when given.
    bool ReadString(std::string* out) {
        if (!Take('"')) return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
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
                if (out) *out += '\\';
                if (out) *out += e;
                continue;
            }
            if (out) *out += c;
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

// The grades of the log and the undo rule, line by line.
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
        const std::pair<int64_t, int64_t> item(parsed.Element, parsed.Ordinal);
        std::vector<size_t>& open = openGrades_[item];
        if (!parsed.Undo) {
            open.push_back(grades_.size());
            grades_.push_back({{parsed.Day, parsed.Grade}, false});
            return;
        }
        if (open.empty()) return;
        grades_[open.back()].second = true;
        open.pop_back();
        ++log_.Undone;
    }

    void Finish() {
        for (const auto& [review, undone] : grades_)
            if (!undone) log_.Reviews.push_back(review);
    }

private:
    ReviewLog& log_;
    std::vector<std::pair<Review, bool>> grades_;  // every grade line, and whether it was taken back
    // For each item, the grade lines not taken back yet, latest last.
    std::map<std::pair<int64_t, int64_t>, std::vector<size_t>> openGrades_;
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
            if (!overlong) pending.append(part);
            if (end == std::string_view::npos) break;
            if (overlong) {
                ++log.Lines;
                ++log.Skipped;
            } else {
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

std::string ReviewLogPath(const std::string& basePath) { return basePath + ".rlog"; }

}  // namespace remnexa
