// The one reporting point for damage found in a database's files. LoadIndex
// and LoadElement name here each thing they refuse or repair on reading
// (which field, which offset); `remnexa-cli check` prints these reasons, so
// the loaders and the checker cannot tell different stories.
#pragma once

#include <string>
#include <vector>

namespace remnexa {

void ClearDamageReasons();
// Notes `reason`; returns false, so that a refusal can read `return Damaged(...)`.
bool Damaged(std::string reason);
// The reasons noted since the last ClearDamageReasons, oldest first (at most
// a few thousand are kept).
const std::vector<std::string>& DamageReasons();

}  // namespace remnexa
