// The zip archive of a card package (".cards"): its "cards.xml" read into
// memory through minizip, nothing unpacked to the disk. Archives that could
// harm or exhaust the reader are refused as a whole before anything is read
// from them: too many entries, too much unpacked data, a ratio of a zip bomb,
// encrypted entries, names that lead out of a folder (".." or absolute),
// the same name twice, archives inside the archive, methods other than
// stored and deflated.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace remnexa {

// The limits of a card package.
inline constexpr uint64_t MaxPackageEntries = 65535;
// Of all the entries together, as the archive declares them.
inline constexpr uint64_t MaxPackageUnpackedBytes = uint64_t(2) << 30;
// Of cards.xml: far above the 30000 items a database holds.
inline constexpr uint64_t MaxCardsXmlBytes = uint64_t(128) << 20;
// An entry of more than a MiB that unpacks to more than this many times its
// packed size is taken for a zip bomb (XML packs to a tenth or so).
inline constexpr uint64_t MaxPackingRatio = 200;
inline constexpr uint64_t RatioCheckedFrom = uint64_t(1) << 20;

struct PackageArchive {
    // The bytes of cards.xml.
    std::string CardsXml;
    // Entries beside cards.xml and METADATA: the package's media files.
    int32_t MediaFiles = 0;
};

enum class ArchiveResult : uint8_t {
    Read,
    // The archive is no card package or is refused: `refusal` says why.
    Refused,
    // The file cannot be read (LastError tells why).
    Unreadable,
};

// Reads the card package in the file `path`.
ArchiveResult ReadPackageArchive(const std::string& path, PackageArchive& archive, std::string& refusal);
// The same for a package held in memory.
ArchiveResult ReadPackageArchiveBytes(std::string_view bytes, PackageArchive& archive, std::string& refusal);

}  // namespace remnexa
