// The two mode switches: Idle and Editing.
#pragma once

namespace remnexa {

void EnterIdle();
void EnterEditing();

}  // namespace remnexa
