// The game's ads as shipped (the pacing over the mediation adapter and the test network with
// its view), with the banner on the screen: a running frame allocates nothing, banner
// refreshes and the pacing's preloads included.
#include "ads/mediation/MopubAdServiceWiring.h"
#include "ads/pacing/AdManager.h"
#include "ads/service/AdService.h"
#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "data/permissions/ConsentDecisions.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/system/BuildInfo.h"
#include "engine/system/MemoryPreferenceStore.h"
#include "engine/system/PreferenceStore.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "foundation/tasks/TaskService.h"
#include "platform/mediation/TestAdNetwork.h"
#include "support/CountingAllocator.h"
#include "support/TemporaryFolder.h"
#include "util/BuildSettings.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Warms the ads up until the banner is on the screen, then counts allocations over 2400 frames.
// The engine lives in an inner block, so it is gone before the process-wide settings it used are
// put back.
TEST(AdFrameAllocationTest, FramesWithTheBannerShownAllocateNothing) {
    const test::TemporaryFolder assets;
    std::filesystem::create_directories(assets.Path() / "config");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the engine starts.
    std::ofstream(assets.Path() / "config" / "build.json")
        << R"({"ads.ios.banner.live": "10000000000000000000000000000001",
               "ads.ios.interstitial.live": "10000000000000000000000000000002",
               "ads.ios.rewardedVideo.live": "10000000000000000000000000000003"})";
    engine::MemoryPreferenceStore store;
    engine::InstallPreferenceStore(&store);
    // Drops a player left by an earlier test, so that the one used below is made with the new,
    // empty store in place.
    Vantorel::Player::DestroyCurrentPlayer();
    const bool development = engine::IsDevelopmentBuild();
    // A development build would pick the staging or backfill ids, which the file above does not
    // hold.
    engine::SetDevelopmentBuild(false);
    AdServiceWiring previous = SetAdServiceWiring(MopubAdServiceWiring());
    {
        engine::Engine engine({.assetRoot = assets.Path().string()});
        // Settings read earlier came from another asset root; this makes the next lookup read the
        // file written above.
        util::ReloadBuildSettings();
        Vantorel::ServiceManager* registry = Vantorel::ServiceManager::GetInstance(true);
        registry->AddService(std::make_unique<Vantorel::Tasks::TaskService>(registry));
        registry->AddService(std::make_unique<GameEventService>());
        // Given before the pacing component is created, so the ad service is made at once rather
        // than after a wait.
        consent::AcceptTermsOfService();
        PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>()->SetTotalLevelAttempts(3);
        engine.CreateObject("AdManager").AddComponent<AdManager>();
        int completions = 0;
        const auto run = [&engine](float seconds) {
            for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.RunFrame(1.0f / 60);
        };
        // 420 frames at 60 a second, which takes the run past the five-second warm-up that shows a
        // waiting banner.
        run(7);
        Vantorel::AdService* ads = registry->GetService<Vantorel::AdService>();
        ASSERT_NE(ads, nullptr);
        // Installed before the counting scope opens, so storing the callback is not measured.
        ads->SetCallback([&completions](Vantorel::AdCallbackData*) { ++completions; });
        ASSERT_TRUE(platform::TestAdNetwork::Current()->Screen().bannerShown);

        test::AllocationScope scope;
        run(40);
        EXPECT_EQ(scope.Count(), 0u);
        // Without this the test could pass on 40 quiet seconds in which no refresh happened.
        EXPECT_GE(completions, 1) << "a banner refresh came in the measured frames";
        EXPECT_TRUE(platform::TestAdNetwork::Current()->Screen().bannerShown);
    }
    SetAdServiceWiring(std::move(previous));
    util::ReloadBuildSettings();
    engine::SetDevelopmentBuild(development);
    // The player goes first and the store is uninstalled after it, since the store is a local of
    // this test.
    Vantorel::Player::DestroyCurrentPlayer();
    engine::InstallPreferenceStore(nullptr);
}

}  // namespace
