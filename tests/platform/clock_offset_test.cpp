// The local time with its UTC offset, as the review log stamps its lines.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/platform/environment_guard.h"
#include "tests/support/temp_folder.h"

namespace remnexa::testing {
namespace {

// The offset is the zone's at that local time: summer time counts, half
// hours and zones west of UTC are written as ISO 8601 writes them.
TEST(LocalTimeWithOffset, GivesTheZonesOffsetAtThatTime) {
    struct Case {
        const char* zone;
        int month;
        const char* expected;
    };
    const Case cases[] = {
        {"UTC0", 12, "2026-12-22T15:20:05+00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 12, "2026-12-22T15:20:05+01:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 7, "2026-07-22T15:20:05+02:00"},
        {"EST5EDT,M3.2.0,M11.1.0", 12, "2026-12-22T15:20:05-05:00"},
        {"IST-5:30", 12, "2026-12-22T15:20:05+05:30"},
    };
    for (const Case& c : cases) {
        EnvironmentGuard environment;
        environment.Set("TZ", c.zone);
        FixedClock clock(2026, c.month, 22, 15, 20, 5);
        EXPECT_EQ(c.expected, platform::LocalTimeWithOffset()) << c.zone;
    }
}

}  // namespace
}  // namespace remnexa::testing
