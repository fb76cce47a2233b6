// The classic C library linear congruential generator, bit for bit, so that
// random choices come out the same at every start.
#include "platform/random.h"

#include <cstdint>

namespace remnexa::platform {

namespace {
uint32_t RandomState = 1;
}

int Random() {
    RandomState = RandomState * 214013u + 2531011u;
    return static_cast<int>((RandomState >> 16) & 0x7FFF);
}

void ResetRandom() { RandomState = 1; }

}  // namespace remnexa::platform
