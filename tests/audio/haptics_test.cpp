/*
 * Tests the HapticFeedbackService alone, without an engine or a registry. Requests go in through
 * FireEvent and are judged by what the bridge recorded: impacts pass with their arguments
 * unchanged, while other kinds and requests made while disabled are dropped. The bridge's record
 * is shared, so it is cleared before each test.
 */
#include "audio/haptics/HapticFeedbackService.h"

#include "platform/bridge/BridgeObject.h"
#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

namespace {

using Vantorel::HapticFeedbackService;
using Type = HapticFeedbackService::FeedbackType;

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ClearRecordedBridgeCalls(); }
    // GoogleTest builds a new fixture for each test, so switching the service off in one does not
    // affect the next.
    HapticFeedbackService service;
};

TEST_F(HapticsTest, ImpactsReachTheBridgeWithTheirExactArguments) {
    service.FireEvent(Type::eImpactHeavy, 0, 0.0f);
    service.FireEvent(Type::eImpactLight, 3, 0.25f);
    const auto& calls = platform::RecordedBridgeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].className, "HapticFeedbackService");
    EXPECT_EQ(calls[0].method, "giveFeedback");
    // On the bridge a heavy impact is kind 2 and a light one is kind 0, the same numbering
    // RumbleFor is tested with.
    EXPECT_EQ(calls[0].args, (std::vector<platform::BridgeArg>{std::int32_t{0}, std::int32_t{2}, std::int32_t{0}, 0.0f}));
    EXPECT_EQ(calls[1].args, (std::vector<platform::BridgeArg>{std::int32_t{0}, std::int32_t{0}, std::int32_t{3}, 0.25f}));
}

TEST_F(HapticsTest, OtherKindsAndDisabledRequestsNeverReachTheBridge) {
    for (Type t : {Type::eSelection, Type::eNotificationError, Type::eNotificationWarning, Type::eNotificationSuccess})
        service.FireEvent(t, 0, 0);
    service.SetEnabled(false);
    service.FireEvent(Type::eImpactHeavy, 0, 0);
    EXPECT_TRUE(platform::RecordedBridgeCalls().empty());
    service.SetEnabled(true);
    // Shows that the service works again once enabled, and that requests dropped earlier are not
    // sent late: the total is 1, not more.
    service.FireEvent(Type::eImpactMedium, 0, 0);
    EXPECT_EQ(platform::RecordedBridgeCalls().size(), 1u);
}

// Impacts fire from collisions while a level runs; the history keeps only the latest calls.
TEST_F(HapticsTest, ImpactsAllocateNothingAndTheHistoryStaysBounded) {
    // The first call stays outside the measured scope, so one-time set-up may allocate.
    service.FireEvent(Type::eImpactHeavy, 0, 0);
    test::AllocationScope scope;
    // Together with the call above this goes one past the capacity, so the further hundred run on
    // a full history and must replace old entries without allocating.
    for (std::size_t i = 0; i < platform::kRecordedBridgeCalls; ++i) service.FireEvent(Type::eImpactHeavy, 0, 0);
    for (int i = 0; i < 100; ++i) service.FireEvent(Type::eImpactMedium, 1, 0.1f);
    EXPECT_EQ(scope.Count(), 0u);
    // Copied after the allocation count was read, because the copy itself may allocate.
    const auto calls = platform::RecordedBridgeCalls();
    ASSERT_EQ(calls.size(), platform::kRecordedBridgeCalls);
    EXPECT_EQ(calls.back().args[1], platform::BridgeArg{std::int32_t{1}});
}

}  // namespace
