// The desktop's record of bridge calls refills its entries in place, moving text arguments'
// storage around as calls of other shapes come and go: what it hands back must still be
// exactly the calls made.
#include "platform/bridge/BridgeObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::BridgeArg;
using platform::BridgeCall;

// Call `i`: up to seven arguments of every kind, texts short, long and empty.
BridgeCall CallNumber(std::size_t i) {
    BridgeCall call{"Class" + std::to_string(i % 3), "Method" + std::to_string(i), {}};
    for (std::size_t a = 0; a < i % 8; ++a) {
        switch ((i + a) % 5) {
            case 0: call.args.emplace_back(std::string((i * 7 + a) % 50, static_cast<char>('a' + a))); break;
            case 1: call.args.emplace_back(static_cast<std::int32_t>(i * 10 + a)); break;
            case 2: call.args.emplace_back(static_cast<float>(i) + 0.5f); break;
            case 3: call.args.emplace_back((i + a) % 2 == 0); break;
            default: call.args.emplace_back("com.example.package" + std::to_string(i) + "." + std::to_string(a)); break;
        }
    }
    return call;
}

TEST(BridgeHistoryTest, EntriesRefilledWithCallsOfOtherShapesHoldExactlyTheLatestCalls) {
    platform::ClearRecordedBridgeCalls();
    const std::size_t total = platform::kRecordedBridgeCalls * 2 + 37;
    for (std::size_t i = 0; i < total; ++i) {
        const BridgeCall call = CallNumber(i);
        platform::RecordBridgeCallQuietly(call.className, call.method, call.args);
    }
    const std::vector<BridgeCall> recorded = platform::RecordedBridgeCalls();
    ASSERT_EQ(recorded.size(), platform::kRecordedBridgeCalls);
    for (std::size_t k = 0; k < recorded.size(); ++k) {
        const BridgeCall expected = CallNumber(total - recorded.size() + k);
        EXPECT_EQ(recorded[k].className, expected.className) << k;
        EXPECT_EQ(recorded[k].method, expected.method) << k;
        EXPECT_EQ(recorded[k].args, expected.args) << k;
    }
    platform::ClearRecordedBridgeCalls();
}

}  // namespace
