// The About box (dialog 142).
#pragma once

namespace remnexa::shell {

void RunAboutBox();

}  // namespace remnexa::shell
