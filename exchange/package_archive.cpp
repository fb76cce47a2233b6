#include "exchange/package_archive.h"

#include <unzip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/file.h"

namespace remnexa {

namespace {

constexpr std::string_view CardsXmlName = "cards.xml";
constexpr std::string_view MetadataName = "METADATA";
// Methods of an entry: stored and deflated are the ones read here.
constexpr uint64_t MethodStored = 0;
constexpr uint64_t MethodDeflated = 8;
// The end of the archive's directory, within the last 64 KiB and 22 bytes.
constexpr std::string_view EndOfDirectory = "PK\x05\x06";
constexpr uint64_t EndOfDirectoryBytes = 22;
constexpr uint64_t EndOfDirectorySearched = 0xFFFF + EndOfDirectoryBytes;

std::string Mib(uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

bool EndsWithNoCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i) {
        char c = text[text.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != end[i]) return false;
    }
    return true;
}

// A name that would lead out of the folder it were unpacked into: absolute,
// with a drive, or with a ".." part (either separator counts).
bool LeadsOutside(std::string_view name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':')) return true;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (name.substr(start, i - start) == "..") return true;
            start = i + 1;
        }
    }
    return false;
}

// The archive's bytes as the zip reader sees them: a buffer in memory, or an
// open file read with pread. What went wrong is kept for the message: a
// device error, or a read that ran past the end of the data.
struct ArchiveStream {
    std::string_view bytes;
    int fd = -1;
    uint64_t size = 0;
    uint64_t position = 0;
    int systemError = 0;
    bool pastEnd = false;

    // Reads up to `count` bytes at `offset`; fewer at the end of the data.
    uint64_t ReadAt(uint64_t offset, char* out, uint64_t count) {
        if (offset >= size) return 0;
        count = std::min(count, size - offset);
        if (fd < 0) {
            std::memcpy(out, bytes.data() + offset, count);
            return count;
        }
        uint64_t done = 0;
        while (done < count) {
            const ssize_t n = pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                systemError = n < 0 ? errno : 0;
                break;
            }
            done += static_cast<uint64_t>(n);
        }
        return done;
    }
};

voidpf ZCALLBACK StreamOpen(voidpf /*opaque*/, const void* stream, int /*mode*/) { return const_cast<void*>(stream); }

uLong ZCALLBACK StreamRead(voidpf /*opaque*/, voidpf stream, void* out, uLong count) {
    auto* s = static_cast<ArchiveStream*>(stream);
    const uint64_t n = s->ReadAt(s->position, static_cast<char*>(out), count);
    if (n < count) s->pastEnd = true;
    s->position += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK StreamWrite(voidpf /*opaque*/, voidpf /*stream*/, const void* /*data*/, uLong /*count*/) { return 0; }

ZPOS64_T ZCALLBACK StreamTell(voidpf /*opaque*/, voidpf stream) { return static_cast<ArchiveStream*>(stream)->position; }

long ZCALLBACK StreamSeek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<ArchiveStream*>(stream);
    const uint64_t from = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? s->position : s->size;
    if (offset > UINT64_MAX - from) {
        s->pastEnd = true;
        return -1;
    }
    s->position = from + offset;
    return 0;
}

int ZCALLBACK StreamClose(voidpf /*opaque*/, voidpf /*stream*/) { return 0; }

int ZCALLBACK StreamError(voidpf /*opaque*/, voidpf stream) {
    const auto* s = static_cast<ArchiveStream*>(stream);
    return s->systemError != 0 || s->pastEnd ? 1 : 0;
}

constexpr std::string_view EndsEarly = "It is damaged: it ends before the data it gives, or points before its start.";
constexpr std::string_view DirectoryMismatch = "It is damaged: its directory does not match its entries.";

// Why the zip reader could not go on, for the user. Only an input/output
// error of the device is a file that cannot be read; a read that runs past
// the end of the data is damage, and so is everything else.
ArchiveResult Failure(const ArchiveStream& stream, std::string_view damage, std::string& refusal) {
    if (stream.systemError == EIO) {
        platform::SetSystemError(EIO);
        return ArchiveResult::Unreadable;
    }
    refusal = stream.pastEnd || stream.systemError != 0 ? EndsEarly : damage;
    return ArchiveResult::Refused;
}

// Why an archive that the zip reader does not open is none: no end of its
// directory, or one that names other parts of a split archive.
ArchiveResult OpenFailure(ArchiveStream& stream, std::string& refusal) {
    if (stream.systemError == EIO) return Failure(stream, {}, refusal);
    const uint64_t searched = std::min(stream.size, EndOfDirectorySearched);
    std::string tail(searched, '\0');
    tail.resize(stream.ReadAt(stream.size - searched, tail.data(), searched));
    if (stream.systemError == EIO) return Failure(stream, {}, refusal);
    const size_t end = tail.rfind(EndOfDirectory);
    if (end == std::string::npos || tail.size() - end < EndOfDirectoryBytes) {
        refusal = "It is not a zip archive; a card package is one.";
        return ArchiveResult::Refused;
    }
    // The number of this part and of the part holding the directory.
    if (tail[end + 4] != 0 || tail[end + 5] != 0 || tail[end + 6] != 0 || tail[end + 7] != 0) {
        refusal = "It is one part of an archive split over several files.";
        return ArchiveResult::Refused;
    }
    return Failure(stream, DirectoryMismatch, refusal);
}

// Checks every entry of the open archive, then reads cards.xml.
ArchiveResult ReadOpenArchive(unzFile zip, ArchiveStream& stream, PackageArchive& archive, std::string& refusal) {
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) return Failure(stream, DirectoryMismatch, refusal);
    const uint64_t entries = global.number_entry;
    if (entries > MaxPackageEntries) {
        refusal = "It holds " + std::to_string(entries) + " entries; a card package holds at most " +
                  std::to_string(MaxPackageEntries) + ".";
        return ArchiveResult::Refused;
    }
    struct Entry {
        std::string name;
        unz_file_info64 info;
        unz64_file_pos position;
    };
    std::vector<Entry> list;
    list.reserve(entries);
    std::unordered_set<std::string> names;
    std::string buffer(0xFFFF, '\0');
    for (uint64_t i = 0; i < entries; ++i) {
        if (i > 0 && unzGoToNextFile(zip) != UNZ_OK) return Failure(stream, DirectoryMismatch, refusal);
        Entry entry{};
        if (unzGetCurrentFileInfo64(zip, &entry.info, buffer.data(), static_cast<uLong>(buffer.size()), nullptr, 0,
                                    nullptr, 0) != UNZ_OK ||
            unzGetFilePos64(zip, &entry.position) != UNZ_OK)
            return Failure(stream, DirectoryMismatch, refusal);
        // The name as a C string, as the archive's other readers take it.
        const size_t length = std::min<uint64_t>(entry.info.size_filename, buffer.size());
        entry.name.assign(buffer.data(), strnlen(buffer.data(), length));
        if (!names.insert(entry.name).second) {
            refusal = "It holds two entries of the same name.";
            return ArchiveResult::Refused;
        }
        list.push_back(std::move(entry));
    }
    uint64_t unpacked = 0;
    const Entry* cardsXml = nullptr;
    archive.MediaFiles = 0;
    for (const Entry& entry : list) {
        const std::string& name = entry.name;
        if (LeadsOutside(name)) {
            refusal = "The entry name '" + name + "' leads outside the package.";
            return ArchiveResult::Refused;
        }
        if ((entry.info.flag & 1U) != 0) {
            refusal = "The entry '" + name + "' is encrypted.";
            return ArchiveResult::Refused;
        }
        if (EndsWithNoCase(name, ".zip") || EndsWithNoCase(name, ".cards")) {
            refusal = "It holds another archive, '" + name + "'; import that one on its own.";
            return ArchiveResult::Refused;
        }
        const uint64_t size = entry.info.uncompressed_size;
        const uint64_t packed = entry.info.compressed_size;
        if (packed > stream.size) {
            refusal = "It is damaged: the entry '" + name + "' is larger than the whole archive.";
            return ArchiveResult::Refused;
        }
        unpacked += size;
        if (size > MaxPackageUnpackedBytes || unpacked > MaxPackageUnpackedBytes) {
            refusal = "It unpacks to more than " + Mib(MaxPackageUnpackedBytes) + ".";
            return ArchiveResult::Refused;
        }
        if (size >= RatioCheckedFrom && size / MaxPackingRatio > packed) {
            refusal = "The entry '" + name + "' unpacks to " + std::to_string(size) + " bytes from " +
                      std::to_string(packed) + ": an archive packed that tightly is refused as a zip bomb.";
            return ArchiveResult::Refused;
        }
        if (name == CardsXmlName) {
            cardsXml = &entry;
        } else if (name != MetadataName && name.back() != '/') {
            ++archive.MediaFiles;
        }
    }
    if (cardsXml == nullptr) {
        refusal = "It holds no cards.xml, so it is no card package.";
        return ArchiveResult::Refused;
    }
    const uint64_t cardsXmlSize = cardsXml->info.uncompressed_size;
    if (cardsXmlSize > MaxCardsXmlBytes) {
        refusal = "Its cards.xml is larger than " + Mib(MaxCardsXmlBytes) + ".";
        return ArchiveResult::Refused;
    }
    const uint64_t method = cardsXml->info.compression_method;
    if (method != MethodStored && method != MethodDeflated) {
        refusal = "Its cards.xml is packed with a method that cannot be read here (method " + std::to_string(method) +
                  "); only stored and deflated entries are read.";
        return ArchiveResult::Refused;
    }
    unz64_file_pos position = cardsXml->position;
    if (unzGoToFilePos64(zip, &position) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return Failure(stream, DirectoryMismatch, refusal);
    // Read in pieces: what is kept grows with what the entry really holds as
    // it is unpacked, never beyond the size it declares.
    static char piece[1 << 16];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, piece, sizeof piece)) > 0) {
        if (archive.CardsXml.size() + static_cast<uint64_t>(n) > cardsXmlSize) break;
        archive.CardsXml.append(piece, static_cast<size_t>(n));
    }
    const int closed = unzCloseCurrentFile(zip);
    if (n < 0) {
        return Failure(stream,
                       n == Z_DATA_ERROR ? "It is damaged: the packed data of cards.xml cannot be unpacked."
                                         : "It is damaged: cards.xml ends before the data it gives.",
                       refusal);
    }
    if (archive.CardsXml.size() != cardsXmlSize) {
        refusal = "It is damaged: cards.xml does not hold the size the archive gives it.";
        return ArchiveResult::Refused;
    }
    if (closed == UNZ_CRCERROR) {
        refusal = "It is damaged: an entry does not match its checksum.";
        return ArchiveResult::Refused;
    }
    if (archive.CardsXml.starts_with("PK\x03\x04")) {
        refusal = "Its cards.xml is itself a zip archive.";
        return ArchiveResult::Refused;
    }
    return ArchiveResult::Read;
}

// Opens the archive of `stream` and reads it.
ArchiveResult ReadArchive(ArchiveStream& stream, PackageArchive& archive, std::string& refusal) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = StreamOpen;
    functions.zread_file = StreamRead;
    functions.zwrite_file = StreamWrite;
    functions.ztell64_file = StreamTell;
    functions.zseek64_file = StreamSeek;
    functions.zclose_file = StreamClose;
    functions.zerror_file = StreamError;
    unzFile zip = unzOpen2_64(&stream, &functions);
    if (zip == nullptr) return OpenFailure(stream, refusal);
    const ArchiveResult result = ReadOpenArchive(zip, stream, archive, refusal);
    unzClose(zip);
    return result;
}

}  // namespace

ArchiveResult ReadPackageArchive(const std::string& path, PackageArchive& archive, std::string& refusal) {
    archive = PackageArchive{};
    // The file is opened here, so that a file that cannot be opened is told
    // apart from an archive that is damaged.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        platform::SetSystemError(fd < 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : errno);
        if (fd >= 0) close(fd);
        return ArchiveResult::Unreadable;
    }
    ArchiveStream stream;
    stream.fd = fd;
    stream.size = static_cast<uint64_t>(info.st_size);
    const ArchiveResult result = ReadArchive(stream, archive, refusal);
    close(fd);
    return result;
}

ArchiveResult ReadPackageArchiveBytes(std::string_view bytes, PackageArchive& archive, std::string& refusal) {
    archive = PackageArchive{};
    ArchiveStream stream;
    stream.bytes = bytes;
    stream.size = bytes.size();
    return ReadArchive(stream, archive, refusal);
}

}  // namespace remnexa
