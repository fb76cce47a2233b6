/*
 * Pins the generator to one fixed sequence from 0 to 32767 that ResetRandom restarts; its state
 * outlives a test, so each test resets first.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

namespace remnexa::platform {
namespace {

TEST(Random, FreshStartGivesTheClassicSequence) {
    ResetRandom();
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(Random(), value);
}

TEST(Random, ResetStartsTheSequenceAgain) {
    ResetRandom();
    // After two draws the next value would be 6334, so 41 proves the reset.
    Random();
    Random();
    ResetRandom();
    EXPECT_EQ(Random(), 41);
}

TEST(Random, StaysInRangeOverManyValues) {
    ResetRandom();
    for (int i = 0; i < 100000; ++i) {
        const int value = Random();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

}  // namespace
}  // namespace remnexa::platform
