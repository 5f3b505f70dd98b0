// When an interstitial is due: total attempts, levels since the last ad and its time-out.
#include "ad_manager_fixture.h"
#include "engine/core/AssetRoot.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

namespace {

using namespace std::chrono_literals;

// One row of the table below: attempts over the player's whole history, levels played since this
// component started, and whether an ad is then due.
struct FreshInstallCase {
    const char* name;
    std::int32_t totalAttempts;
    int levelsThisLaunch;
    bool due;
    friend void PrintTo(const FreshInstallCase& c, std::ostream* os) { *os << c.name; }
};

class FreshInstall : public AdManagerFixture, public ::testing::WithParamInterface<FreshInstallCase> {};

// No ad has been seen in these cases and the clock never moves, so only the two counts decide.
TEST_P(FreshInstall, NeedsFiveAttemptsInAllAndThreeLevelsThisLaunch) {
    SetAttempts(GetParam().totalAttempts);
    ClockedAdManager& manager = Launch();
    for (int i = 0; i < GetParam().levelsThisLaunch; ++i) manager.DidPlayLevel();
    EXPECT_EQ(manager.ShouldShowAd(), GetParam().due);
}

// Both limits are inclusive and both must hold: 5 attempts with 3 levels is due, while 4 with 3
// and 5 with 2 each miss by one. Forty attempts do not make up for having played no level in this
// launch.
INSTANTIATE_TEST_SUITE_P(AdManager, FreshInstall,
                         ::testing::Values(FreshInstallCase{"NothingPlayed", 0, 0, false},
                                           FreshInstallCase{"FourAttemptsAreTooFew", 4, 3, false},
                                           FreshInstallCase{"TwoLevelsAreTooFew", 5, 2, false},
                                           FreshInstallCase{"FiveAttemptsAndThreeLevels", 5, 3, true},
                                           FreshInstallCase{"NoLevelThisLaunch", 40, 0, false},
                                           FreshInstallCase{"ManyAttemptsAndLevels", 40, 7, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three levels satisfy the level count, leaving the time-out alone to decide: 29 seconds after the
// ad is too early and exactly 30 is enough.
TEST_F(AdManagerFixture, AfterAnAdTheTimeOutHoldsEvenWhenEnoughLevelsWerePlayed) {
    SetAttempts(10);
    ClockedAdManager& manager = Launch();
    manager.DidSeeAd();
    for (int i = 0; i < 3; ++i) manager.DidPlayLevel();
    manager.now += 29s;
    EXPECT_FALSE(manager.ShouldShowAd());
    manager.now += 1s;
    EXPECT_TRUE(manager.ShouldShowAd());
}

// The reverse of the time-out test: five minutes have long passed it, so the answer turns on the
// third level.
TEST_F(AdManagerFixture, AfterAnAdTheThirdPlayedLevelMakesOneDue) {
    SetAttempts(10);
    ClockedAdManager& manager = Launch();
    manager.DidSeeAd();
    manager.now += 5min;
    manager.DidPlayLevel();
    manager.DidPlayLevel();
    EXPECT_FALSE(manager.ShouldShowAd());
    manager.DidPlayLevel();
    EXPECT_TRUE(manager.ShouldShowAd());
}

// The elapsed time becomes minus one hour, which must count as still within the time-out rather
// than as a long wait.
TEST_F(AdManagerFixture, AClockSetBackKeepsTheTimeOut) {
    SetAttempts(10);
    ClockedAdManager& manager = Launch();
    manager.DidSeeAd();
    for (int i = 0; i < 3; ++i) manager.DidPlayLevel();
    manager.now -= 1h;
    EXPECT_FALSE(manager.ShouldShowAd());
}

TEST_F(AdManagerFixture, TheScenesValuesReplaceTheDefaults) {
    SetAttempts(1);
    ClockedAdManager& manager = Launch(/*minLevels=*/1);
    // Changed after Launch and still honoured, so ShouldShowAd and the counters work from the
    // current field values. With a time-out of 0 an ad is due without the clock moving, after one
    // level.
    manager._NumLevelsPerinterstitial = 1;
    manager._interstitialTimeout = 0;
    manager.DidSeeAd();
    manager.DidPlayLevel();
    EXPECT_TRUE(manager.ShouldShowAd());
}

}  // namespace

namespace {

// The four pacing values the game scene ships with.
struct ScenePacing {
    // No shipped value is -1, so a scene or field that could not be read shows up as a failed
    // comparison.
    std::int32_t minLevelsPlayed = -1, minLevelsPlayedForBanner = -1, numLevelsPerInterstitial = -1, interstitialTimeout = -1;
};

// Reads the pacing values straight from the scene's JSON, without loading the scene. If several
// AdManager components were present, the last would win.
ScenePacing ShippedPacing() {
    // The default asset root holds the real scene; the fixture's temporary folder has only the
    // build settings.
    std::ifstream file(std::filesystem::path(engine::DefaultAssetRoot()) / "scenes" / "Main.json");
    // With exceptions off, a missing or malformed file gives a discarded value, which is not an
    // object, so the defaults are returned below.
    const nlohmann::json scene = nlohmann::json::parse(file, nullptr, false);
    ScenePacing pacing;
    if (!scene.is_object()) return pacing;
    for (const auto& object : scene["objects"])
        for (const auto& component : object.value("components", nlohmann::json::array()))
            if (component.value("type", "") == "AdManager") {
                const auto& fields = component["fields"];
                pacing = {fields.value("_minLevelsPlayed", -1), fields.value("_minLevelsPlayedForBanner", -1),
                          fields.value("_NumLevelsPerinterstitial", -1), fields.value("_interstitialTimeout", -1)};
            }
    return pacing;
}

// One history to replay against the shipped values. Without adSecondsAgo no ad is seen and
// levelsSinceAd is not used.
struct ShippedCase {
    const char* label;
    std::int32_t totalAttempts;
    int levelsPlayed;                     // this launch, before the ad if there was one
    std::optional<int> adSecondsAgo;      // an ad was seen this long ago, then...
    int levelsSinceAd;                    // ...these levels were played
    bool due;
};

TEST_F(AdManagerFixture, TheShippedScenesPacing) {
    const ScenePacing shipped = ShippedPacing();
    // Fatal checks, because the cases below are worked out for exactly 5, 2, 3 and 30 and would
    // mean nothing with other values.
    ASSERT_EQ(shipped.minLevelsPlayed, 5) << "the game scene places the pacing with its values";
    ASSERT_EQ(shipped.minLevelsPlayedForBanner, 2);
    ASSERT_EQ(shipped.numLevelsPerInterstitial, 3);
    ASSERT_EQ(shipped.interstitialTimeout, 30);
    const ShippedCase cases[] = {
        {"a fresh install's fourth level", 4, 4, {}, 0, false},
        {"the fifth attempt, five levels this launch", 5, 5, {}, 0, true},
        {"many attempts, two levels this launch", 40, 2, {}, 0, false},
        {"many attempts, three levels this launch", 40, 3, {}, 0, true},
        {"three levels after an ad, within its time-out", 40, 3, 29, 3, false},
        {"three levels after an ad, past its time-out", 40, 3, 30, 3, true},
        {"two levels after an ad, long ago", 40, 3, 600, 2, false},
    };
    for (const ShippedCase& c : cases) {
        SetAttempts(c.totalAttempts);  // each case a fresh component: pacing starts afresh with a launch
        // Components from earlier cases are still alive, so a later one is not the instance
        // GetInstance returns; the case therefore counts on and asks its own component.
        ClockedAdManager& manager = Launch(shipped.minLevelsPlayed, shipped.minLevelsPlayedForBanner);
        manager._NumLevelsPerinterstitial = shipped.numLevelsPerInterstitial;
        manager._interstitialTimeout = shipped.interstitialTimeout;
        // Levels played before an ad must not count after it: in the last case 3 before and 2
        // after make 5, yet no ad is due because only the 2 count.
        for (int i = 0; i < c.levelsPlayed; ++i) manager.DidPlayLevel();
        if (c.adSecondsAgo) {
            manager.DidSeeAd();
            // The clock moves before the later levels are played, and playing them must not
            // restart the time-out: at 30 seconds with 3 levels an ad is due.
            manager.now += std::chrono::seconds(*c.adSecondsAgo);
            for (int i = 0; i < c.levelsSinceAd; ++i) manager.DidPlayLevel();
        }
        EXPECT_EQ(manager.ShouldShowAd(), c.due) << c.label;
    }
}

}  // namespace
