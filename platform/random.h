// The classic C library pseudo-random generator: never seeded, so every
// program start yields the same sequence (41, 18467, 6334, 26500, ...).
#pragma once

namespace remnexa::platform {

int Random();         // 0 .. 32767
void ResetRandom();   // back to the state of a fresh start (tests)

}  // namespace remnexa::platform
