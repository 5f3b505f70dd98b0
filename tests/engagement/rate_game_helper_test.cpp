/*
 * Exercises the rate helper without a popup scene: thresholds are set while its object is
 * inactive, then activation and one frame let it read and update the counters in the player's data
 * bag. Tests therefore write stored counters before creating the helper and inspect the bag
 * afterwards. A prompt is due only when level, launches since the last prompt, number of prompts
 * shown and a registered platform service all allow it.
 */
#include "../gameplay/GameTestEnvironment.h"

#include "data/JsonDatastore.h"
#include "data/PlayerImpl.h"
#include "engagement/platform/PlatformService.h"
#include "engagement/rate/RateGameHelper.h"
#include "engine/console/DebugConsole.h"
#include "engine/core/Log.h"
#include "engine/system/BuildInfo.h"
#include "foundation/services/ServiceManager.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

class RateGameHelperTest : public ::testing::Test {
protected:
    RateGameHelper& CreateHelper(std::vector<std::int32_t> levels, std::vector<std::int32_t> cooldowns) {
        engine::Object& object = env.engine->CreateObject("Rate");
        object.SetActive(false);
        auto& helper = object.AddComponent<RateGameHelper>();
        helper._minLevelReached = std::move(levels);
        helper._minSessionsBetweenPopups = std::move(cooldowns);
        object.SetActive(true);
        env.RunFrames(1);  // first tick reads the stored counters
        return helper;
    }
    nlohmann::ordered_json& Bag() { return PlayerImpl::CurrentPlayer()->Get<Vantorel::JsonDatastore>()->GetData(); }

    GameTestEnvironment env;
};

// One prompt shown selects index 1 of both lists: level 15 and a cool-down of 3. The stored 1
// becomes 2 at this launch, so level 14 fails on the level, while level 15 meets it and is still
// refused because 2 is less than 3.
TEST_F(RateGameHelperTest, ThresholdsTightenWithEveryPromptShown) {
    Vantorel::ServiceManager::GetInstance(true)->AddService(std::make_unique<Vantorel::PlatformService>());
    // Two earlier launches, one prompt already shown.
    Bag()["sessionsSinceRate"] = 1;
    Bag()["numRates"] = 1;
    RateGameHelper& helper = CreateHelper({5, 15}, {0, 3});
    EXPECT_EQ(Bag()["sessionsSinceRate"], 2) << "this launch counts";

    helper.TrackLevelComplete(14);
    EXPECT_FALSE(helper.CanShowRateUs()) << "the second prompt needs level 15";
    helper.TrackLevelComplete(15);
    EXPECT_FALSE(helper.CanShowRateUs()) << "and three launches since the first";
}

TEST_F(RateGameHelperTest, FirstPromptNeedsLevelFiveAndABridge) {
    RateGameHelper& helper = CreateHelper({5, 15}, {0, 3});
    // A missing counter becomes 0, whereas a stored 0 goes up to 1.
    EXPECT_EQ(Bag()["sessionsSinceRate"], 0) << "a first launch starts the count";
    helper.TrackLevelComplete(5);
    EXPECT_FALSE(helper.CanShowRateUs()) << "without the store bridge no prompt is due";
    Vantorel::ServiceManager::GetInstance(true)->AddService(std::make_unique<Vantorel::PlatformService>());
    EXPECT_TRUE(helper.CanShowRateUs());
}

TEST_F(RateGameHelperTest, NoPromptBeyondTheLengthOfTheLevelList) {
    Vantorel::ServiceManager::GetInstance(true)->AddService(std::make_unique<Vantorel::PlatformService>());
    // Nine launches and level 100 clear the values in both lists, so the refusal comes from the
    // two prompts already shown: index 2 is past the end of a two-entry list.
    Bag()["sessionsSinceRate"] = 9;
    Bag()["numRates"] = 2;
    RateGameHelper& helper = CreateHelper({5, 15}, {0, 3});
    helper.TrackLevelComplete(100);
    EXPECT_FALSE(helper.CanShowRateUs());
}

struct StoredCounterCase {
    const char* name;
    nlohmann::json stored;  // "sessionsSinceRate"
    std::int32_t expected;  // after this launch
    bool logged;
    friend void PrintTo(const StoredCounterCase& c, std::ostream* os) { *os << c.name; }
};

class StoredCounter : public RateGameHelperTest, public ::testing::WithParamInterface<StoredCounterCase> {};

// A damaged counter is brought into range with one line; the launch count never wraps round.
TEST_P(StoredCounter, IsBroughtIntoRange) {
    // Created before the helper, because the messages counted below are written while it starts.
    const engine::MemoryLogSink log;
    Bag()["sessionsSinceRate"] = GetParam().stored;
    Bag()["numRates"] = GetParam().stored;
    CreateHelper({5, 15}, {0, 3});
    EXPECT_EQ(Bag()["sessionsSinceRate"], GetParam().expected);
    EXPECT_EQ(log.Count("[RateGameHelper | Start] Stored \"sessionsSinceRate\""), GetParam().logged ? 1 : 0);
    EXPECT_EQ(log.Count("[RateGameHelper | Start] Stored \"numRates\""), GetParam().logged ? 1 : 0);
}

// The largest value stays put since adding 1 would overflow, and 99999999999 is cut down to it.
// Negative, fractional and text values are taken as 0 and the launch makes them 1; the text "7" is
// not parsed, or the result would be 8.
INSTANTIATE_TEST_SUITE_P(Values, StoredCounter,
                         ::testing::Values(StoredCounterCase{"Largest", 2147483647, 2147483647, false},
                                           StoredCounterCase{"Past32Bits", 99999999999LL, 2147483647, true},
                                           StoredCounterCase{"Negative", -5, 1, true},
                                           StoredCounterCase{"Fraction", 2.5, 1, true},
                                           StoredCounterCase{"Text", "7", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(RateGameHelperTest, OffersRateUsInfoOnTheConsoleWhileItLives) {
    // The flag is process-wide, so its value is saved here and restored at the end; the checks
    // between are EXPECT, which do not leave the test early.
    const bool wasDevelopment = engine::IsDevelopmentBuild();
    engine::SetDevelopmentBuild(true);
    auto& console = env.engine->CreateObject("DebugConsole").AddComponent<engine::DebugConsole>();
    engine::MemoryLogSink log;
    RateGameHelper& helper = CreateHelper({5, 15}, {0, 3});
    EXPECT_TRUE(console.Execute("rateusinfo"));
    EXPECT_TRUE(log.Contains("Rate Us - \tMin Level requirement: "));
    env.engine->Destroy(helper.GetObject());
    env.RunFrames(1);
    EXPECT_FALSE(console.Commands().Has("rateusinfo")) << "the console outlives the helper";
    engine::SetDevelopmentBuild(wasDevelopment);
}

}  // namespace
