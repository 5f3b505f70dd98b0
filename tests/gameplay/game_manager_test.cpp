/*
 * Raises events on the shared event service and checks what the game manager makes of them in the
 * player's progress, the top screen, the log, the recorded analytics and the saved text under
 * "pds". The fixture gives each test its own environment and builds a manager with a rate helper
 * attached. Consent decides how far start-up gets: tests that need the running game accept the
 * terms before creating the manager, while two leave them open to watch it wait. The closing test
 * skips the fixture because it needs to choose when the registry is made and when the engine shuts
 * down.
 */
#include "GameTestEnvironment.h"

#include "analytics/standard/StandardAnalytics.h"
#include "consent/GdprManager.h"
#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engagement/platform/LeaderboardService.h"
#include "engagement/rate/RateGameDefines.h"
#include "engagement/rate/RateGameHelper.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/flow/GameManager.h"

#include <gtest/gtest.h>

namespace {

using Vantorel::AppFoundation;

class GameManagerTest : public ::testing::Test {
protected:
    // Creates the manager (and the rate helper it holds) as the game scene does.
    GameManager& CreateManager() {
        // The root is inactive while the components are added and filled in, so the manager comes
        // alive with its rate helper already set when the root is switched on.
        engine::Object& root = env.engine->CreateObject("Main");
        root.SetActive(false);
        auto& rate = env.engine->CreateObject("RateGameHelper", &root).AddComponent<RateGameHelper>();
        // With a first threshold of level 2 and no sessions needed between popups, one win from
        // level 1 is enough to raise the popup flag.
        rate._minLevelReached = {2};
        rate._minSessionsBetweenPopups = {0};
        auto& manager = env.engine->CreateObject("GameManager", &root).AddComponent<GameManager>();
        manager._rateGameHelper = &rate;
        root.SetActive(true);
        return manager;
    }
    GameEventService& Events() { return *Vantorel::GetService<GameEventService>(); }
    ProgressDataStore& Progress() { return *PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>(); }

    GameTestEnvironment env;
};

TEST_F(GameManagerTest, WithConsentRunsBothStagesAndShowsTheMenuAtOnce) {
    // Consent comes first and no frame is run afterwards, so both stages and the menu have to be
    // done by the time CreateManager returns.
    GdprManager::AcceptTermsOfService();
    CreateManager();
    EXPECT_TRUE(AppFoundation::InitComplete());
    EXPECT_NE(Vantorel::GetService<Vantorel::LeaderboardService>(), nullptr);
    EXPECT_EQ(env.TopScreen(), "MenuScreen");
}

TEST_F(GameManagerTest, WithoutConsentWaitsForTheFirstFixedStepAfterAcceptance) {
    CreateManager();
    // Ten frames without consent show that the manager goes on waiting after the base stage and
    // does not start the full one by itself.
    env.RunFrames(10);
    EXPECT_TRUE(AppFoundation::BaseInitComplete());
    EXPECT_FALSE(AppFoundation::InitComplete());
    EXPECT_EQ(env.TopScreen(), "");
    EXPECT_EQ(env.log.Count("[AppFoundation | Init] Application initialised"), 0);
    EXPECT_EQ(Vantorel::GetService<Vantorel::LeaderboardService>(), nullptr) << "no full-stage service before consent";

    GdprManager::AcceptTermsOfService();
    // 1/60 s frames reach the next 0.02 s step within two frames.
    env.RunFrames(2);
    EXPECT_TRUE(AppFoundation::InitComplete());
    EXPECT_EQ(env.TopScreen(), "MenuScreen");
    // More frames after start-up show that the consent wait has ended: if it still ran, the log
    // lines below would be counted more than once.
    env.RunFrames(10);
    EXPECT_EQ(env.log.Count("[AppFoundation | Init] Application initialised"), 1);
    EXPECT_EQ(env.log.Count("[AppFoundation | Base Init] Base Application initialised"), 1);
}

TEST_F(GameManagerTest, CreationAfterAnEarlierStartUpDoesNotRunItAgain) {
    // Both stages run by hand before a manager exists, so its own start has to notice that they
    // are complete instead of logging or registering services again.
    AppFoundation::BaseInit();
    GdprManager::AcceptTermsOfService();
    AppFoundation::Init();
    CreateManager();
    EXPECT_EQ(env.log.Count("Base Application initialised"), 1);
    EXPECT_EQ(env.log.Count("[AppFoundation | Init] Application initialised"), 1);
    EXPECT_EQ(env.log.Count("Service already exists."), 0);
}

TEST_F(GameManagerTest, CountsAttemptsPerStartEvent) {
    GdprManager::AcceptTermsOfService();
    CreateManager();
    struct Case {
        const char* name;
        Vantorel::Patterns::Observer::Callback<>& event;
        int attempts, currentAttempts;
    };
    // The numbers are increases, not totals. Over the three cases the total attempts grow by 1 + 0
    // + 1 = 2, which is the "la":2 looked for in the saved text below.
    const Case cases[] = {
        {"OnStartGame", Events().OnStartGame, 1, 1},
        {"OnRetry", Events().OnRetry, 0, 0},  // the OnStartGame the lose screen raises after it counts
        {"OnStartGameDebug", Events().OnStartGameDebug, 1, 0},
    };
    for (const Case& c : cases) {
        // The counters are read anew for each case because the cases share one progress store and
        // earlier ones have already moved it.
        const int attempts = Progress().LevelAttempts(), current = Progress().CurrentLevelAttempts();
        c.event.Call(nullptr);
        EXPECT_EQ(Progress().LevelAttempts() - attempts, c.attempts) << c.name;
        EXPECT_EQ(Progress().CurrentLevelAttempts() - current, c.currentAttempts) << c.name;
    }
    EXPECT_EQ(env.TopScreen(), "GameScreen") << "the debug start shows the game screen";
    EXPECT_NE(env.store.GetString("pds").find("\"la\":2"), std::string::npos) << "every attempt saves";
}

TEST_F(GameManagerTest, WinAdvancesTheLevelUnlessItWasAReplay) {
    GdprManager::AcceptTermsOfService();
    CreateManager();
    Events().OnStartGame.Call(nullptr);
    Events().OnGameWon.Call(nullptr);
    EXPECT_EQ(Progress().LevelCounter(), 2);
    EXPECT_TRUE(RateGameDefines::kCanShowRateGamePopup) << "level 2 reached meets the helper's first threshold";

    // The replay steps the counter back from 2 to 1. The next win brings it to 2 again, not on to
    // 3, and clears both the replay mark and the popup flag.
    Events().OnReplay.Call(nullptr);
    EXPECT_EQ(Progress().LevelCounter(), 1) << "a replay plays the level just won";
    Events().OnGameWon.Call(nullptr);
    EXPECT_EQ(Progress().LevelCounter(), 2);
    EXPECT_FALSE(Progress().IsReplay());
    EXPECT_FALSE(RateGameDefines::kCanShowRateGamePopup);
    EXPECT_NE(env.store.GetString("pds").find("\"lc\":2"), std::string::npos);
}

TEST_F(GameManagerTest, LevelResultReportsFollowTheLevelNumber) {
    GdprManager::AcceptTermsOfService();
    CreateManager();
    // Returns the names in the order they were raised, so comparing whole lists also catches an
    // extra, missing or misplaced event.
    const auto names = [] {
        std::vector<std::string> out;
        for (const auto& e : Vantorel::StandardAnalytics::RecentEvents()) out.push_back(e.name);
        return out;
    };
    // Winning level 50 reports level_id 50 but furthest_level 51, so the report is made with the
    // counter already advanced. Clearing the events first leaves just those of the win.
    Progress().SetLevelCounter(50);
    Vantorel::StandardAnalytics::ClearRecentEvents();
    Events().OnGameWon.Call(nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"level_account", "milestone_level50", "level_account_facebook"}));
    const auto& account = Vantorel::StandardAnalytics::RecentEvents().front().propertiesText;
    EXPECT_EQ(account,
              R"({"furthest_level":51,"level_counter":0,"level_id":50,"score":0,"point_score":0,"outcome":"won","replay":false,"attempts":0,"session_time":0,"in_app_time":0})")
        << "the analytics layer adds the session times to the caller's map";
    EXPECT_EQ(Vantorel::StandardAnalytics::RecentEvents().back().propertiesText,
              R"({"score":0,"store":"GooglePlay","session_counter":0,"level_counter":51,"session_time":0,"in_app_time":0})");

    Vantorel::StandardAnalytics::ClearRecentEvents();
    Events().OnGameWon.Call(nullptr);  // now at 51
    EXPECT_EQ(names(), (std::vector<std::string>{"level_account", "level_account_facebook"}));

    Vantorel::StandardAnalytics::ClearRecentEvents();
    Progress().SetLevelCounter(7);
    // A restart during play reports level 7 as "retried" and raises a single event, without the
    // second one that a win adds.
    Events().OnInGameReplay.Call(nullptr);
    ASSERT_EQ(names(), std::vector<std::string>{"level_account"});
    EXPECT_EQ(Vantorel::StandardAnalytics::RecentEvents()[0].Properties()["outcome"], "retried");
    EXPECT_EQ(Vantorel::StandardAnalytics::RecentEvents()[0].Properties()["level_id"], 7);
}

TEST_F(GameManagerTest, RatePromptReportIsRaisedAtTheFirstCheckAfterTwoSeconds) {
    GdprManager::AcceptTermsOfService();
    CreateManager();
    int shown = 0;
    Events().OnRateGamePopupShown.Add(Vantorel::Patterns::Observer::Callback<>::Delegate([&](auto*) { ++shown; }));
    Events().OnShowRateGamePopup.Call(nullptr);
    env.RunFrames(119);  // 1.98 s
    EXPECT_EQ(shown, 0);
    // That makes 121 frames, or about 2.02 s, so the report has to come within one frame of the
    // two-second mark at frame 120.
    env.RunFrames(2);
    EXPECT_EQ(shown, 1);
}

TEST_F(GameManagerTest, DestroyedBeforeConsentRemovesNothingAndLeavesEventsQuiet) {
    GameManager& manager = CreateManager();
    // Destruction is completed by the frame that follows, so consent arrives when the waiting
    // manager is already gone.
    env.engine->Destroy(manager.GetObject());
    env.RunFrames(1);
    GdprManager::AcceptTermsOfService();
    env.RunFrames(5);
    EXPECT_FALSE(AppFoundation::InitComplete()) << "the consent wait ended with its manager";
    Events().OnStartGame.Call(nullptr);
    EXPECT_EQ(Progress().LevelAttempts(), 0);
}

TEST_F(GameManagerTest, DestroyedManagerNoLongerHearsTheHub) {
    GdprManager::AcceptTermsOfService();
    GameManager& manager = CreateManager();
    Events().OnStartGame.Call(nullptr);
    // Proves that the handler was attached before the manager goes; without this, the unchanged
    // counts at the end would show nothing.
    ASSERT_EQ(Progress().LevelAttempts(), 1);
    env.engine->Destroy(manager.GetObject());
    env.RunFrames(1);
    // A handler left behind would run on a freed manager here.
    Events().OnStartGame.Call(nullptr);
    Events().OnGameWon.Call(nullptr);
    EXPECT_EQ(Progress().LevelAttempts(), 1);
    EXPECT_EQ(Progress().LevelCounter(), 1);
    // A count cannot be negative, so a sum of zero means that none of the three events has a
    // handler left.
    EXPECT_EQ(Events().OnReset.Count() + Events().OnStartGame.Count() + Events().OnShowRateGamePopup.Count(), 0);
}

}  // namespace

namespace {

// Shutting the engine down must not touch the hub after the registry is gone, whichever
// of the two was created first (the init scene makes the registry first; tests often don't).
TEST(GameManagerShutdownTest, EngineTeardownIsSafeInEitherCreationOrder) {
    for (const bool registryFirst : {true, false}) {
        GameTestEnvironment env;
        GdprManager::AcceptTermsOfService();
        if (registryFirst) Vantorel::AppFoundation::BaseInit();
        env.engine->CreateObject("GameManager").AddComponent<GameManager>();
        env.RunFrames(2);
        // Shut down by hand, not by the end of the scope, so that the registry can be checked
        // afterwards.
        env.ShutDown();
        EXPECT_EQ(Vantorel::ServiceManager::Instance(), nullptr) << "registry first: " << registryFirst;
    }
}

}  // namespace
