// Reading a file that another part of the program may be appending to (a
// log), in chunks and without a sharing lock, so that it never waits for
// or refuses the writer.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace remnexa::platform {

// Hands the regular file at `path` to `take` in chunks of at most 64 KiB,
// from its start to its end as the reads find it; `take` returns false to
// stop early. False, with LastError set, when the file cannot be opened
// (ErrorFileNotFound when it is missing; a folder or a pipe is refused)
// or a read fails; the chunks handed before a failed read stay handed.
bool ReadFileInChunks(const std::string& path, const std::function<bool(std::string_view)>& take);

}  // namespace remnexa::platform
