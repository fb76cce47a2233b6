// Replacing a file whole: a new file is written beside the one it replaces
// and renamed over it once it is complete and synced, then the folder is
// synced so that the rename itself is on the disk. Until the rename the old
// file stays as it was.
#pragma once

#include <string>

namespace remnexa::platform {

// The file a path finally names: symbolic links are followed (up to 40), so
// that replacing it replaces the link's target, not the link. A path that is
// no link is returned as it is.
std::string ResolveLinks(const std::string& path);
// Creates a new, empty file with a name of its own in the folder of `target`
// (a hidden name built from the target's) and returns its path in
// `temporary`. The file gets the permissions of `target` when that exists.
// False with LastError set when it cannot be created.
bool CreateFileBeside(const std::string& target, std::string& temporary);
// Deletes the files that CreateFileBeside made for `target` in processes that
// are gone (killed before they renamed or removed them). Call it with
// `target` locked, so that no living writer's file is taken.
void DeleteLeftoversBeside(const std::string& target);
// Renames `from` to `to`, replacing `to` (atomic within one folder).
bool RenameFile(const std::string& from, const std::string& to);
// Brings the folder that holds `path` to the disk: a rename or a delete in it
// is durable only then.
bool SyncFolderOf(const std::string& path);

}  // namespace remnexa::platform
