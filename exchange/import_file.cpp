#include "exchange/import_file.h"

#include <cerrno>
#include <cstdint>

#include "exchange/exchange_report.h"
#include "exchange/import_export.h"
#include "platform/file.h"
#include "platform/text_stream.h"
#include "platform/utf.h"

namespace remnexa {

namespace {

// The largest UTF-16 file converted (more than a full database's texts);
// a larger one is refused.
constexpr uint64_t Utf16Limit = uint64_t(1) << 30;

// The UTF-8 form of UTF-16 bytes after their byte-order mark. What is no
// character becomes a byte that no UTF-8 text holds, so that the text stream
// reads it as U+FFFD and counts it on its line.
std::string Utf16ToUtf8Bytes(const std::string& bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unitAt = [&](size_t i) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    size_t i = 2;
    for (; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = unitAt(i);
        if (platform::IsHighSurrogate(unit) && i + 3 < bytes.size()) {
            const char16_t low = unitAt(i + 2);
            if (platform::IsLowSurrogate(low)) {
                platform::AppendUtf8(out, platform::CombineSurrogates(unit, low));
                i += 2;
                continue;
            }
        }
        if (platform::IsSurrogate(unit)) {
            out += '\xFF';
        } else {
            platform::AppendUtf8(out, unit);
        }
    }
    if (i < bytes.size()) out += '\xFF';
    return out;
}

}  // namespace

bool OpenImportFile(const std::string& path) {
    std::string start;
    if (!platform::ReadWholeFile(path, start, 2)) {
        NoteFailure(path);
        return false;
    }
    const bool little = start == "\xFF\xFE", big = start == "\xFE\xFF";
    if (!little && !big) {
        if (platform::OpenTextStream(ExchangeFile, path, "rt")) return true;
        NoteFailure(path);
        return false;
    }
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes, Utf16Limit + 1)) {
        NoteFailure(path);
        return false;
    }
    // Rather no import than one that silently ends at the limit.
    if (bytes.size() > Utf16Limit) {
        platform::SetSystemError(EFBIG);
        NoteFailure(path);
        return false;
    }
    if (!platform::OpenTextStreamOnBytes(ExchangeFile, Utf16ToUtf8Bytes(bytes, big))) {
        NoteFailure(path);
        return false;
    }
    return true;
}

}  // namespace remnexa
