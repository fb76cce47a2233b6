#include "store/damage.h"

#include <utility>

namespace remnexa {

namespace {

constexpr size_t MaxReasons = 4096;  // a garbage file must not fill the memory
std::vector<std::string> Reasons;

}  // namespace

void ClearDamageReasons() { Reasons.clear(); }

bool Damaged(std::string reason) {
    if (Reasons.size() < MaxReasons) Reasons.push_back(std::move(reason));
    return false;
}

const std::vector<std::string>& DamageReasons() { return Reasons; }

}  // namespace remnexa
