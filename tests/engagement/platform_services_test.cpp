/*
 * Checks that the platform and leaderboard services pass requests on: store and review calls end
 * up in the recorded bridge list, score and board requests in the counters of the game platform
 * service registered beside the leaderboard.
 */
#include "engagement/platform/GamePlatformService.h"
#include "engagement/platform/LeaderboardService.h"
#include "engagement/platform/PlatformService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"
#include "platform/bridge/BridgeObject.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantorel;

TEST(PlatformServiceTest, StoreAndReviewPagesGoToTheBridgeByName) {
    // The recorded calls outlive a single service, so what earlier tests left is dropped before
    // the size and the indices below are checked.
    platform::ClearRecordedBridgeCalls();
    PlatformService service;
    service.OpenStorePage("com.example.other");
    service.ShowRateMeDialogue("https://play.google.com/store/apps/details?id=com.example.this");
    const auto& calls = platform::RecordedBridgeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "openStorePage");
    EXPECT_EQ(calls[0].args, std::vector<platform::BridgeArg>{std::string("com.example.other")});
    EXPECT_EQ(calls[1].method, "openReviewPage");
    EXPECT_FALSE(service.CanShowNativeReviewPage());
}

TEST(LeaderboardServiceTest, ForwardsToTheGamePlatformWithoutLogging) {
    engine::Engine engine;
    engine::MemoryLogSink log;
    ServiceManager* registry = ServiceManager::GetInstance(true);
    auto* platformService = registry->AddService(std::make_unique<GamePlatformService>());
    auto* leaderboard = registry->AddService(std::make_unique<LeaderboardService>());

    // One report and one show request should raise each counter to exactly 1, so a doubled forward
    // fails as surely as a lost one.
    leaderboard->ReportScore(1500, LeaderboardConstants::kHighScoreLeaderboardId());
    leaderboard->ShowLeaderboards();
    EXPECT_EQ(platformService->ScoreReportCount(), 1);
    EXPECT_EQ(platformService->LeaderboardRequestCount(), 1);
    EXPECT_EQ(LeaderboardConstants::kHighScoreLeaderboardId().size(), 18u) << "the board id comes from the build settings";
    EXPECT_FALSE(log.Contains("Score"));
}

}  // namespace
