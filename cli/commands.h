// The commands of remnexa-cli. Each takes the arguments after its name and
// returns the exit code: 0 success, 1 failure, 2 usage error.
#pragma once

namespace remnexa::cli {

// Each command file adds its entry points here.

}  // namespace remnexa::cli
