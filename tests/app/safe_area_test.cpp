// --safe-area: a notch preset or explicit insets; anything else is refused.
#include "app/lib/ScreenSetup.h"

#include <gtest/gtest.h>

namespace {

// Feeds ParseSafeArea a table of texts and compares the four insets of those it accepts. Empty
// text is valid and means no insets, while a wrong count, a non-number or a negative value is
// refused.
TEST(SafeAreaOption, ParsesPresetsAndInsets) {
    struct Case {
        const char* text;
        bool ok;
        app::SafeAreaInsets expected;
    };
    const Case cases[] = {
        {"", true, {0, 0, 0, 0}},
        {"notch", true, {0, 0, 48, 34}},  // on a 960-pixel-high screen
        {"0,0,44,34", true, {0, 0, 44, 34}},
        {"10.5,2,0,1", true, {10.5f, 2, 0, 1}},
        {"1,2,3", false, {}},
        {"1,2,3,4,5", false, {}},
        {"1,2,x,4", false, {}},
        {"-1,0,0,0", false, {}},
        {"wide", false, {}},
    };
    for (const Case& c : cases) {
        // Starting from 9 shows that accepted text sets all four, zeros included; a field left
        // alone would fail.
        app::SafeAreaInsets insets{9, 9, 9, 9};
        EXPECT_EQ(app::ParseSafeArea(c.text, 960, insets), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_FLOAT_EQ(insets.left, c.expected.left) << c.text;
        EXPECT_FLOAT_EQ(insets.right, c.expected.right) << c.text;
        EXPECT_FLOAT_EQ(insets.top, c.expected.top) << c.text;
        EXPECT_FLOAT_EQ(insets.bottom, c.expected.bottom) << c.text;
    }
}

}  // namespace
