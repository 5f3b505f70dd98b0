/*
 * Runs the application's real start-up against the fake back ends and checks what the pieces do
 * together: configuration by build kind, events set off by the social SDK and by gameplay, play
 * sessions, the developer view and console commands. Build settings, the development flag and
 * terms acceptance are set before StartUp, which builds the services from them. Work that waits
 * for a frame, such as the social SDK's completion, needs RunFrames afterwards. AppFoundation and
 * the development flag outlive a test, so the fixture resets them on both sides.
 */
#include "AnalyticsTestEnvironment.h"

#include "analytics/router/AnalyticsService.h"
#include "analytics/sessions/PlaySessionTrackingService.h"
#include "bootstrap/AppFoundation.h"
#include "consent/GdprManager.h"
#include "data/ProgressDataStore.h"
#include "engagement/rate/RateGameHelper.h"
#include "engine/system/BuildInfo.h"
#include "foundation/events/GameEventService.h"
#include "gameplay/flow/GameManager.h"
#include "engine/console/DebugConsole.h"
#include "engine/core/ImmediateGui.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using namespace Vantorel;
using analytics_test::AnalyticsTestEnvironment;
using Json = nlohmann::ordered_json;

class AnalyticsSetupTest : public ::testing::Test {
protected:
    // env is a member and so already built when this body runs; its destructor clears the build
    // setting overrides made here.
    AnalyticsSetupTest() {
        AppFoundation::ResetForTests();
        util::SetBuildSetting("analytics.amplitudeApiKeyDevelopment", "dddddddddddddddddddddddddddddddd");
        util::SetBuildSetting("analytics.amplitudeApiKeyRelease", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr");
        util::SetBuildSetting("analytics.killSwitchUrl", "");
        _wasDevelopment = engine::IsDevelopmentBuild();
    }
    // Runs before env is destroyed, so AppFoundation is reset while the engine and the fakes still
    // exist.
    ~AnalyticsSetupTest() override {
        engine::SetDevelopmentBuild(_wasDevelopment);
        AppFoundation::ResetForTests();
    }
    void StartUp() {
        AppFoundation::BaseInit();
        AppFoundation::Init();
    }
    AnalyticsService& Router() { return *GetService<AnalyticsService>(); }
    ProgressDataStore& Progress() { return *PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>(); }

    AnalyticsTestEnvironment env;
    bool _wasDevelopment = false;
};

// Both build kinds go through a full start-up in one test. The flag has to be set before StartUp,
// since the environment and the key are chosen from it.
TEST_F(AnalyticsSetupTest, TheBuildKindPicksEnvironmentAndKeyAndTheDesktopTakesTheSecondStoreSet) {
    for (const bool development : {true, false}) {
        engine::SetDevelopmentBuild(development);
        analytics_test::InstallFakeBackends(env.calls);
        AppFoundation::ResetForTests();
        StartUp();
        const AnalyticsConfig config = Router().GetConfig();
        EXPECT_EQ(config.env, development ? eEnvironment::eSandbox : eEnvironment::eProduction);
        EXPECT_EQ(env.calls.amplitudeKey, development ? "dddddddddddddddddddddddddddddddd" : "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr");
        // The desktop build uses the Ios set of attribution tokens.
        EXPECT_EQ(*Find(config.adjustIds, "level_account"), util::BuildSetting("attribution.levelAccountIos"));
        EXPECT_EQ(config.amplitudeKillSwitchQueryRule, AmplitudeKillSwitchQueryRule::eOncerPerSession);
        // Takes the old router out so that the next round registers one with the other key.
        env.Registry().RemoveService<AnalyticsService>();
    }
}

TEST_F(AnalyticsSetupTest, WithoutAProductKeyAmplitudeIsOffAndTheBuildSaysSoOnce) {
    util::SetBuildSetting("analytics.amplitudeApiKeyDevelopment", "");
    util::SetBuildSetting("analytics.amplitudeApiKeyRelease", "");
    StartUp();
    EXPECT_EQ(Router().Config().amplitude, TrackingOption::eDisabled);
    // An exact count, so that a warning repeated during the same start-up fails as well.
    EXPECT_EQ(env.log.Count("No intake address or key in this build"), 1);
    EXPECT_EQ(env.log.Count("Misconfiguration"), 0) << "the other back ends still track";
}

// FakeSocial holds the completion until it is pumped, so nothing is sent during StartUp and the
// event appears after one frame. The second half repeats the start-up with an SDK that fails,
// which logs an error and sends nothing.
TEST_F(AnalyticsSetupTest, TheSocialSdksCompletionSendsTheSessionAccountTwin) {
    Progress().OnLevelAttempted();
    StartUp();
    EXPECT_TRUE(env.calls.facebookEvents.empty()) << "the SDK answers on a later frame";
    env.RunFrames(1);
    EXPECT_EQ(env.calls.facebookActivations, 1);
    ASSERT_EQ(env.calls.facebookEvents.size(), 1u);
    EXPECT_EQ(env.calls.facebookEvents[0].name, "session_account");
    EXPECT_EQ(env.calls.facebookEvents[0].properties.dump(),
              R"({"store":"LinuxPlayer","session_counter":0,"level_counter":1})");
    EXPECT_TRUE(env.calls.amplitudeEvents.empty() || env.calls.AmplitudeNames() == std::vector<std::string>{});

    AppFoundation::ResetForTests();
    env.Registry().RemoveService<AnalyticsService>();
    // Also sets facebookInitialized back to false; left true from the first half, it would tell
    // the new router that the SDK is already up. The failure flag has to be set after this wipe,
    // and new fakes are needed because the old ones went with the removed router.
    env.calls = {};
    env.calls.facebookFailsToInitialize = true;
    analytics_test::InstallFakeBackends(env.calls);
    StartUp();
    env.RunFrames(1);
    EXPECT_EQ(env.log.Count("Failed to Initialize the Facebook SDK"), 1);
    EXPECT_TRUE(env.calls.facebookEvents.empty());
}

// One level is started and won, and the three back ends each get their own selection of it: Adjust
// two tokens, Amplitude and Facebook one event with different properties.
TEST_F(AnalyticsSetupTest, AWonLevelReachesEachBackEndWithItsProperties) {
    GdprManager::AcceptTermsOfService();
    StartUp();
    // Plays the kill switch's answer by hand, so the outcome does not depend on a request.
    Router().OnKillSwitchRequestFinished(TrackingOption::eAll);
    Progress().SetLevelCounter(50);
    env.engine->CreateObject("GameManager").AddComponent<GameManager>();
    GetService<GameEventService>()->OnStartGame.Call(nullptr);
    // Only the events sent by the win should be counted. adjustTokens is not cleared, so the check
    // on it covers everything since start-up.
    env.calls.amplitudeEvents.clear();
    env.calls.facebookEvents.clear();
    GetService<GameEventService>()->OnGameWon.Call(nullptr);

    EXPECT_EQ(env.calls.adjustTokens, (std::vector<std::string>{util::BuildSetting("attribution.levelAccountIos"),
                                                                util::BuildSetting("attribution.milestone50Ios")}));
    ASSERT_EQ(env.calls.AmplitudeNames(), std::vector<std::string>{"level_account"}) << "the milestone is ignored there";
    EXPECT_EQ(env.calls.amplitudeEvents[0].properties.dump(),
              R"({"level_id":50,"score":0,"point_score":0,"outcome":"won","replay":false,"attempts":1})");
    const Json& user = env.calls.amplitudeUserProperties.back();
    EXPECT_EQ(user["furthest_level"], 50);
    EXPECT_EQ(user["game_id"], "Tumbleroo");
    EXPECT_EQ(user["store"], "GooglePlay");
    ASSERT_EQ(env.calls.facebookEvents.size(), 1u);
    EXPECT_EQ(env.calls.facebookEvents[0].name, "level_account");
    // "level_counter" is 51 while "level_id" above is 50: the counter has already moved past the
    // level that was won.
    EXPECT_EQ(env.calls.facebookEvents[0].properties.dump(),
              R"({"score":0,"store":"GooglePlay","session_counter":0,"level_counter":51})");
}

// Sessions count from 0, so with a minimum of 2 the three rounds run in sessions 0, 1 and 2 and
// only the last is due. Level 3 meets the minimum level of 2 in each round, which leaves the
// session count to decide.
TEST_F(AnalyticsSetupTest, TheRatePromptCountsPlaySessionsCutAfter900Seconds) {
    GdprManager::AcceptTermsOfService();
    StartUp();
    const auto launch = [&] {
        auto& helper = env.engine->CreateObject("RateGameHelper").AddComponent<RateGameHelper>();
        // Set between creation and the first frame, so the component runs its frame with these
        // limits.
        helper._minLevelReached = {2};
        helper._minSessions = 2;
        env.RunFrames(1);
        helper.TrackLevelComplete(3);
        return &helper;
    };
    std::vector<bool> due;
    for (int session = 0; session < 3; ++session) {
        RateGameHelper* helper = launch();
        due.push_back(helper->CanShowRateUs());
        env.engine->Destroy(helper->GetObject());
        env.LocalData().SaveData();
        // One second more than the 900 that end a session; the return to the foreground is then
        // reported by hand.
        analytics_test::FakeUtcSeconds() += 901;
        GetService<PlaySessionTrackingService>()->OnApplicationDidEnterForeground();
        env.RunFrames(1);
    }
    EXPECT_EQ(due, (std::vector<bool>{false, false, true})) << "due from the configured second session on";
}

}  // namespace

namespace {

// Keeps the text the immediate-mode pass was given.
class RecordingGui final : public engine::ImmediateGui {
public:
    // Copies the text, since a string_view need not outlive the call.
    void BeginWindow(std::string_view title) override { windows.emplace_back(title); }
    void EndWindow() override {}
    // No button ever counts as pressed.
    bool Button(std::string_view) override { return false; }
    void Text(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> windows, lines;
};

TEST_F(AnalyticsSetupTest, TheDeveloperViewListsTheLastEventsAndWhereTheyWent) {
    engine::SetDevelopmentBuild(true);
    StartUp();
    RecordingGui gui;
    env.engine->SetImmediateGui(&gui);
    StandardAnalytics::Properties properties = {{"level_id", 3}};
    StandardAnalytics::TrackEvent("level_account", properties);
    env.RunFrames(1);
    // Detached before the first assertion, because gui is a local and a failing ASSERT leaves the
    // test at once.
    env.engine->SetImmediateGui(nullptr);
    ASSERT_EQ(std::count(gui.windows.begin(), gui.windows.end(), "Analytics"), 1);
    const auto has = [&](const std::string& text) {
        return std::any_of(gui.lines.begin(), gui.lines.end(), [&](const auto& line) { return line.find(text) != std::string::npos; });
    };
    // The view shows the properties as sent, with the two time values added after the caller's
    // own.
    EXPECT_TRUE(has("level_account -> Adjust: {\"level_id\":3,\"session_time\":0,\"in_app_time\":0}"));
    EXPECT_TRUE(has("unsent, 0 delivered")) << "each outbox's depth";
}

TEST_F(AnalyticsSetupTest, TheConsoleCommandsLiveWithTheirServices) {
    engine::SetDevelopmentBuild(true);
    // The console has to exist before StartUp so the services find it when they add their
    // commands.
    env.engine->Components().Register<engine::DebugConsole>("DebugConsole");
    env.engine->CreateObject("Console").AddComponent<engine::DebugConsole>();
    env.RunFrames(1);
    StartUp();
    engine::DebugConsole* console = engine::DebugConsole::GetInstance();
    ASSERT_NE(console, nullptr);
    for (const char* command : {"analyticsinfo", "analyticsinfoext", "sessionstats"})
        EXPECT_TRUE(console->Commands().Has(command)) << command;
    // Leaves only the command's own output to search, so start-up messages cannot satisfy or spoil
    // the checks.
    env.log.Clear();
    console->Execute("analyticsinfoext");
    EXPECT_TRUE(env.log.Contains("Amplitude API key: ****************************dddd")) << "masked";
    EXPECT_FALSE(env.log.Contains("dddddddddddddddddddddddddddddddd"));
    console->Execute("sessionstats");
    EXPECT_TRUE(env.log.Contains("Session: 0\n"));
    // Removing the service has to take its commands along, or the console would keep one whose
    // service is gone.
    env.Registry().RemoveService<AnalyticsService>();
    EXPECT_FALSE(console->Commands().Has("analyticsinfo"));
}

}  // namespace
