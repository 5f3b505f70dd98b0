/*
 * Tests how a feedback request turns into controller rumble. RumbleFor maps a kind, a loop count
 * and a duration to a strength and a length, and is checked as a plain function. The bridge object
 * is then called directly to show that requests are recorded without a controller.
 */
#include "platform/bridge/BridgeObject.h"
#include "platform/haptics/HapticsBridge.h"

#include <gtest/gtest.h>

namespace {

using platform::RumbleFor;

// Kinds 0, 1 and 2 are light, medium and heavy. With a duration of zero, each falls back to a
// length of its own that is not zero.
TEST(Rumble, StrengthGrowsWithTheImpactKind) {
    const auto light = RumbleFor(0, 0, 0);
    const auto medium = RumbleFor(1, 0, 0);
    const auto heavy = RumbleFor(2, 0, 0);
    EXPECT_LT(light.lowFrequency, medium.lowFrequency);
    EXPECT_LT(medium.lowFrequency, heavy.lowFrequency);
    EXPECT_LT(light.milliseconds, medium.milliseconds);
    EXPECT_LT(medium.milliseconds, heavy.milliseconds);
    EXPECT_GT(light.milliseconds, 0u);
}

TEST(Rumble, OtherKindsDoNotRumbleAndLoopsSetTheLength) {
    // The length is loops times duration, with zero or negative loops counting as one: 3 x 0.25 s
    // gives 750 ms, while -4 loops of 0.1 s give 100 ms. 100 loops of 1 s would be 100000 ms and
    // are cut to 2000. Kinds outside 0 to 2 give 0 even with loops and a duration, as {6, 2, 0.5f}
    // shows.
    const struct {
        std::int32_t kind, loops;
        float duration;
        std::uint32_t milliseconds;
    } rows[] = {
        {3, 0, 0, 0},       {6, 2, 0.5f, 0},   {-1, 0, 0, 0},     {7, 0, 0, 0},      // not impacts
        {2, 0, 0.25f, 250}, {2, 3, 0.25f, 750}, {1, -4, 0.1f, 100}, {0, 100, 1.0f, 2000},  // capped at 2 s
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kind << " " << row.loops << " " << row.duration);
        EXPECT_EQ(RumbleFor(row.kind, row.loops, row.duration).milliseconds, row.milliseconds);
    }
}

// No controller on the test machine: the call is recorded and nothing else happens.
TEST(Rumble, WithoutAControllerTheBridgeOnlyRecords) {
    platform::ClearRecordedBridgeCalls();
    const auto bridge = platform::CreateHapticFeedbackBridge();
    EXPECT_EQ(bridge->ClassName(), "HapticFeedbackService");
    bridge->Call("giveFeedback", {std::int32_t{0}, std::int32_t{2}, std::int32_t{0}, 0.0f});
    bridge->Call("giveFeedback", {std::int32_t{0}});  // malformed: recorded, not rumbled
    // Recording does not depend on complete arguments, so the short call counts too.
    ASSERT_EQ(platform::RecordedBridgeCalls().size(), 2u);
    EXPECT_EQ(platform::RecordedBridgeCalls()[0].method, "giveFeedback");
}

}  // namespace
