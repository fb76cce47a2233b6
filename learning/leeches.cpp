// The leech threshold in the registry store.
#include "learning/leeches.h"

#include <string>

#include "platform/registry.h"

namespace remnexa {

int LeechThreshold() {
    std::u16string text;
    // At most three digits get through, so the sum below stays under 1000 and cannot overflow.
    if (!platform::RegistryReadString(LeechKey, LeechThresholdName, text) || text.empty() || text.size() > 3)
        return DefaultLeechThreshold;
    int value = 0;
    for (const char16_t c : text) {
        // A sign or a space also gives the default: "+8" is not read as 8.
        if (c < u'0' || c > u'9') return DefaultLeechThreshold;
        value = value * 10 + (c - u'0');
    }
    // "0" and "256" pass the digit loop and are refused here; "012" gives 12.
    return value >= 1 && value <= 255 ? value : DefaultLeechThreshold;
}

bool SetLeechThreshold(int threshold) {
    if (threshold < 1 || threshold > 255) return false;
    // Decimal digits are ASCII, so widening each char gives the same UTF-16 text.
    const std::string digits = std::to_string(threshold);
    return platform::RegistryWriteString(LeechKey, LeechThresholdName, std::u16string(digits.begin(), digits.end()));
}

}  // namespace remnexa
