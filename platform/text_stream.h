// Wide-character text streams over UTF-8 files in text mode:
// a line feed written becomes CR LF, a CR LF read becomes a line feed; a bare
// LF also ends a line and a leading UTF-8 byte-order mark is skipped. Invalid
// UTF-8 reads as U+FFFD. Characters outside the basic plane are surrogate pairs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/background_sync.h"

namespace remnexa::platform {

struct TextStream {
    std::FILE* file = nullptr;
    bool writing = false;
    bool failed = false;        // a write (or a read) failed
    int error = 0;              // the errno value of the first failure, 0 when unknown
    uint64_t invalid = 0;       // reading: byte sequences that were no UTF-8 (each read as U+FFFD)
    char16_t pendingLow = 0;    // second half of a surrogate pair still to deliver
    char16_t pendingHigh = 0;   // high surrogate written, waiting for its low half
    // Reading: a block of the file's bytes; [next, end) is not decoded yet.
    // Writing: the buffer of `file`.
    std::unique_ptr<unsigned char[]> block;
    const unsigned char* next = nullptr;
    const unsigned char* end = nullptr;
    bool started = false;       // the first block was read and its byte-order mark skipped
    uint64_t unsynced = 0;      // writing: bytes written since the last background sync was asked for
    std::unique_ptr<BackgroundSync> background;  // writing in bulk: brings the data to the disk meanwhile
    bool IsOpen() const { return file != nullptr; }
};

// mode "rt" or "wt" ("wt" creates the file or empties it); false when the
// file cannot be opened (LastError set). Only regular files are opened, as
// with OpenFile.
bool OpenTextStream(TextStream& stream, const std::string& path, const char* mode);
// Closes; a written file is brought to the disk first. False when a write,
// the final flush or the sync failed (LastError and LastErrorText tell why).
bool CloseTextStream(TextStream& stream);
// Opens a stream for reading over `bytes` (UTF-8) held in an anonymous
// temporary file, as if they were a file's contents; for text that had to be
// converted first. False when no temporary file can be made.
bool OpenTextStreamOnBytes(TextStream& stream, std::string_view bytes);

// The full decoder behind ReadTextChar: reads the next block when the buffer
// is used up, decodes multi-byte characters, CR LF and surrogate pairs.
int32_t ReadTextCharSlowly(TextStream& stream);

// Next UTF-16 code unit, or -1 at the end of the file (fgetwc). A read error
// also gives -1 and sets `failed`.
inline int32_t ReadTextChar(TextStream& stream) {
    // Most text is ASCII: a byte already read that needs no decoding.
    if (stream.next != stream.end && stream.pendingLow == 0) {
        const unsigned char byte = *stream.next;
        if (byte < 0x80 && byte != '\r') {
            ++stream.next;
            return byte;
        }
    }
    return ReadTextCharSlowly(stream);
}
// What ReadTextChar gives unit by unit, in bulk: reads units up to and
// including the first `stop` (not stored) and stores the others in `buffer`,
// at most `capacity` of them. Returns the count stored; `found` tells whether
// the stop was read (false at the end of the file, or when `capacity` units
// were stored first: then the unit after them is not read yet).
size_t ReadTextUntil(TextStream& stream, char16_t stop, char16_t* buffer, size_t capacity, bool& found);
// Reads units up to and including the first `stop`; false when the file ends first.
bool SkipTextUntil(TextStream& stream, char16_t stop);
// Reads at most limit - 1 code units up to and including a line feed into
// `buffer` and terminates it (fgetws). False at the end of the file when
// nothing was read, and for a limit below 2 (no room for a character).
bool ReadTextLine(TextStream& stream, char16_t* buffer, size_t limit);
// Writes the text (line feeds become CR LF); false on failure. A surrogate
// pair may be split over two calls; a lone surrogate is written as U+FFFD.
bool WriteText(TextStream& stream, std::u16string_view text);
bool WriteText(TextStream& stream, std::string_view asciiOrUtf8);

}  // namespace remnexa::platform
