// Interstitial and rewarded-video routing: which adapter is asked, what is reported, and
// what reaches the game.
#include "ad_service_fixture.h"

#include "ads/service/StubAdProvider.h"
#include "engine/core/Log.h"

#include <ostream>

namespace {

// The two full-screen kinds follow the same rules; each case runs for both.
struct FullScreenKind {
    const char* name;
    // Pointers to members let one test body serve both kinds: this one picks the flag to set on
    // the fake, the ones below pick the service methods to call.
    bool FakeAdState::*loaded;
    bool (Vantorel::AdService::*canShow)();
    bool (Vantorel::AdService::*has)();
    void (Vantorel::AdService::*show)(std::string_view);
    void (Vantorel::AdService::*preload)();
    // The names as the fake records them, which lack the Ad ending of the service's show methods.
    const char* showCall;
    const char* preloadCall;
    friend void PrintTo(const FullScreenKind& c, std::ostream* os) { *os << c.name; }
};

// A further kind needs just a row here, as the suite below takes its parameters and test names
// from this table.
const FullScreenKind kKinds[] = {
    {"Interstitial", &FakeAdState::hasInterstitial, &Vantorel::AdService::CanShowInterstitialAd,
     &Vantorel::AdService::HasInterstitial, &Vantorel::AdService::TryShowInterstitialAd,
     &Vantorel::AdService::PreloadInterstitial, "TryShowInterstitial", "PreloadInterstitial"},
    {"RewardedVideo", &FakeAdState::hasRewardedVideo, &Vantorel::AdService::CanShowRewardedVideoAd,
     &Vantorel::AdService::HasRewardedVideo, &Vantorel::AdService::TryShowRewardedVideoAd,
     &Vantorel::AdService::PreloadRewardedVideo, "TryShowRewardedVideo", "PreloadRewardedVideo"},
};

// Applies the row's member pointers to the fixture's service, so that the tests read as plain
// calls.
class FullScreenRouting : public AdServiceFixture, public ::testing::WithParamInterface<FullScreenKind> {
protected:
    FakeAdState Loaded(bool loaded, bool initComplete = true) const {
        FakeAdState state;
        // Only the flag of the kind under test is set; the rest of the state keeps its defaults.
        // Member access binds tighter than .*, so GetParam().loaded is read first.
        state.*GetParam().loaded = loaded;
        state.initComplete = initComplete;
        return state;
    }
    // The parentheses are needed because a call binds tighter than .* does.
    bool CanShow() { return (service.*GetParam().canShow)(); }
    bool Has() { return (service.*GetParam().has)(); }
    void Show(std::string_view reason) { (service.*GetParam().show)(reason); }
    void Preload() { (service.*GetParam().preload)(); }
};

TEST_P(FullScreenRouting, NothingLoadedCountsOneUnfilledAdPerCanShowAndNoneForHas) {
    UseOne(Loaded(false));
    EXPECT_FALSE(CanShow());
    EXPECT_FALSE(CanShow());
    EXPECT_FALSE(Has());
    // Two CanShow calls give two entries and Has adds none, so code that polls should use Has or
    // it inflates the unfilled count.
    EXPECT_EQ(tracker.reports, (Reports{"AdUnfilled", "AdUnfilled"}));
}

TEST_P(FullScreenRouting, HasIgnoresAnAdapterStillInitialisingButCanShowDoesNot) {
    UseOne(Loaded(true, /*initComplete=*/false));
    EXPECT_FALSE(Has());
    // The adapter's loaded ad is enough for CanShow, while Has also wants initialisation finished.
    EXPECT_TRUE(CanShow());
    EXPECT_TRUE(tracker.reports.empty());
}

TEST_P(FullScreenRouting, ASecondShowIsIgnoredUntilACompletionArrives) {
    FakeAdProvider& fake = UseOne(Loaded(true));
    Show("Interstitial");
    // This request is dropped before it reaches the adapter or the tracker, hence the single
    // AdStarted below.
    Show("Interstitial");
    EXPECT_EQ(fake.CallCount(GetParam().showCall), 1u);
    EXPECT_TRUE(service.IsShowingAd());
    EXPECT_EQ(tracker.reports, (Reports{"AdStarted:fake"}));

    // A failed completion must release the showing state as well, or no later ad could be shown.
    fake.Complete(false);
    EXPECT_FALSE(service.IsShowingAd());
    Show("Interstitial");
    EXPECT_EQ(fake.CallCount(GetParam().showCall), 2u);
}

TEST_P(FullScreenRouting, ShowGoesThroughTheFirstAdapterWithOneLoaded) {
    // The first adapter proves that an empty one is skipped, the third that the search ends at the
    // first match.
    auto fakes = Use({{"empty", Loaded(false)}, {"ready", Loaded(true)}, {"spare", Loaded(true)}});
    Show("Interstitial");
    EXPECT_EQ(fakes[0]->CallCount(GetParam().showCall), 0u);
    EXPECT_EQ(fakes[1]->CallCount(GetParam().showCall), 1u);
    EXPECT_EQ(fakes[2]->CallCount(GetParam().showCall), 0u);
    // Clicks are counted for the adapter of the ad on screen, whichever adapter sends them.
    fakes[0]->Click();
    EXPECT_EQ(tracker.reports, (Reports{"AdStarted:ready", "AdClicked:ready"}));
}

TEST_P(FullScreenRouting, WithNoAdapterReadyAShowChangesNothing) {
    FakeAdProvider& fake = UseOne(Loaded(false));
    Show("Interstitial");
    EXPECT_FALSE(service.IsShowingAd());
    EXPECT_TRUE(fake.calls.empty());
    // A show with nothing loaded is not counted as unfilled; that report belongs to CanShow.
    EXPECT_TRUE(tracker.reports.empty());
}

TEST_P(FullScreenRouting, PreloadAsksOnlyTheFirstInitialisedAdapterOfferingTheKind) {
    FakeAdState notOffered = Loaded(false);
    // Both kinds are switched off so that the same state fits either parameter.
    notOffered.supportsInterstitial = notOffered.supportsRewardedVideo = false;
    // The first two each fail one condition, support and then initialisation. The last would
    // qualify, so its empty call list shows that one request is enough.
    auto fakes = Use({{"off", notOffered}, {"starting", Loaded(false, false)}, {"first", Loaded(false)},
                      {"second", Loaded(false)}});
    Preload();
    EXPECT_TRUE(fakes[0]->calls.empty());
    EXPECT_TRUE(fakes[1]->calls.empty());
    EXPECT_EQ(fakes[2]->calls, (Reports{GetParam().preloadCall}));
    EXPECT_TRUE(fakes[3]->calls.empty());
    EXPECT_EQ(tracker.reports, (Reports{"AdRequested:first"}));
}

TEST_P(FullScreenRouting, PreloadStopsAtAnAdapterThatAlreadyHasOne) {
    auto fakes = Use({{"loaded", Loaded(true)}, {"other", Loaded(false)}});
    Preload();
    // A loaded ad ends the search instead of passing it on, so the second adapter is not asked
    // although it has none. With no request made, AdRequested is not reported either.
    EXPECT_TRUE(fakes[0]->calls.empty());
    EXPECT_TRUE(fakes[1]->calls.empty());
    EXPECT_TRUE(tracker.reports.empty());
}

INSTANTIATE_TEST_SUITE_P(AdService, FullScreenRouting, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// --- completion

struct CompletionCase {
    const char* name;
    // When false, the completion arrives without a show before it.
    bool started;
    // Handed to the show call and reported once the ad is seen; an empty one is reported as
    // Unknown.
    std::string reason;
    bool success;
    Reports reports;  // after the start's own report
    friend void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }
};

class Completion : public AdServiceFixture, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(Completion, ReportsSeenAdsOnlyForASuccessfulStartedShowAndAlwaysReachesTheGame) {
    const CompletionCase& c = GetParam();
    FakeAdState state;
    // The ad is loaded in each row, so whether a show begins depends on started alone.
    state.hasInterstitial = true;
    FakeAdProvider& fake = UseOne(state);
    if (c.started) service.TryShowInterstitialAd(c.reason);
    // Drops the AdStarted entry, leaving what the completion itself reports.
    tracker.reports.clear();
    fake.Complete(c.success);
    EXPECT_EQ(tracker.reports, c.reports);
    EXPECT_FALSE(service.IsShowingAd());
    // The listener hears the result in each row, even where the tracker gets nothing, as after a
    // failure or with no show started.
    EXPECT_EQ(completions, std::vector<bool>{c.success});
}

INSTANTIATE_TEST_SUITE_P(
    AdService, Completion,
    ::testing::Values(CompletionCase{"EmptyReasonIsUnknown", true, "", true, {"AdSeen:fake", "AdSeenWhy:Unknown"}},
                      CompletionCase{"GivenReason", true, "Interstitial", true, {"AdSeen:fake", "AdSeenWhy:Interstitial"}},
                      CompletionCase{"Failure", true, "Interstitial", false, {}},
                      // A banner load completes too, with no full-screen ad on screen.
                      CompletionCase{"NothingStarted", false, "", true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdServiceFixture, AListenerMayRemoveItselfWhileBeingCalled) {
    FakeAdProvider& fake = UseOne();
    int calls = 0;
    // Declared before it is assigned because the lambda has to name the very delegate it removes;
    // the capture by reference sees the value assigned on the next line.
    Vantorel::AdService::AdCallback::Delegate once;
    once = Vantorel::AdService::AdCallback::Delegate([&](Vantorel::AdCallbackData*) {
        ++calls;
        // Changes the listener list while the service is going through it, which the service has
        // to withstand.
        service.RemoveCallback(once);
    });
    service.SetCallback(once);
    service.SetCallback(once);  // already there: no second entry
    fake.Complete(true);
    fake.Complete(true);
    EXPECT_EQ(calls, 1);
    // The fixture's listener was added first and hears both completions, so the removal took out
    // the one entry and no other.
    EXPECT_EQ(completions.size(), 2u);
}

TEST_F(AdServiceFixture, ClearCallbacksDuringACallStillLetsThatCallFinish) {
    FakeAdProvider& fake = UseOne();
    int later = 0;
    // Listeners are called in the order added: the fixture's, this one, then the counter below.
    // The first completion reaches the fixture's and is cleared here, so the counter misses its
    // turn, and the second completion finds neither of them. That leaves one completion and a
    // count of zero.
    service.SetCallback([&](Vantorel::AdCallbackData*) { service.ClearCallbacks(); });
    service.SetCallback([&](Vantorel::AdCallbackData*) { ++later; });
    fake.Complete(true);
    fake.Complete(true);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(later, 0);  // removed before its turn came
}

// --- tracking registration

TEST_F(AdServiceFixture, EachAdapterIsRegisteredOnceWhicheverComesFirst) {
    for (const bool trackerFirst : {true, false}) {
        // A new service and tracker per round keep the registrations of one order out of the
        // other's record.
        Vantorel::AdService fresh;
        RecordingAdTracker recorder;
        std::vector<std::unique_ptr<Vantorel::AdProvider>> providers;
        providers.push_back(std::make_unique<FakeAdProvider>("a"));
        providers.push_back(std::make_unique<FakeAdProvider>("b"));
        if (trackerFirst) fresh.SetTrackingService(&recorder);
        fresh.SetProviders(std::move(providers));
        if (!trackerFirst) fresh.SetTrackingService(&recorder);
        // The exact list also rules out a second registration when the later of the two setters
        // runs.
        EXPECT_EQ(recorder.reports, (Reports{"RegisterProvider:a", "RegisterProvider:b"})) << trackerFirst;
    }
}

TEST_F(AdServiceFixture, WithoutATrackerEverythingStillWorks) {
    FakeAdState state;
    state.hasInterstitial = true;
    FakeAdProvider& fake = *Use({{"fake", state}}, /*tracked=*/false)[0];
    // Asking, showing, clicking and completing are the moments that can report to a tracker, so
    // each is tried here without one.
    EXPECT_TRUE(service.CanShowInterstitialAd());
    service.TryShowInterstitialAd("Interstitial");
    fake.Click();
    fake.Complete(true);
    EXPECT_EQ(fake.CallCount("TryShowInterstitial"), 1u);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_TRUE(tracker.reports.empty());
}

TEST_F(AdServiceFixture, AnEmptyAdapterListAnswersNoAndIgnoresRequests) {
    // The listeners and tracker are still attached, so the empty heights below show that nothing
    // was reported, not that nobody listened.
    Use({});
    EXPECT_FALSE(service.SupportsInterstitialAds());
    EXPECT_FALSE(service.SupportsRewardedVideoAds());
    EXPECT_FALSE(service.SupportsBannerAds());
    EXPECT_FALSE(service.CanShowBannerAd());
    service.TryShowInterstitialAd("Interstitial");
    service.TryShowBannerAd("");
    service.PreloadInterstitial();
    service.PreloadBannerAd();
    EXPECT_FALSE(service.IsShowingAd());
    EXPECT_EQ(service.GetBannerHeight(), 0);
    EXPECT_TRUE(heights.empty());
}

TEST_F(AdServiceFixture, SupportIsAnyAdapterOfferingTheKind) {
    FakeAdState none;
    none.supportsInterstitial = none.supportsRewardedVideo = none.supportsBanner = false;
    FakeAdState rewardedOnly = none;
    rewardedOnly.supportsRewardedVideo = true;
    // The adapter offering nothing comes first, so the yes for rewarded video has to come from
    // looking further down the list.
    Use({{"none", none}, {"rewarded", rewardedOnly}});
    EXPECT_FALSE(service.SupportsInterstitialAds());
    EXPECT_TRUE(service.SupportsRewardedVideoAds());
    EXPECT_FALSE(service.SupportsBannerAds());
}

// --- the placeholder adapter

TEST(StubAdProvider, ServesNothingAndSaysWhy) {
    // Made before the adapter so that it is already collecting when the first line is logged.
    engine::MemoryLogSink log;
    Vantorel::StubAdProvider stub("game-id");
    EXPECT_FALSE(stub.SupportsInterstitial());
    EXPECT_FALSE(stub.SupportsRewardedVideo());
    EXPECT_FALSE(stub.SupportsBannerAd());
    EXPECT_FALSE(stub.CanShowInterstitial());
    EXPECT_FALSE(stub.CanShowRewardedVideo());
    EXPECT_TRUE(stub.InitComplete());
    // An assertion that ends the test, because the checks below index both entries. The calls
    // above must leave exactly these two lines.
    ASSERT_EQ(log.Entries().size(), 2u);
    // Searching backwards from position 0 can match just at the start, so this is a prefix test
    // and leaves the rest of the line free.
    EXPECT_EQ(log.Entries()[0].line.rfind("Interstitial ads not supported.", 0), 0u);
    EXPECT_EQ(log.Entries()[1].line.rfind("Rewarded video not supported.", 0), 0u);
}

}  // namespace
