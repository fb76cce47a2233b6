// Reads a whole text file unit by unit through a text stream, as the
// importers do; the stream must neither fail nor fail to close.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/text_stream.h"

namespace remnexa::testing {

inline std::u16string ReadAllUnits(const std::string& path) {
    platform::TextStream stream;
    EXPECT_TRUE(platform::OpenTextStream(stream, path, "rt"));
    std::u16string units;
    for (int32_t unit; (unit = platform::ReadTextChar(stream)) >= 0;) units += static_cast<char16_t>(unit);
    EXPECT_FALSE(stream.failed);
    EXPECT_TRUE(platform::CloseTextStream(stream));
    return units;
}

}  // namespace remnexa::testing
