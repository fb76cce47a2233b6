// The review log: each line is written with one append and synced before the
// grade is reported done, so that a kill leaves whole lines, or at most a
// torn last one. A line that fails part-way is cut off again, and a torn line
// that a crash left at the end is closed first, so that the next line is
// always whole.
#include "learning/review_log.h"

#include <fcntl.h>

#include <cstdio>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/file_replace.h"
#include "platform/screen_seam.h"
#include "store/database.h"

namespace remnexa {

namespace {

// The open database whose log failure was told already.
uint32_t ToldSession = 0;
bool Told = false;

void AppendData(std::string& out, const char* name, const LearningData& data) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "\"%s\":{\"state\":\"%s\",\"interval\":%u,\"last\":%u,\"afactor\":%u,\"repetitions\":%u,"
                  "\"lapses\":%u}",
                  name, StateName(data.State), unsigned{data.Interval}, unsigned{data.LastRepetition},
                  unsigned{data.AFactor}, unsigned{data.Repetitions}, unsigned{data.Lapses});
    out += text;
}

// Appends `text` to the log at `path` and syncs it; false with LastError set.
bool AppendSynced(const std::string& path, std::string text) {
    const bool existed = platform::FileExists(path);
    platform::File log;
    log.fd = platform::OpenRegularFile(path, O_RDWR | O_APPEND | O_CREAT);
    if (!log.IsOpen()) return false;
    uint64_t size = 0;
    bool ok = platform::FileSize(log, size);
    if (ok && size > 0) {
        char last = '\n';
        ok = platform::SeekFile(log, size - 1) && platform::ReadFile(log, &last, 1) == 1;
        if (last != '\n') text.insert(text.begin(), '\n');  // a torn line stays a line of its own
    }
    uint64_t end = 0;
    ok = ok && platform::SeekEnd(log, end);
    if (ok && platform::WriteFile(log, text.data(), text.size()) != int64_t(text.size())) {
        // A full disk may have taken part of the line: it goes again.
        const platform::SavedError error = platform::SavedLastError();
        platform::TruncateFile(log, end);
        platform::RestoreLastError(error);
        ok = false;
    }
    ok = ok && platform::SyncFile(log);
    // A log made just now lasts only once its folder is synced.
    ok = ok && (existed || platform::SyncFolderOf(path));
    const platform::SavedError error = platform::SavedLastError();
    platform::CloseFile(log);
    platform::RestoreLastError(error);
    return ok;
}

}  // namespace

LearningData LearningDataOf(const ItemRecord& record, const ElementHeader& header) {
    return {record.State, record.Interval, record.LastRepetition, header.AFactor, header.Repetitions, header.Lapses};
}

std::string ReviewLogPath(const std::string& basePath) { return basePath + ".rlog"; }

std::string ReviewLineText(const ReviewLine& line, const std::string& time) {
    std::string out = "{\"time\":\"" + time + "\"";
    char text[120];
    std::snprintf(text, sizeof text, ",\"day\":%u,\"ordinal\":%u,\"element\":%lu,\"grade\":%u,", unsigned{line.Day},
                  unsigned{line.Ordinal}, static_cast<unsigned long>(line.ElementId), unsigned{line.Grade});
    out += text;
    if (line.Undo) out += "\"undo\":true,";
    AppendData(out, "before", line.Before);
    out += ',';
    AppendData(out, "after", line.After);
    out += "}\n";
    return out;
}

bool AppendReviewLine(const ReviewLine& line) {
    if (!Db.DatabaseOpen || DatabasePath.empty()) return false;
    const std::string path = ReviewLogPath(DatabasePath);
    if (AppendSynced(path, ReviewLineText(line, platform::LocalTimeWithOffset()))) return true;
    if (!Told || ToldSession != DatabaseSession) {
        Told = true;
        ToldSession = DatabaseSession;
        ShowMessage(MessageOwner::MainWindow,
                    "The review log " + path + " could not be written.\nLearning goes on; the grades are stored.",
                    platform::LastErrorText(), MessageIcon::Warning);
    }
    return false;
}

void DeleteReviewLog(const std::string& basePath) { platform::DeleteFile(ReviewLogPath(basePath)); }

}  // namespace remnexa
