// When an interstitial is due: total attempts, levels since the last ad and its time-out.
#include "ad_manager_fixture.h"

namespace {

using namespace std::chrono_literals;

struct FreshInstallCase {
    std::int32_t totalAttempts;
    int levelsThisLaunch;
    bool due;
};

class FreshInstall : public AdManagerFixture, public ::testing::WithParamInterface<FreshInstallCase> {};

TEST_P(FreshInstall, NeedsFiveAttemptsInAllAndThreeLevelsThisLaunch) {
    SetAttempts(GetParam().totalAttempts);
    ClockedAdManager& manager = Launch();
    for (int i = 0; i < GetParam().levelsThisLaunch; ++i) manager.DidPlayLevel();
    EXPECT_EQ(manager.ShouldShowAd(), GetParam().due);
}

INSTANTIATE_TEST_SUITE_P(AdManager, FreshInstall,
                         ::testing::Values(FreshInstallCase{0, 0, false}, FreshInstallCase{4, 3, false},
                                           FreshInstallCase{5, 2, false}, FreshInstallCase{5, 3, true},
                                           FreshInstallCase{40, 0, false}, FreshInstallCase{40, 7, true}));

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
    manager._NumLevelsPerinterstitial = 1;
    manager._interstitialTimeout = 0;
    manager.DidSeeAd();
    manager.DidPlayLevel();
    EXPECT_TRUE(manager.ShouldShowAd());
}

}  // namespace
