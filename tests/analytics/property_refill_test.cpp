// A refilled map holds what a fresh map would after the same Set calls, whatever it held
// before, and refilling it the same way again allocates nothing.
#include "analytics/standard/PropertyRefill.h"

#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Vantorel::PropertyRefill;
using Json = nlohmann::ordered_json;

// One way of filling a map: the same calls made on a fresh map and on a kept one.
using Fill = std::function<void(PropertyRefill&)>;

Json Fresh(const Fill& fill) {
    Json map;
    PropertyRefill refill(map);
    fill(refill);
    refill.Finish();
    return map;
}

TEST(PropertyRefillTest, ARefilledMapIsTheFreshMapAndTheSameRefillAgainAllocatesNothing) {
    const std::vector<std::string> groups = {"a long group name past the short-text room", "b"};
    const Json custom = {{"game_id", "a long game name past the short-text room"},
                         {"nested", {{"list", {1, "x", {{"k", nullptr}}}}, {"flag", true}}},
                         {"level", 3}};
    struct Case {
        const char* name;
        Fill fill;
    };
    const std::vector<Case> cases = {
        {"texts and numbers", [](PropertyRefill& r) {
             r.Set("player_id", "");
             r.Set("store", "GooglePlay");
             r.Set("session_counter", 4);
             r.Set("sound_status", true);
         }},
        {"a key set again keeps its first place", [](PropertyRefill& r) {
             r.Set("furthest_level", 1);
             r.Set("store", "GooglePlay");
             r.Set("furthest_level", 2);
         }},
        {"maps and lists copied over", [&](PropertyRefill& r) {
             for (auto it = custom.begin(); it != custom.end(); ++it) r.Set(it.key(), it.value());
             r.Set("experiment_group", groups);
         }},
        {"what is set only when absent", [](PropertyRefill& r) {
             r.Set("session_counter", 1);
             if (!r.Contains("session_counter")) r.Set("session_counter", 2);
             if (!r.Contains("event_counter")) r.Set("event_counter", 1);
         }},
        {"nothing", [](PropertyRefill&) {}},
    };
    // Each case refills a map left by every other case, itself included.
    for (const Case& before : cases)
        for (const Case& after : cases) {
            Json kept = Fresh(before.fill);
            PropertyRefill refill(kept);
            after.fill(refill);
            refill.Finish();
            EXPECT_EQ(kept.dump(), Fresh(after.fill).dump()) << before.name << ", then " << after.name;
            const std::size_t allocations = test::ThreadAllocationCount();
            PropertyRefill again(kept);
            after.fill(again);
            again.Finish();
            EXPECT_EQ(test::ThreadAllocationCount() - allocations, 0u) << after.name << " twice";
        }
}

}  // namespace
