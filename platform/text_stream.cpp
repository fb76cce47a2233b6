// Text streams in text mode (CR LF line ends) over UTF-8 files. Reading decodes
// from a block of the file's bytes (one read per block, an inline path for
// ASCII); writing encodes a whole text into a buffer and writes it at once.
#include "platform/text_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/crash_simulation.h"
#include "platform/fault_injection.h"
#include "platform/file.h"
#include "platform/utf.h"

namespace remnexa::platform {

namespace {

constexpr size_t BlockSize = 1 << 16;
constexpr uint64_t SyncStep = 1 << 20;

// Reads the next block once the buffer is used up; false at the end of the
// file or on a read error (then `failed` is set). A UTF-8 byte-order mark at
// the start of the file is skipped.
bool ReadBlock(TextStream& stream) {
    if (FileFaultDue(FileFault::Read)) {
        stream.failed = true;
        return false;
    }
    unsigned char* block = stream.block.get();
    const size_t n = std::fread(block, 1, BlockSize, stream.file);
    if (n == 0 && std::ferror(stream.file)) {
        stream.error = errno;
        stream.failed = true;
    }
    stream.next = block;
    stream.end = block + n;
    if (!stream.started) {
        stream.started = true;
        if (n >= 3 && block[0] == 0xEF && block[1] == 0xBB && block[2] == 0xBF) stream.next += 3;
    }
    return stream.next != stream.end;
}

// One code point from the stream; -1 at the end. A sequence may run on into
// the next block.
int32_t ReadCodePoint(TextStream& stream) {
    if (stream.next == stream.end && !ReadBlock(stream)) return -1;
    const unsigned char lead = *stream.next++;
    bool invalid = false;
    const char32_t code = DecodeUtf8(
        lead, [&]() -> int { return stream.next != stream.end || ReadBlock(stream) ? *stream.next : -1; },
        [&] { ++stream.next; }, invalid);
    if (invalid) ++stream.invalid;
    return static_cast<int32_t>(code);
}

// The bytes of one WriteText, written with one call per buffer-full.
struct Encoded {
    char bytes[4096];
    size_t size = 0;
};

bool WriteEncoded(TextStream& stream, Encoded& out) {
    if (out.size > 0) {
        const long start = CrashSimulationActive() ? std::ftell(stream.file) : 0;
        const size_t written = std::fwrite(out.bytes, 1, out.size, stream.file);
        if (written != out.size) {
            if (!stream.failed) stream.error = errno;
            stream.failed = true;
        }
        if (CrashSimulationActive()) SimulatedWrite(fileno(stream.file), uint64_t(start), out.bytes, written);
    }
    stream.unsynced += out.size;
    out.size = 0;
    if (stream.unsynced >= SyncStep) {
        // The disk takes what the file holds so far while we go on, so that
        // the sync at the close has little left to wait for.
        stream.unsynced = 0;
        // What the stream's buffer holds goes to the file first, so that the sync covers all written so far.
        if (std::fflush(stream.file) != 0) stream.failed = true;
        if (!stream.background) stream.background = std::make_unique<BackgroundSync>();
        stream.background->Request(fileno(stream.file));
    }
    return !stream.failed;
}

// Room for the longest form of one character: four bytes, or CR LF.
bool MakeRoom(TextStream& stream, Encoded& out) {
    return out.size + 4 <= sizeof out.bytes || WriteEncoded(stream, out);
}

void PutCodePoint(Encoded& out, char32_t code) {
    char* p = out.bytes + out.size;
    if (code == u'\n') *p++ = '\r';
    p = EncodeUtf8(code, p);
    out.size = static_cast<size_t>(p - out.bytes);
}

// A high surrogate whose low half never came is written as U+FFFD.
bool FlushPendingHigh(TextStream& stream, Encoded& out) {
    if (stream.pendingHigh == 0) return true;
    stream.pendingHigh = 0;
    if (!MakeRoom(stream, out)) return false;
    PutCodePoint(out, ReplacementCharacter);
    return true;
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
    // Reading decodes from this block; writing gives it to the stream as its
    // buffer, so that the file is written in blocks of this size (a buffer
    // the library allocates itself has the file system's block size).
    stream.block = std::make_unique<unsigned char[]>(BlockSize);
    if (writing) std::setvbuf(file, reinterpret_cast<char*>(stream.block.get()), _IOFBF, BlockSize);
    stream.file = file;
    stream.writing = writing;
    return true;
}

bool CloseTextStream(TextStream& stream) {
    if (stream.file == nullptr) return true;
    if (stream.writing) {
        Encoded out;
        if (!FlushPendingHigh(stream, out) || !WriteEncoded(stream, out)) stream.failed = true;
        if (stream.background && !stream.background->Finish()) stream.failed = true;
        // The data is on the disk before the caller counts it as stored.
        const bool flushed = std::fflush(stream.file) == 0;
        bool synced = false;
        if (flushed && FileFaultDue(FileFault::Sync)) {
            errno = EIO;
            if (CrashSimulationActive()) SimulatedSync(fileno(stream.file), false);
        } else if (flushed) {
            synced = SyncDescriptor(fileno(stream.file));
        }
        if (!synced) {
            if (!stream.failed) stream.error = errno;
            stream.failed = true;
        }
    }
    if (CrashSimulationActive()) SimulatedClose(fileno(stream.file));
    if (std::fclose(stream.file) != 0) {
        if (!stream.failed) stream.error = errno;
        stream.failed = true;
    }
    stream.file = nullptr;
    stream.next = stream.end = nullptr;
    stream.block.reset();
    const bool ok = !stream.failed;
    if (!ok) SetSystemError(stream.error != 0 ? stream.error : EIO);
    return ok;
}

bool OpenTextStreamOnBytes(TextStream& stream, std::string_view bytes) {
    stream = TextStream{};
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        SetSystemError(errno);
        return false;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fseek(file, 0, SEEK_SET) != 0) {
        SetSystemError(errno != 0 ? errno : EIO);
        std::fclose(file);
        return false;
    }
    stream.block = std::make_unique<unsigned char[]>(BlockSize);
    stream.file = file;
    return true;
}

namespace {

constexpr uint64_t EveryByte = 0x0101010101010101;
constexpr uint64_t HighBits = 0x8080808080808080;

// `stop` in every byte of a word; a stop beyond ASCII as a byte that no
// ASCII byte equals.
uint64_t StopBytes(char16_t stop) { return EveryByte * (stop < 0x80 ? stop : 0x80); }

// True when none of the eight bytes at `p` is beyond ASCII, a carriage
// return or the stop byte: then all eight are copied as units unchanged.
bool PlainWord(const unsigned char* p, uint64_t stops) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // A word holds a zero byte exactly when this is nonzero.
    auto hasZeroByte = [](uint64_t v) { return ((v - EveryByte) & ~v & HighBits) != 0; };
    return (word & HighBits) == 0 && !hasZeroByte(word ^ (EveryByte * '\r')) && !hasZeroByte(word ^ stops);
}

}  // namespace

int32_t ReadTextCharSlowly(TextStream& stream) {
    if (stream.file == nullptr || stream.writing) return -1;
    if (stream.pendingLow != 0) {
        const char16_t low = stream.pendingLow;
        stream.pendingLow = 0;
        return low;
    }
    const int32_t code = ReadCodePoint(stream);
    if (code == u'\r') {
        if (stream.next == stream.end && !ReadBlock(stream)) return u'\r';
        if (*stream.next != '\n') return u'\r';
        ++stream.next;
        return u'\n';
    }
    if (code >= 0x10000) {
        stream.pendingLow = LowSurrogateOf(static_cast<char32_t>(code));
        return HighSurrogateOf(static_cast<char32_t>(code));
    }
    return code;
}

size_t ReadTextUntil(TextStream& stream, char16_t stop, char16_t* buffer, size_t capacity, bool& found) {
    found = false;
    size_t n = 0;
    const uint64_t stops = StopBytes(stop);
    while (n < capacity) {
        if (stream.pendingLow == 0) {
            // The ASCII bytes of the block, without the general decoder:
            // eight at a time while they are plain, then one by one.
            const unsigned char* p = stream.next;
            const unsigned char* const end = stream.end;
#if defined(__SSE2__)
            // Sixteen bytes are widened and stored at once; the units past the
            // first special byte are overwritten or lie beyond the count.
            const __m128i stopBytes = _mm_set1_epi8(static_cast<char>(stop < 0x80 ? stop : 0x80));
            const __m128i returns = _mm_set1_epi8('\r');
            while (end - p >= 16 && capacity - n >= 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + n), _mm_unpacklo_epi8(bytes, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + n + 8), _mm_unpackhi_epi8(bytes, zero));
                const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(bytes, stopBytes), _mm_cmpeq_epi8(bytes, returns));
                const int mask = _mm_movemask_epi8(_mm_or_si128(special, bytes));
                if (mask != 0) {
                    const int plain = __builtin_ctz(static_cast<unsigned>(mask));
                    p += plain;
                    n += static_cast<size_t>(plain);
                    if (*p == stop) {
                        stream.next = p + 1;
                        found = true;
                        return n;
                    }
                    break;
                }
                p += 16;
                n += 16;
            }
#endif
            while (end - p >= 8 && capacity - n >= 8 && PlainWord(p, stops)) {
                for (int k = 0; k < 8; ++k) buffer[n + k] = p[k];
                p += 8;
                n += 8;
            }
            while (p != end && n < capacity && *p < 0x80 && *p != '\r') {
                const unsigned char byte = *p++;
                if (byte == stop) {
                    stream.next = p;
                    found = true;
                    return n;
                }
                buffer[n++] = byte;
            }
            stream.next = p;
            if (n == capacity) break;
        }
        const int32_t unit = ReadTextChar(stream);
        if (unit < 0) break;
        if (unit == stop) {
            found = true;
            break;
        }
        buffer[n++] = static_cast<char16_t>(unit);
    }
    return n;
}

bool SkipTextUntil(TextStream& stream, char16_t stop) {
    if (stop != 0 && stop < 0x80 && stop != u'\r' && stop != u'\n' && stream.file != nullptr && !stream.writing) {
        // Such a stop byte is never part of a longer character and is the
        // stop wherever it stands: the block is searched for it at once.
        stream.pendingLow = 0;
        for (;;) {
            // Before the first block there is no buffer to search.
            if (stream.next != stream.end) {
                const auto* found = static_cast<const unsigned char*>(
                    std::memchr(stream.next, stop, static_cast<size_t>(stream.end - stream.next)));
                if (found != nullptr) {
                    stream.next = found + 1;
                    return true;
                }
                stream.next = stream.end;
            }
            if (!ReadBlock(stream)) return false;
        }
    }
    for (;;) {
        if (stream.pendingLow == 0) {
            const unsigned char* p = stream.next;
            const unsigned char* const end = stream.end;
            for (;;) {
                while (p != end && *p < 0x80 && *p != '\r') {
                    if (*p++ == stop) {
                        stream.next = p;
                        return true;
                    }
                }
                // A CR LF whole in the block reads as one line feed: when that
                // is not the stop, both bytes are passed here.
                if (end - p < 2 || p[0] != '\r' || p[1] != '\n' || stop == u'\n') break;
                p += 2;
            }
            stream.next = p;
        }
        const int32_t unit = ReadTextChar(stream);
        if (unit < 0) return false;
        if (unit == stop) return true;
    }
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
    Encoded out;
    for (const char16_t unit : text) {
        if (!MakeRoom(stream, out)) return false;
        if (unit < 0x80 && unit != u'\n' && stream.pendingHigh == 0) {
            out.bytes[out.size++] = static_cast<char>(unit);
            continue;
        }
        if (stream.pendingHigh != 0 && IsLowSurrogate(unit)) {
            const char32_t code = CombineSurrogates(stream.pendingHigh, unit);
            stream.pendingHigh = 0;
            PutCodePoint(out, code);
            continue;
        }
        if (!FlushPendingHigh(stream, out)) return false;
        if (IsHighSurrogate(unit)) {
            stream.pendingHigh = unit;
        } else {
            if (!MakeRoom(stream, out)) return false;
            PutCodePoint(out, IsLowSurrogate(unit) ? ReplacementCharacter : unit);
        }
    }
    return WriteEncoded(stream, out);
}

bool WriteText(TextStream& stream, std::string_view asciiOrUtf8) {
    if (stream.file == nullptr || !stream.writing) return false;
    if (bool partial; FileFaultDue(FileFault::Write, partial)) {
        if (partial) WriteText(stream, asciiOrUtf8.substr(0, asciiOrUtf8.size() / 2));
        stream.failed = true;
        return false;
    }
    Encoded out;
    if (!FlushPendingHigh(stream, out)) return false;
    // Whole runs up to each line feed are copied at once.
    const char* p = asciiOrUtf8.data();
    const char* const end = p + asciiOrUtf8.size();
#if defined(__SSE2__)
    // Sixteen bytes are copied at once; at a line feed the copy continues
    // after it, the bytes stored beyond it being overwritten.
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        if (sizeof out.bytes - out.size < 32 && !WriteEncoded(stream, out)) return false;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.bytes + out.size), bytes);
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeeds));
        if (mask == 0) {
            p += 16;
            out.size += 16;
            continue;
        }
        const int plain = __builtin_ctz(static_cast<unsigned>(mask));
        p += plain + 1;
        out.size += static_cast<size_t>(plain);
        out.bytes[out.size++] = '\r';
        out.bytes[out.size++] = '\n';
    }
#endif
    while (p != end) {
        const auto* lineFeed = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* const stop = lineFeed != nullptr ? lineFeed : end;
        while (p != stop) {
            if (out.size == sizeof out.bytes && !WriteEncoded(stream, out)) return false;
            const size_t n = std::min(static_cast<size_t>(stop - p), sizeof out.bytes - out.size);
            std::memcpy(out.bytes + out.size, p, n);
            out.size += n;
            p += n;
        }
        if (lineFeed != nullptr) {
            if (!MakeRoom(stream, out)) return false;
            out.bytes[out.size++] = '\r';
            out.bytes[out.size++] = '\n';
            ++p;
        }
    }
    return WriteEncoded(stream, out);
}

}  // namespace remnexa::platform
