// The mediation network's adapter against the desktop's test ad network: every notice with
// its log line and callbacks, the preload rules, the banner rules, consent and the start-up.
#include "mopub_fixture.h"

#include "ads/service/AdService.h"

namespace {

using platform::TestAdNetworkConfig;
using platform::TestCreative;
using Vantorel::ePermissionConsent;
using Vantorel::PermissionDatastore;

// Runs the adapter against a scripted ad network: a test asks the adapter for something or makes
// the network act, runs frames so that the notices arrive, then compares log lines, completions,
// clicks and the network's counters. Time passes only in Run, which steps the engine and then the
// network, so the lengths given to it decide what has arrived. A table covers the notices row by
// row, and the separate tests cover rules that span several calls. They begin with Ready, which
// finishes initialisation and clears the log, or with Make where the start-up or the banner id
// matters.
const TestAdNetworkConfig kNoFill{.fillRate = 0};
// An ad lasts one second here, so a row that loads one and then runs for another second sees it
// expire.
const TestAdNetworkConfig kShortLived{.expirySeconds = 1};

// Half a second is enough for the network to answer, with a load or a failure; rows count on the
// answer being in.
void LoadInterstitial(MopubFixture& f) {
    f.provider->PreloadInterstitial();
    f.Run(0.5f);
}
// The short run delivers the shown notice and leaves the ad on the screen, for the row to click or
// close.
void ShowInterstitial(MopubFixture& f) {
    LoadInterstitial(f);
    f.provider->TryShowInterstitial();
    f.Run(0.1f);
}
void LoadRewarded(MopubFixture& f) {
    f.provider->PreloadRewardedVideo();
    f.Run(0.5f);
}
// A tenth of a second of the video has already played when this returns, which adds to the run a
// row makes before closing.
void ShowRewarded(MopubFixture& f) {
    LoadRewarded(f);
    f.provider->TryShowRewardedVideo();
    f.Run(0.1f);
}
// Needs an ad on the screen; the run afterwards delivers the notices that closing causes.
void Close(MopubFixture& f) {
    f.network->CloseCreative();
    f.Run(0.1f);
}
// A click leaves the ad open, so nothing here ends the show.
void Click(MopubFixture& f) {
    f.network->ClickCreative();
    f.Run(0.1f);
}

// The two lines a rewarded preload writes before the network answers. They stand above kNotices
// because globals in one file are initialised in order and the table copies them.
const std::string kLoadingRewarded[] = {"Current consent status: Consented", "Mopub: loading rewarded video"};
// The adapter logs this same line when an interstitial appears and again when it is dismissed, so
// the dismissed row lists it twice.
const std::string kShowing = "Mopub: finishing showing interstitial: " + MopubFixture::kInterstitial;

// Joins the shared opening lines to a row's own, keeping the order in which they are logged.
Lines With(std::initializer_list<std::string> head, std::initializer_list<std::string> tail) {
    Lines lines(head);
    lines.insert(lines.end(), tail);
    return lines;
}

struct NoticeCase {
    const char* name;
    TestAdNetworkConfig config;
    // A plain function pointer, so the lambdas in the table can capture nothing and reach the
    // fixture through their argument.
    void (*act)(MopubFixture&);
    Lines lines;  // the adapter's log lines, in order
    // The success flags in the order heard, which need not be one per ad.
    Completions completions;
    int clicks = 0;
    // What can be shown once the row has run. Rows that leave this and the next field out expect
    // nothing loaded at the end.
    bool hasInterstitial = false;
    bool hasRewardedVideo = false;
};

// Completions do not map one to one onto ads. A failed load gives none and an expired ad gives
// false; an interstitial gives true on appearing and true again on dismissal. For rewarded video
// the time watched decides: closed after about 4.1 seconds it gives just false, while after about
// 10.2 seconds the reward has given true and closing adds false. A listener therefore can't take
// the last value as the result of the show.
const NoticeCase kNotices[] = {
    {"InterstitialLoaded", {}, LoadInterstitial, {"Mopub: interstitial loaded & ready"}, {}, 0, true},
    {"InterstitialFailedToLoad", {.fillRate = 0, .failError = "Test: no fill"}, LoadInterstitial,
     {"Mopub: Failed to load interstitial, error: Test: no fill"}, {}},
    {"InterstitialExpired", kShortLived, [](MopubFixture& f) { LoadInterstitial(f); f.Run(1); },
     {"Mopub: interstitial loaded & ready"}, {false}},
    {"InterstitialShown", {}, ShowInterstitial,
     {"Mopub: interstitial loaded & ready", "Mopub: Trying to show interstitial", kShowing}, {true}},
    {"InterstitialDismissed", {}, [](MopubFixture& f) { ShowInterstitial(f); f.Run(3); Close(f); },
     {"Mopub: interstitial loaded & ready", "Mopub: Trying to show interstitial", kShowing, kShowing}, {true, true}},
    {"InterstitialClicked", {}, [](MopubFixture& f) { ShowInterstitial(f); Click(f); },
     {"Mopub: interstitial loaded & ready", "Mopub: Trying to show interstitial", kShowing, "Mopub: ad clicked event "},
     {true}, 1},
    {"RewardedVideoFailedToLoad", kNoFill, LoadRewarded,
     With({kLoadingRewarded[0], kLoadingRewarded[1]}, {"Mopub: Failed to load rewarded video, error: No fill"}), {}},
    {"RewardedVideoLoaded", {}, LoadRewarded,
     With({kLoadingRewarded[0], kLoadingRewarded[1]}, {"Mopub: rewarded video loaded: " + MopubFixture::kRewarded}),
     {}, 0, false, true},
    {"RewardedVideoExpired", kShortLived, [](MopubFixture& f) { LoadRewarded(f); f.Run(1); },
     With({kLoadingRewarded[0], kLoadingRewarded[1]},
          {"Mopub: rewarded video loaded: " + MopubFixture::kRewarded, "Mopub: rewarded video invalidated"}),
     {false}},
    {"RewardedVideoFailedToPlay", {}, [](MopubFixture& f) { f.provider->TryShowRewardedVideo(); f.Run(0.1f); },
     {"Mopub: trying to show rewarded video", "Mopub: rewarded video failed to play, error: No ad loaded"}, {false}},
    {"RewardedVideoClosedEarly", {}, [](MopubFixture& f) { ShowRewarded(f); f.Run(4); Close(f); },
     With({kLoadingRewarded[0], kLoadingRewarded[1]},
          {"Mopub: rewarded video loaded: " + MopubFixture::kRewarded, "Mopub: trying to show rewarded video",
           "Mopub: rewarded video invalidated"}),
     {false}},
    {"RewardGrantedThenClosed", {}, [](MopubFixture& f) { ShowRewarded(f); f.Run(10.1f); Close(f); },
     With({kLoadingRewarded[0], kLoadingRewarded[1]},
          {"Mopub: rewarded video loaded: " + MopubFixture::kRewarded, "Mopub: trying to show rewarded video",
           "Mopub: rewarded video shown successfully :) granting reward coins 10", "Mopub: rewarded video invalidated"}),
     {true, false}},
    {"RewardedVideoClicked", {}, [](MopubFixture& f) { ShowRewarded(f); Click(f); },
     With({kLoadingRewarded[0], kLoadingRewarded[1]},
          {"Mopub: rewarded video loaded: " + MopubFixture::kRewarded, "Mopub: trying to show rewarded video",
           "Mopub: ad clicked event "}),
     {}, 1, false, true},  // still on the screen: only its end clears it
    {"ConsentDialogWithoutARewardedVideo", {}, [](MopubFixture& f) { f.network->SimulateConsentDialogShown(); f.Run(1); },
     {}, {false}},
    {"ConsentStatusChanged", {}, [](MopubFixture& f) { f.network->RevokeConsent(); f.Run(0.1f); },
     {"Mopub: consent status changed: Consented -> Denied"}, {}},
    {"BannerLoaded", {}, [](MopubFixture& f) { f.provider->PreloadBannerAd(); f.Run(0.5f); },
     {"MoPub: Preloading banner Ad: " + MopubFixture::kBanner,
      "MoPub: OnAdLoadedEvent: " + MopubFixture::kBanner + " height: 50"},
     {true}},
    {"BannerFailed", kNoFill, [](MopubFixture& f) { f.provider->PreloadBannerAd(); f.Run(0.5f); },
     {"MoPub: Preloading banner Ad: " + MopubFixture::kBanner,
      "MoPub: OnBannerAdFailedEvent: " + MopubFixture::kBanner + " Error: No fill"},
     {}},
};

// Has to stay in the namespace of NoticeCase, where the test library finds it by argument lookup
// and prints the row's name.
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

class MopubNoticeTest : public MopubFixture, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(MopubNoticeTest, LogsItsLineAndCallsBack) {
    const NoticeCase& c = GetParam();
    // The row's config applies from the start, and the log is cleared after initialisation, so the
    // lines compared below come from the act alone.
    Ready(c.config);
    c.act(*this);
    EXPECT_EQ(ProviderLines(), c.lines);
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(clicks, c.clicks);
    // Read last, so these show the state left behind: an expired ad is gone, a rewarded video
    // merely clicked still counts as there.
    EXPECT_EQ(provider->CanShowInterstitial(), c.hasInterstitial);
    EXPECT_EQ(provider->CanShowRewardedVideo(), c.hasRewardedVideo);
}

INSTANTIATE_TEST_SUITE_P(Mopub, MopubNoticeTest, ::testing::ValuesIn(kNotices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MopubFixture, StartsTheSdkPassesConsentPreparesEachUnitAndSettlesThroughTheTaskService) {
    // With a task service present the adapter puts off calling itself initialised; the next test
    // shows the case without one.
    RegisterTaskService();
    Make();
    EXPECT_EQ(ProviderLines(), (Lines{"MoPub: Initialisation started",
                                      "[MoPub] Supported: Banners: True, Interstitials: True, RewardedVid: True"}));
    EXPECT_FALSE(provider->InitComplete());
    log.Clear();
    // 0.27 s rounds to 16 frames, about 0.267 s: past the network's report, but well short of the
    // settling time that follows it.
    Run(0.27f);  // the network reports after 0.25 s
    EXPECT_EQ(ProviderLines(), (Lines{"Mopub: Initialisation complete: " + kInterstitial,
                                      "Current consent status: Consented"}));
    EXPECT_FALSE(provider->InitComplete()) << "a tenth of a second to settle";
    // Seven more frames, about 0.117 s, which takes the adapter past its tenth of a second.
    Run(0.12f);
    EXPECT_TRUE(provider->InitComplete());
    EXPECT_EQ(log.Count("Mopub Delayed Init Complete"), 1);
    EXPECT_TRUE(provider->HasTargetedAdsPermission()) << "an undecided consent counts as permitted";

    // Every kind was prepared for its unit: each loads.
    provider->PreloadBannerAd();
    provider->PreloadInterstitial();
    provider->PreloadRewardedVideo();
    Run(0.5f);
    EXPECT_TRUE(provider->CanShowBannerAd());
    EXPECT_TRUE(provider->CanShowInterstitial());
    EXPECT_TRUE(provider->CanShowRewardedVideo());
}

TEST_F(MopubFixture, WithoutATaskServiceInitialisationIsCompleteAtOnce) {
    Make();
    Run(0.27f);
    // The same 16 frames as above, but with no task service the network's report completes
    // initialisation directly.
    EXPECT_TRUE(provider->InitComplete());
    EXPECT_FALSE(log.Contains("Mopub Delayed Init Complete"));
}

TEST_F(MopubFixture, AProviderGoneBeforeItSettlesLeavesNothingBehind) {
    RegisterTaskService();
    Make();
    Run(0.27f);
    // Destroyed between the network's report and the end of the settling delay, while the delayed
    // step is still due.
    provider.reset();
    // The adapter owned the network, so this pointer has to be cleared before Run would pump it.
    network = nullptr;
    // Runs well past the moment the delayed step was due, so a step that still fired would have
    // logged its line.
    Run(0.5f);
    EXPECT_FALSE(log.Contains("Mopub Delayed Init Complete"));
}

TEST_F(MopubFixture, AnEmptyBannerIdOffersNoBannerAndTheServiceNeverCreatesOne) {
    Make({}, "");
    EXPECT_TRUE(log.Contains("[MoPub] Supported: Banners: False, Interstitials: True, RewardedVid: True"));
    Vantorel::AdService service;
    std::vector<std::unique_ptr<Vantorel::AdProvider>> providers;
    // The service now owns the adapter and, through it, the network. The fixture's network pointer
    // stays usable as long as this local service lives, so no frame may run after the test body
    // ends.
    providers.push_back(std::move(provider));
    service.SetProviders(std::move(providers));
    Run(0.5f);
    service.PreloadBannerAd();
    service.TryShowBannerAd("");
    Run(0.5f);
    // Neither the preload nor the show got as far as the SDK, although both were requested.
    EXPECT_EQ(network->Counters().bannersCreated, 0);
    EXPECT_FALSE(service.SupportsBannerAds());
    EXPECT_TRUE(service.SupportsInterstitialAds());
    EXPECT_TRUE(service.SupportsRewardedVideoAds());
}

TEST_F(MopubFixture, PreloadsWhileOneIsRequestedOrLoadedAskTheSdkNothing) {
    Ready();
    provider->PreloadInterstitial();
    // Comes while the first request is still unanswered, and so do the other repeats before the
    // run.
    provider->PreloadInterstitial();
    provider->PreloadRewardedVideo();
    provider->PreloadRewardedVideo();
    provider->PreloadBannerAd();
    provider->PreloadBannerAd();
    Run(0.5f);
    // By now the loads have arrived, so this round meets loaded ads instead of pending requests;
    // the counters must stay at one for both reasons.
    provider->PreloadInterstitial();
    provider->PreloadRewardedVideo();
    provider->PreloadBannerAd();
    EXPECT_EQ(network->Counters().interstitialRequests, 1);
    EXPECT_EQ(network->Counters().rewardedVideoRequests, 1);
    EXPECT_EQ(network->Counters().bannersCreated, 1);
    // The repeated rewarded preloads are turned away before the log line, not just before the
    // request.
    EXPECT_EQ(log.Count("Mopub: loading rewarded video"), 1);
}

TEST_F(MopubFixture, AFailedLoadIsAskedForAgainAtTheNextPreload) {
    Ready(kNoFill);
    // The run at the end of the first round delivers the failures. If one left its request marked
    // as pending, the second round would ask nothing and that counter would stay at 1 instead of
    // 2.
    for (int round = 0; round < 2; ++round) {
        provider->PreloadInterstitial();
        provider->PreloadRewardedVideo();
        provider->PreloadBannerAd();
        Run(0.5f);
    }
    EXPECT_EQ(network->Counters().interstitialRequests, 2);
    EXPECT_EQ(network->Counters().rewardedVideoRequests, 2);
    // A failed banner is not reused: the second try creates another.
    EXPECT_EQ(network->Counters().bannersCreated, 2);
    EXPECT_TRUE(completions.empty()) << "load failures only clear the flags";
}

TEST_F(MopubFixture, AFirstBannerWaitsHiddenARefreshShowsItEvenWhenTheGameHidItAndStoppingDestroysIt) {
    // The network must refresh hidden banners too, or the refresh that shows the banner again
    // would not come.
    Ready({.bannerRefreshSeconds = 2, .refreshHiddenBanners = true});
    provider->PreloadBannerAd();
    Run(0.5f);
    EXPECT_TRUE(provider->CanShowBannerAd());
    EXPECT_FALSE(network->Screen().bannerShown) << "kept hidden until asked for";
    EXPECT_EQ(network->Screen().bannerPosition, platform::AdPosition::TopCenter);
    provider->TryShowBannerAd();
    Run(0.1f);
    EXPECT_TRUE(network->Screen().bannerShown);
    provider->HideBannerAd();
    Run(0.1f);
    EXPECT_FALSE(network->Screen().bannerShown);
    EXPECT_EQ(provider->GetBannerHeight(), 50) << "hidden, the adapter still reports its height";
    // The hide falls about 0.7 s after the preload, before the first refresh. Two more seconds
    // take in that refresh and stop short of a second one.
    Run(2);
    EXPECT_TRUE(network->Screen().bannerShown) << "the refresh showed it";
    // One completion for the first load and one for the refresh; showing and hiding add none.
    EXPECT_EQ(completions, (Completions{true, true}));

    provider->StopShowingBannerAd();
    // No frame runs in between: stopping drops the banner and destroys it within the call.
    EXPECT_FALSE(provider->CanShowBannerAd());
    EXPECT_EQ(network->Counters().bannersDestroyed, 1);
    EXPECT_TRUE(log.Contains("MoPub: showing banner Ad"));
    EXPECT_TRUE(log.Contains("MoPub: hiding banner Ad"));
    EXPECT_TRUE(log.Contains("MoPub: Stopping banner Ad"));
}

TEST_F(MopubFixture, ABannerLoadedWhileBannersAreSuppressedIsDestroyedAtOnceWithoutACallback) {
    Ready();
    provider->PreloadBannerAd();
    // Falls between the request and its answer, so the banner arrives while suppression is on.
    provider->SuppressBanners(true);
    Run(0.5f);
    EXPECT_EQ(network->Counters().bannersDestroyed, 1);
    EXPECT_FALSE(provider->CanShowBannerAd());
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(log.Contains("OnAdLoadedEvent"));

    // A loaded banner goes when banners are suppressed; showing is refused meanwhile.
    provider->StopShowingBannerAd();
    // Lifted before the new preload, so that this banner loads normally and suppression then meets
    // a loaded one.
    provider->SuppressBanners(false);
    provider->PreloadBannerAd();
    Run(0.5f);
    // Ends the test if no banner loaded, since the checks below would then prove nothing about
    // suppressing a loaded one.
    ASSERT_TRUE(provider->CanShowBannerAd());
    provider->SuppressBanners(true);
    EXPECT_FALSE(provider->CanShowBannerAd());
    // One destroyed on arrival and one by the suppression itself, with no frame run since.
    EXPECT_EQ(network->Counters().bannersDestroyed, 2);
    log.Clear();
    provider->TryShowBannerAd();
    EXPECT_FALSE(log.Contains("MoPub: showing banner Ad"));
}

TEST_F(MopubFixture, DenyingTargetedAdsRevokesTheSdkConsentAtOnceAndOnlyOnChange) {
    Ready();
    Permissions().SetConsent(PermissionDatastore::kTargetedAnalytics, ePermissionConsent::Denied);
    EXPECT_EQ(network->CurrentConsentStatus(), platform::ConsentStatus::Consented) << "another permission";
    Permissions().SetConsent(PermissionDatastore::kTargetedAds, ePermissionConsent::Denied);
    // Checked before a frame runs: the adapter hears the change from the permission store and
    // passes it straight on.
    EXPECT_EQ(network->CurrentConsentStatus(), platform::ConsentStatus::Denied) << "at once";
    // A single line since the log was cleared, so the change to the other permission logged
    // nothing.
    EXPECT_EQ(ProviderLines(), Lines{"Current consent status: Denied"});
    Permissions().SetConsent(PermissionDatastore::kTargetedAds, ePermissionConsent::Denied);
    EXPECT_EQ(network->Counters().consentRevokes, 1) << "the same denial again does nothing";
    EXPECT_EQ(log.Count("Current consent status"), 1);
    // The network's own notice of the change waits for a pump, unlike the status read above.
    Run(0.1f);
    EXPECT_EQ(log.Count("Mopub: consent status changed: Consented -> Denied"), 1);

    // Permission given again restores the SDK's consent the same way, without a frame in between.
    Permissions().SetConsent(PermissionDatastore::kTargetedAds, ePermissionConsent::Given);
    EXPECT_EQ(network->CurrentConsentStatus(), platform::ConsentStatus::Consented);
    EXPECT_TRUE(provider->HasTargetedAdsPermission());
}

TEST_F(MopubFixture, AStoredDenialIsPassedOnWhenTheSdkIsReady) {
    // Stored before the adapter exists, so there is no change to hear and the adapter has to read
    // the value itself.
    Permissions().SetConsent(PermissionDatastore::kTargetedAds, ePermissionConsent::Denied);
    Make();
    Run(0.5f);
    EXPECT_FALSE(provider->HasTargetedAdsPermission());
    EXPECT_EQ(network->CurrentConsentStatus(), platform::ConsentStatus::Denied);
    // The SDK must not be told yes even briefly before the denial goes through.
    EXPECT_EQ(network->Counters().consentGrants, 0);
    EXPECT_TRUE(log.Contains("Current consent status: Denied"));
}

TEST_F(MopubFixture, AfterTheSdksConsentDialogALoadedRewardedVideoShowsHalfASecondLater) {
    Vantorel::ServiceManager::GetInstance(true);
    Ready();
    LoadRewarded(*this);
    network->SimulateConsentDialogShown();
    // Stops short of the half-second wait; the next run brings the total to 0.7 s, past it.
    Run(0.4f);
    EXPECT_EQ(network->Screen().creative, TestCreative::None);
    Run(0.3f);
    EXPECT_EQ(network->Screen().creative, TestCreative::RewardedVideo);
    EXPECT_EQ(log.Count("Mopub: trying to show rewarded video"), 1);
    // Putting the video on the screen completes nothing yet, whereas the table's row without a
    // loaded video ends in false.
    EXPECT_TRUE(completions.empty());
}

}  // namespace
