// The automatic backups of a database: naming, making, listing and pruning.
#include "app/backups.h"

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/folder_snapshot.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "store/database.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "store/records.h"

namespace remnexa {

namespace {

// Longer database names are cut (at a character's start) in the folder name.
constexpr size_t FolderNameBytes = 64;

// Accepts both kinds of slash: "C:\data\words" and "data/words" both give "words", and a path
// without a slash is returned whole.
std::string NameOf(const std::string& basePath) {
    const size_t slash = basePath.find_last_of("/\\");
    return slash == std::string::npos ? basePath : basePath.substr(slash + 1);
}

// The result is part of the backup folder's name, so a change to this calculation would leave the
// snapshots already made unfound. The bytes are read as unsigned so that those above 127 are not
// sign-extended into the upper bits.
uint64_t PathHash(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const unsigned char byte : text) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

struct SnapshotTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Reads "YYYY-MM-DD_HH-MM-SS" with an optional "-N" after it.
bool ParseSnapshotName(const std::string& name, SnapshotTime& time) {
    if (name.size() < 19) return false;
    // Positions 4, 7, 13 and 16 must hold '-', position 10 '_', and the other positions digits, as
    // in "2026-12-22_14-05-09".
    for (size_t i = 0; i < 19; ++i) {
        const bool separator = i == 4 || i == 7 || i == 13 || i == 16;
        if (i == 10 ? name[i] != '_' : separator ? name[i] != '-' : (name[i] < '0' || name[i] > '9')) return false;
    }
    if (name.size() > 19) {
        // The suffix needs one to six digits after its '-': 20 characters would be a bare '-', and
        // 26 are the 19 of the time, the '-' and six digits.
        if (name[19] != '-' || name.size() == 20 || name.size() > 26) return false;
        for (size_t i = 20; i < name.size(); ++i)
            if (name[i] < '0' || name[i] > '9') return false;
    }
    // The digits were checked above, so std::stoi meets no text that it would throw on.
    const auto number = [&](size_t at, size_t length) { return std::stoi(name.substr(at, length)); };
    time = {number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    // WeekOf needs a valid month. The day is only held to 31 whatever the month, since the
    // calendar conversion carries the excess over: 2026-02-31 counts as 3 March.
    return time.month >= 1 && time.month <= 12 && time.day >= 1 && time.day <= 31;
}

// The remainders hold the fields to four, two and two digits. This fixed width is what lets
// snapshot names sort by time as plain text and be compared by their first characters.
std::string DayText(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year % 10000, month % 100, day % 100);
    return text;
}

// The Monday of the snapshot's week, as a day count.
long WeekOf(const SnapshotTime& time) {
    using namespace std::chrono;
    const sys_days day{year{time.year} / month{static_cast<unsigned>(time.month)} /
                       std::chrono::day{static_cast<unsigned>(time.day)}};
    const weekday weekDay{day};
    // c_encoding counts from Sunday as 0, so adding 6 modulo 7 gives the days since Monday.
    // Tuesday 2026-12-22 has 2, goes back (2 + 6) % 7 = 1 day and lands on the 21st; Sunday the
    // 27th has 0, goes back 6 days and lands on the 21st too.
    return (day - days{(weekDay.c_encoding() + 6) % 7}).time_since_epoch().count();
}

// A folder that cannot be opened, as before the first backup, gives an empty list. Entries whose
// names do not parse, such as "database", "." and "..", are left out, so callers may parse each
// name again without checking the result.
std::vector<std::string> SnapshotNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* entries = opendir(folder.c_str());
    if (entries == nullptr) return names;
    SnapshotTime time;
    while (const dirent* entry = readdir(entries))
        if (ParseSnapshotName(entry->d_name, time)) names.emplace_back(entry->d_name);
    closedir(entries);
    std::sort(names.begin(), names.end());
    return names;
}

// A name for a snapshot made now that no snapshot in `folder` has.
std::string NewSnapshotName(const std::string& folder) {
    const platform::LocalTime now = platform::GetLocalTime();
    char text[32];
    std::snprintf(text, sizeof text, "%s_%02d-%02d-%02d", DayText(now.year, now.month, now.day).c_str(), now.hour % 100,
                  now.minute % 100, now.second % 100);
    std::string name = text;
    // The first snapshot of a second has no suffix, the next gets "-2", then "-3", until a free
    // name is found.
    for (int n = 2; std::filesystem::exists(folder + "/" + name); ++n)
        name = std::string(text) + "-" + std::to_string(n);
    return name;
}

int ItemCountOf(const std::string& indexPath) {
    std::string bytes;
    if (!platform::ReadWholeFile(indexPath, bytes, IndexHeaderSize)) return -1;
    if (bytes.size() < IndexHeaderSize) return -1;
    const IndexHeader header = DecodeIndexHeader(reinterpret_cast<const uint8_t*>(bytes.data()));
    // The sizes in the header must match the record layouts this program uses; otherwise the count
    // is not believed.
    if (header.HeaderSize != IndexHeaderSize || header.RecordSize != ItemRecordSize ||
        header.ElementHeaderSize != ElementHeaderSize)
        return -1;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(indexPath, error);
    // The file must be long enough for all the records the header claims, so a truncated index
    // gives -1. The count is widened before the multiplication to keep a large one from
    // overflowing a narrower type.
    if (error || size < IndexHeaderSize + uintmax_t(header.ItemCount) * ItemRecordSize) return -1;
    return header.ItemCount;
}

int ReadCopies(const char* name, int fallback) {
    std::u16string value;
    // At most four characters are taken, so the number built below stays within 9999 and cannot
    // overflow. "0100" reads as 100, while "1001", "-1" and an empty value give the fallback.
    if (!platform::RegistryReadString(BackupRegistryKey, name, value) || value.empty() || value.size() > 4)
        return fallback;
    int number = 0;
    for (const char16_t c : value) {
        if (c < u'0' || c > u'9') return fallback;
        number = number * 10 + (c - u'0');
    }
    return number <= 1000 ? number : fallback;
}

}  // namespace

BackupKeeping ReadBackupKeeping() {
    const BackupKeeping defaults;
    // Each value falls back by itself, so an unusable DailyCopies does not discard a good
    // WeeklyCopies.
    return {ReadCopies("DailyCopies", defaults.daily), ReadCopies("WeeklyCopies", defaults.weekly)};
}

std::string BackupFolderOf(const std::string& basePath) {
    std::error_code error;
    // Different spellings of one path, relative or through links, should lead to one backup
    // folder, so the hash is taken of the resolved path. weakly_canonical also accepts a path that
    // does not exist, as a base path without its extension usually does not.
    std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(basePath, error), error);
    if (error) full = std::filesystem::absolute(basePath, error).lexically_normal();
    std::string name = NameOf(basePath);
    if (name.size() > FolderNameBytes) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back while it
        // stands on one. With a two-byte character at 63 and 64 it moves to 63 and the name keeps
        // 63 bytes.
        size_t cut = FolderNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(PathHash(full.string())));
    return platform::DataFolder() + "/backups/" + name + "-" + hash;
}

// The files inside a snapshot carry the full database name even where the folder name was cut.
// BackUpOpenDatabase names its parts the same way, and the two must stay in step. The extension
// includes its dot.
std::string SnapshotFilePath(const std::string& basePath, const std::string& snapshot, const char* extension) {
    return BackupFolderOf(basePath) + "/" + snapshot + "/" + NameOf(basePath) + extension;
}

std::vector<BackupSnapshot> ListBackups(const std::string& basePath) {
    std::vector<BackupSnapshot> snapshots;
    for (const std::string& name : SnapshotNames(BackupFolderOf(basePath))) {
        SnapshotTime time;
        ParseSnapshotName(name, time);
        char date[32];
        std::snprintf(date, sizeof date, "%s %02d:%02d:%02d", DayText(time.year, time.month, time.day).c_str(),
                      time.hour, time.minute, time.second);
        snapshots.push_back({name, date, ItemCountOf(SnapshotFilePath(basePath, name, ".rbi"))});
    }
    return snapshots;
}

bool HasBackupOfToday(const std::string& basePath) {
    const platform::LocalTime now = platform::GetLocalTime();
    const std::string today = DayText(now.year, now.month, now.day) + "_";
    for (const std::string& name : SnapshotNames(BackupFolderOf(basePath)))
        if (name.starts_with(today)) return true;
    return false;
}

bool BackUpOpenDatabase(std::string& made) {
    const std::string folder = BackupFolderOf(DatabasePath);
    const std::string name = NameOf(DatabasePath);
    // A part gives either the path of a file to copy or, as the index below does, the bytes to
    // write.
    std::vector<platform::SnapshotPart> parts{{name + ".rdb", DatabasePath + ".rdb", {}}};
    std::string index;
    if (IndexFileBytes(index)) parts.push_back({name + ".rbi", {}, index});
    for (const char* extension : {".cfg", ".rlog"})
        if (platform::FileExists(DatabasePath + extension))
            parts.push_back({name + extension, DatabasePath + extension, {}});
    platform::RemoveStaleSnapshotFolders(folder);
    // The name is set before the writing is tried, so callers must go by the return value and not
    // by whether it is filled.
    made = NewSnapshotName(folder);
    if (!platform::WriteFolderSnapshot(folder, made, parts)) return false;
    // Tells a reader of the folder which database it belongs to.
    if (!platform::FileExists(folder + "/database"))
        platform::ReplaceFileAtomically(folder + "/database", DatabasePath + "\n");
    return true;
}

bool BackUpClosedDatabase(const std::string& basePath, std::string& made) {
    const std::string path = DatabasePath;
    if (!OpenDatabase(basePath, DatabaseOpenMode::ReadOnly)) return false;
    // BackUpOpenDatabase works on DatabasePath, so it is pointed at basePath for the duration and
    // put back at the end.
    DatabasePath = basePath;
    if (!LoadIndex()) {
        platform::SeekFile(Db.ElementFile, 0);
        RebuildIndex();
    }
    const bool ok = BackUpOpenDatabase(made);
    // Closing the database may change the last error, yet the callers show it as the reason for a
    // failed backup, so it is saved here and restored after the cleanup.
    const platform::SavedError error = platform::SavedLastError();
    CloseDatabase();
    DatabasePath = path;
    platform::RestoreLastError(error);
    return ok;
}

std::vector<std::string> SnapshotsToPrune(const std::vector<std::string>& names, const BackupKeeping& keeping) {
    std::vector<std::string> newestFirst;
    SnapshotTime time;
    for (const std::string& name : names)
        if (ParseSnapshotName(name, time)) newestFirst.push_back(name);
    // Sorting through reverse iterators puts the largest name, and so the latest time, first.
    std::sort(newestFirst.rbegin(), newestFirst.rend());
    std::set<long> weeks;
    std::vector<std::string> pruned;
    // With daily 2 and weekly 2, take snapshots of December 2026 on the 22nd, 21st, 20th, 19th and
    // 13th. The 22nd and 21st stay as daily copies, and the 20th as the newest of the second week.
    // The 19th goes because its week is already counted, and the 13th because two weeks have been
    // met.
    for (size_t i = 0; i < newestFirst.size(); ++i) {
        ParseSnapshotName(newestFirst[i], time);
        const long week = WeekOf(time);
        // The newest stays even when both settings are 0. A negative setting is raised to 0 first,
        // since as a size_t it would become huge and keep everything.
        bool keep = i == 0 || i < size_t(std::max(keeping.daily, 0));
        if (!weeks.contains(week)) {
            // The first of a week met, newest first, is its newest.
            if (weeks.size() < size_t(std::max(keeping.weekly, 0))) keep = true;
            // A week counts once met, even if its snapshot is kept as a daily copy anyway, so the
            // daily and weekly copies overlap rather than add up.
            weeks.insert(week);
        }
        if (!keep) pruned.push_back(newestFirst[i]);
    }
    return pruned;
}

// Only folders whose names parse as snapshots are candidates, so anything else in the backup
// folder stays.
void PruneBackups(const std::string& basePath) {
    const std::string folder = BackupFolderOf(basePath);
    for (const std::string& name : SnapshotsToPrune(SnapshotNames(folder), ReadBackupKeeping()))
        platform::RemoveFolderTree(folder + "/" + name);
}

}  // namespace remnexa
