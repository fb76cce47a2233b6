// A FontRecord built from its three values, for tests of the fonts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "store/settings_file.h"

namespace remnexa::testing {

inline FontRecord Font(std::u16string_view face, int32_t size, int32_t weight) {
    FontRecord font;
    std::fill(std::begin(font.Face), std::end(font.Face), u'\0');
    std::copy(face.begin(), face.end(), font.Face);
    font.Size = size;
    font.Weight = weight;
    return font;
}

}  // namespace remnexa::testing
