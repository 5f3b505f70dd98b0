// The pacing component's life: the one live instance, the consent wait, making the ad
// service, the banner rules and the interstitial preloading.
#include "ad_manager_fixture.h"

#include "engine/console/DebugConsole.h"

#include <ostream>

namespace {

using Vantorel::Patterns::Observer::CallbackData;

// Replaces the fixture's fake wiring with an empty one. Six seconds of frames go past the warm-up,
// and a banner request follows, yet the message must appear once and no preloading may start.
TEST_F(AdManagerFixture, WithoutAnAdNetworkItSaysSoOnceAndMakesNothing) {
    SetAdServiceWiring({});
    GiveConsent();
    GameEventService& events = RegisterEvents();
    SetAttempts(3);
    Launch();
    RunSeconds(6);
    events.OnRequestBannerAd.Call(CallbackData::Empty);
    EXPECT_EQ(Ads(), nullptr);
    EXPECT_EQ(log.Count("No ad network is available"), 1);
    EXPECT_FALSE(log.Contains("Starting preload"));
}

// Here the factory exists but returns null, which is reported with a different message from having
// no factory.
TEST_F(AdManagerFixture, AFactoryWithNoAdapterMakesNoService) {
    AdServiceWiring wiring;
    wiring.createProvider = [](const AdUnitIds&) { return std::unique_ptr<Vantorel::AdProvider>(); };
    SetAdServiceWiring(std::move(wiring));
    GiveConsent();
    Launch();
    RunFrames(2);
    EXPECT_EQ(Ads(), nullptr);
    EXPECT_EQ(log.Count("could not be started"), 1);
}

// Two seconds without consent must leave the factory uncalled. The component keeps looking for
// consent while frames run, and 0.6 seconds must be enough for it to notice.
TEST_F(AdManagerFixture, TheServiceIsMadeOnlyOnceConsentIsGiven) {
    RegisterEvents();
    Launch();
    RunSeconds(2);
    EXPECT_EQ(Ads(), nullptr);
    EXPECT_TRUE(pickedIds.empty());

    GiveConsent();
    RunSeconds(0.6f);
    ASSERT_NE(Ads(), nullptr);
    EXPECT_EQ(pickedIds.size(), 1u);
    EXPECT_TRUE(Ads()->SupportsInterstitialAds());
    // The name is the one the fake adapter gives; the whole list is compared, so any further
    // report would fail the test.
    EXPECT_EQ(tracker.reports, (std::vector<std::string>{"RegisterProvider:fake"}));
}

// No frame is run between Launch and the check, so the service has to be made while the component
// starts.
TEST_F(AdManagerFixture, ConsentGivenBeforeCreationMakesTheServiceAtOnce) {
    GiveConsent();
    Launch();
    EXPECT_NE(Ads(), nullptr);
}

// A duplicate must neither start a second service nor listen for events, and its destruction must
// not clear the live instance. Each Destroy is followed by a frame so that it has taken effect
// before the check.
TEST_F(AdManagerFixture, ASecondLiveManagerDoesNothing) {
    GiveConsent();
    GameEventService& events = RegisterEvents();
    ClockedAdManager& first = Launch();
    ClockedAdManager& second = Launch();
    RunFrames(2);
    EXPECT_EQ(AdManager::GetInstance(), &first);
    EXPECT_EQ(pickedIds.size(), 1u);

    // Two attempts reach Launch's default banner threshold of 2, so the request is acted on; two
    // listeners would have made two preload calls.
    SetAttempts(2);
    events.OnRequestBannerAd.Call(CallbackData::Empty);
    EXPECT_EQ(provider->CallCount("PreloadBannerAd"), 1u);  // one listener, the first's

    engine->Destroy(second.GetObject());
    RunFrames(1);
    EXPECT_EQ(AdManager::GetInstance(), &first);
    engine->Destroy(first.GetObject());
    RunFrames(1);
    EXPECT_EQ(AdManager::GetInstance(), nullptr);
}

TEST_F(AdManagerFixture, ItSurvivesSceneLoads) {
    engine->RegisterScene("Other", [](engine::Engine&) {});
    ClockedAdManager& manager = Launch();
    engine->LoadScene("Other");
    RunFrames(1);
    EXPECT_EQ(AdManager::GetInstance(), &manager);
}

// One row of the id table: the two switches set before launch and the ids the factory should then
// receive. PrintTo makes a failure show the row's name rather than its bytes.
struct IdCase {
    const char* name;
    bool developmentBuild;
    bool backfill;
    AdUnitIds expected;
    friend void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }
};

class AdUnitChoice : public AdManagerFixture, public ::testing::WithParamInterface<IdCase> {};

TEST_P(AdUnitChoice, FollowsTheBuildAndTheBackfillSwitchSetBeforeConsent) {
    // The build kind and the backfill switch are set before consent and Launch, because the ids
    // are chosen when the service is made, and here that happens inside Launch.
    engine::SetDevelopmentBuild(GetParam().developmentBuild);
    if (GetParam().backfill) AdManager::EnableMopubBackfill();
    GiveConsent();
    Launch();
    ASSERT_EQ(pickedIds.size(), 1u);
    EXPECT_EQ(pickedIds[0].interstitial, GetParam().expected.interstitial);
    EXPECT_EQ(pickedIds[0].banner, GetParam().expected.banner);
    EXPECT_EQ(pickedIds[0].rewardedVideo, GetParam().expected.rewardedVideo);
    // Ids are configuration: a line may name the setting, never the id.
    EXPECT_FALSE(log.Contains("not-an-ad-unit-id"));

    // Too late once the service exists.
    AdManager::DisableMopubBackfill();
    // Switching off and then on makes this a real change even in the rows that began with backfill
    // on; still no second service may be started.
    AdManager::EnableMopubBackfill();
    RunFrames(2);
    EXPECT_EQ(pickedIds.size(), 1u);
}

// The backfill switch counts only in a development build: with it on, a live build still gets the
// ids starting with 1, and a development build moves from those starting with 2 to those starting
// with 3.
INSTANTIATE_TEST_SUITE_P(
    AdManager, AdUnitChoice,
    ::testing::Values(
        IdCase{"Live", false, false,
               {"10000000000000000000000000000001", "10000000000000000000000000000002", "10000000000000000000000000000003"}},
        IdCase{"LiveIgnoresBackfill", false, true,
               {"10000000000000000000000000000001", "10000000000000000000000000000002", "10000000000000000000000000000003"}},
        // The staging rewarded-video setting is malformed, so that kind is left off.
        IdCase{"Staging", true, false, {"20000000000000000000000000000001", "20000000000000000000000000000002", ""}},
        IdCase{"Backfill", true, true,
               {"30000000000000000000000000000001", "30000000000000000000000000000002", "30000000000000000000000000000003"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One line naming the setting is expected, so that whoever runs the build can find the entry to
// correct.
TEST_F(AdManagerFixture, AMalformedIdIsReportedByItsSetting) {
    engine::SetDevelopmentBuild(true);
    GiveConsent();
    Launch();
    EXPECT_EQ(log.Count("'ads.ios.rewardedVideo.staging' is not an ad unit id"), 1);
}

// --- banners

class BannerPacing : public AdManagerFixture {
protected:
    // Consent is given before any test body runs, so Launch makes the service at once and the
    // provider pointer is usable straight after it.
    BannerPacing() {
        GiveConsent();
        events = &RegisterEvents();
    }
    void RequestBanner() { events->OnRequestBannerAd.Call(CallbackData::Empty); }
    void TotalPlaysIncreased() { events->OnTotalPlaysIncreased.Call(CallbackData::Empty); }

    GameEventService* events = nullptr;
};

// With a threshold of 2, one attempt lets a request load a banner but not show it, even when the
// banner arrives. At two attempts the same request finds the loaded banner and shows it.
TEST_F(BannerPacing, OneAttemptPreloadsTheBannerAndTwoShowIt) {
    SetAttempts(1);
    Launch();
    RunFrames(2);
    RequestBanner();
    EXPECT_EQ(provider->CallCount("PreloadBannerAd"), 1u);
    provider->LoadBanner();
    EXPECT_EQ(provider->CallCount("TryShowBannerAd"), 0u);

    SetAttempts(2);
    RequestBanner();
    EXPECT_EQ(provider->CallCount("TryShowBannerAd"), 1u);
    EXPECT_EQ(Ads()->GetBannerHeight(), 50);
}

// The request finds no banner and only starts a load; the arrival notice is then what shows it,
// with no second request.
TEST_F(BannerPacing, ABannerArrivingWithEnoughAttemptsIsShownAtOnce) {
    SetAttempts(2);
    Launch();
    RunFrames(2);
    RequestBanner();
    EXPECT_EQ(provider->CallCount("TryShowBannerAd"), 0u);
    provider->LoadBanner();
    EXPECT_EQ(provider->CallCount("TryShowBannerAd"), 1u);
}

TEST_F(BannerPacing, TheWarmUpShowsAWaitingBannerAfterFiveSeconds) {
    SetAttempts(2);
    Launch();
    // Setting the flag directly sends no notice, so nothing but the timed warm-up can show this
    // banner. It must not have done so after 4.5 seconds and must have after 5.5.
    provider->state.hasBanner = true;
    RunSeconds(4.5f);
    EXPECT_EQ(provider->CallCount("TryShowBannerAd"), 0u);
    RunSeconds(1);
    EXPECT_EQ(provider->CallCount("TryShowBannerAd"), 1u);
}

// At one attempt the event must cause no provider call of any kind, not even a preload; at two it
// preloads the banner.
TEST_F(BannerPacing, MorePlaysCountOnlyFromTheBannerThreshold) {
    SetAttempts(1);
    Launch();
    RunFrames(2);
    TotalPlaysIncreased();
    EXPECT_TRUE(provider->calls.empty());
    SetAttempts(2);
    TotalPlaysIncreased();
    EXPECT_EQ(provider->CallCount("PreloadBannerAd"), 1u);
}

TEST_F(BannerPacing, TheFirstBannerStartsInterstitialPreloadsEveryFiveSecondsForTheComponentsLife) {
    SetAttempts(2);
    ClockedAdManager& manager = Launch();
    RunFrames(2);
    EXPECT_FALSE(log.Contains("Starting preload"));
    RequestBanner();
    provider->LoadBanner();
    EXPECT_EQ(provider->CallCount("PreloadInterstitial"), 1u);
    // The first preload comes with the banner; the ones due 5 and 10 seconds later fall within
    // these 10.2 seconds, making three.
    RunSeconds(10.2f);
    EXPECT_EQ(provider->CallCount("PreloadInterstitial"), 3u);

    // A later banner notice starts no second routine.
    provider->Complete(true);
    // A second routine would preload as soon as it started, so half a second is enough to expose
    // one.
    RunSeconds(0.5f);
    EXPECT_EQ(provider->CallCount("PreloadInterstitial"), 3u);
    EXPECT_EQ(log.Count("[AdManager | PreloadAds] Starting preload"), 1);

    engine->Destroy(manager.GetObject());
    // The next preload would be due about 15 seconds after the banner, well inside this run, so an
    // unchanged count shows the routine ended with its component.
    RunSeconds(6);
    EXPECT_EQ(provider->CallCount("PreloadInterstitial"), 3u);
}

// The routine does start, as the log line shows, but it skips the request while the provider can
// already show an interstitial.
TEST_F(BannerPacing, ALoadedInterstitialIsNotRequestedAgain) {
    SetAttempts(2);
    Launch();
    RunFrames(2);
    provider->state.hasInterstitial = true;
    RequestBanner();
    provider->LoadBanner();
    RunSeconds(6);
    EXPECT_EQ(provider->CallCount("PreloadInterstitial"), 0u);
    EXPECT_TRUE(log.Contains("Starting preload"));
}

TEST_F(BannerPacing, ADestroyedManagerHearsNoMoreEventsOrBannerNotices) {
    SetAttempts(2);
    ClockedAdManager& manager = Launch();
    RunFrames(2);
    RequestBanner();  // leaves a banner-available listener waiting
    engine->Destroy(manager.GetObject());
    RunFrames(1);
    // The ad service outlives the manager, so the provider is still there to send the notice; the
    // one preload counted below is from before the destruction.
    provider->LoadBanner();
    RequestBanner();
    TotalPlaysIncreased();
    EXPECT_EQ(provider->CallCount("PreloadBannerAd"), 1u);
    EXPECT_EQ(provider->CallCount("TryShowBannerAd"), 0u);
    EXPECT_FALSE(log.Contains("Starting preload"));
}

// The hub is missing for the first frames and then registered; one more frame must be enough for
// the component to find it and start listening.
TEST_F(AdManagerFixture, ListenersAreAddedOnceTheEventHubAppears) {
    GiveConsent();
    SetAttempts(2);
    Launch();
    RunFrames(3);
    GameEventService& events = RegisterEvents();
    RunFrames(1);
    events.OnTotalPlaysIncreased.Call(CallbackData::Empty);
    EXPECT_EQ(provider->CallCount("PreloadBannerAd"), 1u);
}

}  // namespace

namespace {

TEST_F(AdManagerFixture, TheBackfillAndTestAdSwitchesAreConsoleCommandsWhileThePacingLives) {
    engine::SetDevelopmentBuild(true);
    auto& console = engine->CreateObject("DebugConsole").AddComponent<engine::DebugConsole>();
    ClockedAdManager& manager = Launch();
    struct Case {
        const char* command;
        bool backfill, testAds;
    };
    // The commands run in sequence on one player, so each row also shows that the other switch is
    // left alone: disabling backfill in the third row keeps test ads on.
    for (const Case c : {Case{"mopub_backfill_enable", true, false}, Case{"mopub_mediation_test_enable", true, true},
                         Case{"mopub_backfill_disable", false, true}, Case{"mopub_mediation_test_disable", false, false}}) {
        EXPECT_TRUE(console.Execute(c.command)) << c.command;
        EXPECT_EQ(PlayerImpl::CurrentPlayer()->MopubBackfill(), c.backfill) << c.command;
        EXPECT_EQ(PlayerImpl::CurrentPlayer()->MopubTestAds(), c.testAds) << c.command;
    }
    // The four commands belong to the pacing component: they are offered while it lives and must
    // be gone one frame after it is destroyed.
    const auto commands = console.Commands().Completions("mopub_");
    EXPECT_EQ(commands.size(), 4u);
    engine->Destroy(manager.GetObject());
    RunFrames(1);
    EXPECT_TRUE(console.Commands().Completions("mopub_").empty()) << "the console outlives the pacing";
}

}  // namespace
