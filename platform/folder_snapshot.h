// A folder of copies made whole or not at all: the files are written into a
// hidden temporary folder, each synced, and the folder is renamed into place
// once all of them are on the disk, then its parent is synced. A crash leaves
// either no folder of that name or the complete one; at most a hidden
// temporary folder stays behind, which RemoveStaleSnapshotFolders deletes.
#pragma once

#include <string>
#include <vector>

namespace remnexa::platform {

struct SnapshotPart {
    std::string name;    // the file's name inside the snapshot
    std::string source;  // the file copied; when empty, `bytes` are written instead
    std::string bytes;
};

// Makes `folder`/`name` (which must not exist yet) hold exactly these files,
// read-only (mode 0444). `folder` is created when missing. False, with
// LastError set and no folder `name` left, when anything fails.
bool WriteFolderSnapshot(const std::string& folder, const std::string& name, const std::vector<SnapshotPart>& parts);
// Deletes a folder and everything in it; false when something stays.
bool RemoveFolderTree(const std::string& path);
// Deletes the temporary folders in `folder` that snapshots of processes no
// longer running have left.
void RemoveStaleSnapshotFolders(const std::string& folder);

}  // namespace remnexa::platform
