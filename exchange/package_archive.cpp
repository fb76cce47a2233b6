#include "exchange/package_archive.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file.h"

namespace remnexa {

namespace {

constexpr std::string_view CardsXmlName = "cards.xml";
constexpr std::string_view MetadataName = "METADATA";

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

// Why libzip could not read the archive, for the user. Only an input/output
// error of the device is a file that cannot be read; a read or seek that
// runs past the end of the data, or before its start, is damage.
ArchiveResult Failure(zip_error_t* error, std::string& refusal) {
    const int code = zip_error_code_zip(error);
    const int system = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
    switch (code) {
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        if (system == EIO) {
            platform::SetSystemError(system);
            return ArchiveResult::Unreadable;
        }
        refusal = "It is damaged: it ends before the data it gives, or points before its start.";
        break;
    case ZIP_ER_EOF:
        refusal = "It is damaged: it ends before the data it gives, or points before its start.";
        break;
    case ZIP_ER_NOZIP:
        refusal = "It is not a zip archive; a card package is one.";
        break;
    case ZIP_ER_MULTIDISK:
        refusal = "It is one part of an archive split over several files.";
        break;
    case ZIP_ER_NOENT:
    case ZIP_ER_INCONS:
        refusal = "It is damaged: its directory does not match its entries.";
        break;
    case ZIP_ER_EXISTS:
        refusal = "It holds two entries of the same name.";
        break;
    case ZIP_ER_CRC:
        refusal = "It is damaged: an entry does not match its checksum.";
        break;
    case ZIP_ER_COMPNOTSUPP:
        refusal = "It is packed with a method that cannot be read here.";
        break;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        refusal = "It is encrypted.";
        break;
    default:
        refusal = std::string("It is a damaged zip archive (") + zip_error_strerror(error) + ").";
        break;
    }
    return ArchiveResult::Refused;
}

// Checks every entry of the open archive, whose file holds `archiveBytes`,
// then reads cards.xml.
ArchiveResult ReadOpenArchive(zip_t* zip, uint64_t archiveBytes, PackageArchive& archive, std::string& refusal) {
    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    if (entries < 0 || static_cast<uint64_t>(entries) > MaxPackageEntries) {
        refusal = "It holds " + std::to_string(entries) + " entries; a card package holds at most " +
                  std::to_string(MaxPackageEntries) + ".";
        return ArchiveResult::Refused;
    }
    uint64_t unpacked = 0;
    zip_int64_t cardsXml = -1;
    uint64_t cardsXmlSize = 0;
    archive.MediaFiles = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0) return Failure(zip_get_error(zip), refusal);
        const std::string name = (stat.valid & ZIP_STAT_NAME) != 0 && stat.name != nullptr ? stat.name : "";
        if (LeadsOutside(name)) {
            refusal = "The entry name '" + name + "' leads outside the package.";
            return ArchiveResult::Refused;
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE) {
            refusal = "The entry '" + name + "' is encrypted.";
            return ArchiveResult::Refused;
        }
        if (EndsWithNoCase(name, ".zip") || EndsWithNoCase(name, ".cards")) {
            refusal = "It holds another archive, '" + name + "'; import that one on its own.";
            return ArchiveResult::Refused;
        }
        const uint64_t size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
        const uint64_t packed = (stat.valid & ZIP_STAT_COMP_SIZE) != 0 ? stat.comp_size : 0;
        if (packed > archiveBytes) {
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
            cardsXml = i;
            cardsXmlSize = size;
        } else if (name != MetadataName && name.back() != '/') {
            ++archive.MediaFiles;
        }
    }
    if (cardsXml < 0) {
        refusal = "It holds no cards.xml, so it is no card package.";
        return ArchiveResult::Refused;
    }
    if (cardsXmlSize > MaxCardsXmlBytes) {
        refusal = "Its cards.xml is larger than " + Mib(MaxCardsXmlBytes) + ".";
        return ArchiveResult::Refused;
    }
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(cardsXml), 0);
    if (file == nullptr) return Failure(zip_get_error(zip), refusal);
    // Read in pieces: what is kept grows with what the entry really holds,
    // never beyond the size it declares.
    static char piece[1 << 16];
    for (;;) {
        const zip_int64_t n = zip_fread(file, piece, sizeof piece);
        if (n < 0) {
            const ArchiveResult result = Failure(zip_file_get_error(file), refusal);
            zip_fclose(file);
            return result;
        }
        if (n == 0 || archive.CardsXml.size() + static_cast<uint64_t>(n) > cardsXmlSize) break;
        archive.CardsXml.append(piece, static_cast<size_t>(n));
    }
    zip_fclose(file);
    if (archive.CardsXml.size() != cardsXmlSize) {
        refusal = "It is damaged: cards.xml does not hold the size the archive gives it.";
        return ArchiveResult::Refused;
    }
    if (archive.CardsXml.starts_with("PK\x03\x04")) {
        refusal = "Its cards.xml is itself a zip archive.";
        return ArchiveResult::Refused;
    }
    return ArchiveResult::Read;
}

}  // namespace

ArchiveResult ReadPackageArchive(const std::string& path, PackageArchive& archive, std::string& refusal) {
    archive = PackageArchive{};
    // The file is opened here, so that a file that cannot be opened is told
    // apart from an archive that libzip finds damaged.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        platform::SetSystemError(fd < 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : errno);
        if (fd >= 0) close(fd);
        return ArchiveResult::Unreadable;
    }
    int code = 0;
    // On success the archive owns the descriptor.
    zip_t* zip = zip_fdopen(fd, ZIP_CHECKCONS, &code);
    if (zip == nullptr) {
        const int saved = errno;
        close(fd);
        if ((code == ZIP_ER_READ || code == ZIP_ER_SEEK) && saved == EIO) {
            platform::SetSystemError(EIO);
            return ArchiveResult::Unreadable;
        }
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const ArchiveResult result = Failure(&error, refusal);
        zip_error_fini(&error);
        return result;
    }
    const ArchiveResult result = ReadOpenArchive(zip, static_cast<uint64_t>(info.st_size), archive, refusal);
    zip_discard(zip);
    return result;
}

ArchiveResult ReadPackageArchiveBytes(std::string_view bytes, PackageArchive& archive, std::string& refusal) {
    archive = PackageArchive{};
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* zip = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (zip == nullptr) {
        if (source != nullptr) zip_source_free(source);
        const ArchiveResult result = Failure(&error, refusal);
        zip_error_fini(&error);
        return result;
    }
    zip_error_fini(&error);
    const ArchiveResult result = ReadOpenArchive(zip, bytes.size(), archive, refusal);
    zip_discard(zip);
    return result;
}

}  // namespace remnexa
