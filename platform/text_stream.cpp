// Text streams in the device's text mode over UTF-8 files. Reading goes
// through the FILE buffer byte by byte (no system call per character);
// decoding needs at most one byte of look-ahead, which ungetc gives back.
#include "platform/text_stream.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/fault_injection.h"
#include "platform/file.h"
#include "platform/utf.h"

namespace remnexa::platform {

namespace {

constexpr char16_t Replacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Skips a UTF-8 byte-order mark at the start; anything else is read again
// from the start.
void SkipByteOrderMark(std::FILE* file) {
    unsigned char start[3] = {};
    if (std::fread(start, 1, 3, file) == 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF)
        return;
    std::clearerr(file);
    std::fseek(file, 0, SEEK_SET);
}

// One code point from the stream; -1 at the end.
int32_t ReadCodePoint(TextStream& stream) {
    std::FILE* file = stream.file;
    const int lead = getc_unlocked(file);
    if (lead == EOF) {
        if (std::ferror(file)) stream.failed = true;
        return -1;
    }
    const Utf8Lead shape = Utf8LeadOf(static_cast<unsigned char>(lead));
    if (shape.length == 1) return lead;
    if (shape.length == 0) return Replacement;
    int32_t code = lead & (0xFF >> (shape.length + 1));
    for (int i = 1; i < shape.length; ++i) {
        const int byte = getc_unlocked(file);
        const int low = i == 1 ? shape.low : 0x80;
        const int high = i == 1 ? shape.high : 0xBF;
        if (byte == EOF || byte < low || byte > high) {
            // The byte that broke the sequence starts the next character.
            if (byte != EOF) ungetc(byte, file);
            return Replacement;
        }
        code = (code << 6) | (byte & 0x3F);
    }
    return code;
}

bool PutByte(TextStream& stream, int byte) {
    if (putc_unlocked(byte, stream.file) == EOF) stream.failed = true;
    return !stream.failed;
}

bool PutCodePoint(TextStream& stream, char32_t code) {
    if (code < 0x80) {
        if (code == u'\n' && !PutByte(stream, '\r')) return false;
        return PutByte(stream, static_cast<int>(code));
    }
    if (code < 0x800) return PutByte(stream, 0xC0 | (code >> 6)) && PutByte(stream, 0x80 | (code & 0x3F));
    if (code < 0x10000)
        return PutByte(stream, 0xE0 | (code >> 12)) && PutByte(stream, 0x80 | ((code >> 6) & 0x3F)) &&
               PutByte(stream, 0x80 | (code & 0x3F));
    return PutByte(stream, 0xF0 | (code >> 18)) && PutByte(stream, 0x80 | ((code >> 12) & 0x3F)) &&
           PutByte(stream, 0x80 | ((code >> 6) & 0x3F)) && PutByte(stream, 0x80 | (code & 0x3F));
}

// A high surrogate whose low half never came is written as U+FFFD.
bool FlushPendingHigh(TextStream& stream) {
    if (stream.pendingHigh == 0) return true;
    stream.pendingHigh = 0;
    return PutCodePoint(stream, Replacement);
}

}  // namespace

bool OpenTextStream(TextStream& stream, const std::string& path, const char* mode) {
    stream = TextStream{};
    const bool writing = mode != nullptr && mode[0] == 'w';
    if (mode == nullptr || (mode[0] != 'r' && mode[0] != 'w')) {
        SetLastError(ErrorOther);
        return false;
    }
    const int fd = OpenRegularFile(path, writing ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY);
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, writing ? "w" : "r");
    if (file == nullptr) {
        SetLastError(ErrorFromErrno(errno));
        close(fd);
        return false;
    }
    std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
    if (!writing) SkipByteOrderMark(file);
    stream.file = file;
    stream.writing = writing;
    return true;
}

bool CloseTextStream(TextStream& stream) {
    if (stream.file == nullptr) return true;
    if (stream.writing) {
        FlushPendingHigh(stream);
        // The data is on the disk before the caller counts it as stored.
        if (std::fflush(stream.file) != 0 || FileFaultDue(FileFault::Sync) || fsync(fileno(stream.file)) != 0)
            stream.failed = true;
    }
    if (std::fclose(stream.file) != 0) stream.failed = true;
    stream.file = nullptr;
    const bool ok = !stream.failed;
    if (!ok) SetLastError(ErrorOther);
    return ok;
}

int32_t ReadTextChar(TextStream& stream) {
    if (stream.file == nullptr || stream.writing) return -1;
    if (FileFaultDue(FileFault::Read)) {
        stream.failed = true;
        return -1;
    }
    if (stream.pendingLow != 0) {
        const char16_t low = stream.pendingLow;
        stream.pendingLow = 0;
        return low;
    }
    const int32_t code = ReadCodePoint(stream);
    if (code == u'\r') {
        const int next = getc_unlocked(stream.file);
        if (next == '\n') return u'\n';
        if (next != EOF) ungetc(next, stream.file);
        return u'\r';
    }
    if (code >= 0x10000) {
        stream.pendingLow = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        return 0xD800 + ((code - 0x10000) >> 10);
    }
    return code;
}

bool ReadTextLine(TextStream& stream, char16_t* buffer, size_t limit) {
    // Room for at least one unit and the terminator, or a caller reading
    // line by line would never get past the end.
    if (limit < 2) {
        if (limit == 1) buffer[0] = 0;
        return false;
    }
    size_t count = 0;
    while (count < limit - 1) {
        const int32_t unit = ReadTextChar(stream);
        if (unit < 0) break;
        buffer[count++] = static_cast<char16_t>(unit);
        if (unit == u'\n') break;
    }
    buffer[count] = 0;
    return count > 0;
}

bool WriteText(TextStream& stream, std::u16string_view text) {
    if (stream.file == nullptr || !stream.writing) return false;
    if (bool partial; FileFaultDue(FileFault::Write, partial)) {
        // A full disk: part of the text is written, then the stream fails.
        if (partial) WriteText(stream, text.substr(0, text.size() / 2));
        stream.failed = true;
        return false;
    }
    for (const char16_t unit : text) {
        if (stream.pendingHigh != 0 && IsLowSurrogate(unit)) {
            const char32_t code = 0x10000 + ((char32_t(stream.pendingHigh) - 0xD800) << 10) + (unit - 0xDC00);
            stream.pendingHigh = 0;
            if (!PutCodePoint(stream, code)) return false;
            continue;
        }
        if (!FlushPendingHigh(stream)) return false;
        if (IsHighSurrogate(unit)) {
            stream.pendingHigh = unit;
        } else if (!PutCodePoint(stream, IsLowSurrogate(unit) ? Replacement : unit)) {
            return false;
        }
    }
    return !stream.failed;
}

bool WriteText(TextStream& stream, std::string_view asciiOrUtf8) {
    if (stream.file == nullptr || !stream.writing) return false;
    if (bool partial; FileFaultDue(FileFault::Write, partial)) {
        if (partial) WriteText(stream, asciiOrUtf8.substr(0, asciiOrUtf8.size() / 2));
        stream.failed = true;
        return false;
    }
    if (!FlushPendingHigh(stream)) return false;
    for (const char byte : asciiOrUtf8) {
        if (byte == '\n' && !PutByte(stream, '\r')) return false;
        if (!PutByte(stream, static_cast<unsigned char>(byte))) return false;
    }
    return true;
}

}  // namespace remnexa::platform
