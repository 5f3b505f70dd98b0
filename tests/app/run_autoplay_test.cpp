// The batch runner's level range.
#include "app/lib/RunAutoplay.h"

#include <gtest/gtest.h>

namespace {
// Checks ParseLevelRange on single levels, ranges and malformed text, where a lone "7" means first
// and last are both 7.
TEST(RunAutoplay, LevelRangesParseOrAreRefused) {
    struct Case {
        const char* text;
        bool ok;
        int first, last;
    } const cases[] = {{"1-3", true, 1, 3}, {"7", true, 7, 7}, {"3-1", false, 0, 0}, {"0-2", false, 0, 0},
                       {"a-b", false, 0, 0}, {"1-", false, 0, 0}, {"2-5x", false, 0, 0}};
    for (const Case& c : cases) {
        app::AutoplayOptions o;
        EXPECT_EQ(app::ParseLevelRange(c.text, o), c.ok) << c.text;
        // The zeros of refused cases are fillers; only the return value counts there.
        if (c.ok) {
            EXPECT_EQ(o.firstLevel, c.first) << c.text;
            EXPECT_EQ(o.lastLevel, c.last) << c.text;
        }
    }
}
}  // namespace
