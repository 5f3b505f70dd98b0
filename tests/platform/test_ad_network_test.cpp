// The desktop's test ad network: asynchronous start, loads that fill or fail after a while,
// expiry, notices that never arrive inside a call, banners that refresh, consent that follows
// the calls, and creatives the player closes (a rewarded video pays only when watched).
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "platform/mediation/TestAdNetwork.h"
#include "platform/mediation/TestAdView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using platform::AdPosition;
using platform::ConsentStatus;
using platform::TestAdNetwork;
using platform::TestAdNetworkConfig;
using platform::TestCreative;

// The ad unit nearly every test uses. NoticeLog leaves it out of its lines, so expected texts stay
// short and an id appears only where another unit is involved.
const std::string kUnit = "0123456789abcdef0123456789abcdef";

// Every notice as one line, in arrival order.
class NoticeLog final : public platform::MediationNotices {
public:
    std::vector<std::string> lines;

    void OnBannerLoaded(const std::string& u, float h) override { Add("BannerLoaded", u, std::to_string(int(h))); }
    void OnBannerFailed(const std::string& u, const std::string& e) override { Add("BannerFailed", u, e); }
    void OnInterstitialLoaded(const std::string& u) override { Add("InterstitialLoaded", u); }
    void OnInterstitialFailed(const std::string& u, const std::string& e) override { Add("InterstitialFailed", u, e); }
    void OnInterstitialExpired(const std::string& u) override { Add("InterstitialExpired", u); }
    void OnInterstitialShown(const std::string& u) override { Add("InterstitialShown", u); }
    void OnInterstitialDismissed(const std::string& u) override { Add("InterstitialDismissed", u); }
    void OnInterstitialClicked(const std::string& u) override { Add("InterstitialClicked", u); }
    void OnRewardedVideoLoadFailed(const std::string& u, const std::string& e) override { Add("RewardedFailed", u, e); }
    void OnRewardedVideoLoaded(const std::string& u) override { Add("RewardedLoaded", u); }
    void OnRewardedVideoExpired(const std::string& u) override { Add("RewardedExpired", u); }
    void OnRewardedVideoFailedToPlay(const std::string& u, const std::string& e) override { Add("RewardedFailedToPlay", u, e); }
    void OnRewardedVideoClosed(const std::string& u) override { Add("RewardedClosed", u); }
    // The amount is cut to a whole number, so a reward of 10.0 "coins" becomes "Reward coins 10".
    void OnRewardedVideoReceivedReward(const std::string& u, const std::string& label, float amount) override {
        Add("Reward", u, label + " " + std::to_string(int(amount)));
    }
    void OnRewardedVideoClicked(const std::string& u) override { Add("RewardedClicked", u); }
    void OnConsentDialogShown() override { lines.push_back("ConsentDialogShown"); }
    // The collect flag is a trailing word that is present only when true, as in "Consent Unknown
    // -> Consented collect" against "Consent Consented -> Denied".
    void OnConsentStatusChanged(ConsentStatus from, ConsentStatus to, bool collect) override {
        lines.push_back("Consent " + std::string(platform::ConsentStatusName(from)) + " -> " +
                        std::string(platform::ConsentStatusName(to)) + (collect ? " collect" : ""));
    }

    // Hands over the lines and leaves the log empty, so the next Take holds just what arrived in
    // between. Comparing the whole list also catches extra notices and a wrong order.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

private:
    // For kUnit the line is the event and its extra text, such as "InterstitialFailed SDK not
    // initialised". Another unit adds its id in angle brackets after the event, and an empty extra
    // adds nothing, not even a space.
    void Add(const std::string& what, const std::string& unit, const std::string& extra = "") {
        lines.push_back(what + (unit == kUnit ? "" : " <" + unit + ">") + (extra.empty() ? "" : " " + extra));
    }
};

using Lines = std::vector<std::string>;

class TestAdNetworkTest : public ::testing::Test {
protected:
    // An initialised network with kUnit prepared for every kind.
    TestAdNetwork& Start(TestAdNetworkConfig config = {}) {
        network = std::make_unique<TestAdNetwork>(std::move(config));
        network->SetNoticeListener(&notices);
        network->SetInitialisedListener([this](const std::string& unit) { initialisedWith = unit; });
        network->InitializeSdk({.adUnitId = kUnit});
        Pump(network->Config().initSeconds + 0.01f);
        EXPECT_EQ(initialisedWith, kUnit);
        const std::array units{kUnit};
        network->LoadBannerPluginsForAdUnits(units);
        network->LoadInterstitialPluginsForAdUnits(units);
        network->LoadRewardedVideoPluginsForAdUnits(units);
        return *network;
    }
    // Pumps in steps of at most 0.1 s, as frames would; at least two, so a call's notice arrives.
    void Pump(float seconds) {
        // Pump(0.35f) makes four steps of 0.0875 s. Pump(0.1f) would need one step but makes two
        // of 0.05 s, since a notice raised by a call is delivered on the second pump after it.
        const int steps = std::max(2, static_cast<int>(std::ceil(seconds / 0.1f)));
        for (int i = 0; i < steps; ++i) network->Pump(seconds / static_cast<float>(steps));
    }
    // Needs an empty log, because the whole log is compared with the single loaded notice, and
    // leaves it empty again. A failed assertion here ends the helper but not the test that called
    // it.
    void LoadInterstitial() {
        network->RequestInterstitialAd(kUnit, "", "");
        Pump(network->Config().loadSeconds + 0.1f);
        ASSERT_EQ(notices.Take(), Lines{"InterstitialLoaded"});
    }
    void LoadRewarded() {
        network->RequestRewardedVideo(kUnit, {});
        Pump(network->Config().loadSeconds + 0.1f);
        ASSERT_EQ(notices.Take(), Lines{"RewardedLoaded"});
    }

    std::unique_ptr<TestAdNetwork> network;
    NoticeLog notices;
    std::string initialisedWith;
};

TEST_F(TestAdNetworkTest, InitialisationFinishesLaterAndIsToldOnce) {
    network = std::make_unique<TestAdNetwork>();
    int told = 0;
    network->SetInitialisedListener([&](const std::string&) { ++told; });
    network->InitializeSdk({.adUnitId = kUnit});
    // A repeated start while the first is still under way must not lead to a second announcement.
    network->InitializeSdk({.adUnitId = kUnit});
    network->Pump(0.1f);
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(network->IsInitialised());
    // Together with the 0.1 s above this makes 0.4 s, enough for the default start time.
    Pump(0.3f);
    EXPECT_EQ(told, 1);
    // Replacing the listener after the start must not replay the announcement, and a second start
    // still in progress would raise the count during the next second.
    network->SetInitialisedListener([&](const std::string&) { ++told; });
    Pump(1);
    EXPECT_EQ(told, 1) << "only the first initialisation finishes";
}

TEST_F(TestAdNetworkTest, ALoadCompletesAfterItsLoadTimeAndNeverInsideTheCall) {
    Start();
    network->RequestInterstitialAd(kUnit, "", "");
    EXPECT_TRUE(notices.lines.empty());
    Pump(0.35f);
    EXPECT_TRUE(notices.lines.empty()) << "default load time 0.4 s";
    Pump(0.1f);
    EXPECT_EQ(notices.Take(), Lines{"InterstitialLoaded"});

    // A call's notice waits for the pump after next: with one pump a frame, a later frame.
    network->ShowInterstitialAd(kUnit);
    // The screen changes inside the call and only the notice is deferred, so code reading Screen()
    // sees the ad before the listener hears of it.
    EXPECT_EQ(network->Screen().creative, TestCreative::Interstitial);
    network->Pump(0.01f);
    EXPECT_TRUE(notices.lines.empty());
    network->Pump(0.01f);
    EXPECT_EQ(notices.Take(), Lines{"InterstitialShown"});
}

// Rates 0 and 1 must be exact, hence no margin. For 200 independent even draws the standard
// deviation is about 7, so 100 give or take 25 leaves roughly three and a half deviations on
// either side.
TEST_F(TestAdNetworkTest, RequestsFillAtTheConfiguredRateWithTheConfiguredError) {
    struct Case {
        float fillRate;
        int fills;  // of 200 requests
        int margin;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 200, 0}, Case{0.5f, 100, 25}}) {
        notices.lines.clear();
        Start({.fillRate = c.fillRate, .failError = "Test: no fill"});
        int fills = 0;
        for (int i = 0; i < 200; ++i) {
            network->RequestInterstitialAd(kUnit, "", "");
            // Longer than the default load time of 0.4 s, so each request has its one answer,
            // filled or failed, before the next is made.
            Pump(0.5f);
            const Lines got = notices.Take();
            ASSERT_EQ(got.size(), 1u);
            if (got[0] == "InterstitialLoaded") {
                ++fills;
                // A loaded ad left in place would answer the following requests by itself, and the
                // fill rate would then be drawn only once.
                network->ShowInterstitialAd(kUnit);  // uses it up
                // CloseCreative is refused until the close button shows, so the wait has to pass
                // closeButtonSeconds first.
                Pump(network->Config().closeButtonSeconds + 0.1f);
                network->CloseCreative();
                Pump(0.1f);
                // Drops the shown and dismissed notices, so that the next round's size check
                // counts only the answer to its own request.
                notices.lines.clear();
            } else {
                EXPECT_EQ(got[0], "InterstitialFailed Test: no fill");
            }
        }
        EXPECT_NEAR(fills, c.fills, c.margin) << "fill rate " << c.fillRate;
    }
}

TEST_F(TestAdNetworkTest, RequestsTheNetworkCannotServeFailWithAReason) {
    network = std::make_unique<TestAdNetwork>();
    network->SetNoticeListener(&notices);
    // Made before InitializeSdk, yet the failure still comes through the pump like any other
    // notice, not out of the call.
    network->RequestInterstitialAd(kUnit, "", "");
    Pump(0.1f);
    EXPECT_EQ(notices.Take(), Lines{"InterstitialFailed SDK not initialised"});

    Start();
    const std::string other = "ffffffffffffffffffffffffffffffff";
    network->RequestRewardedVideo(other, {});
    // Start prepares kUnit alone, so this second id is refused for both kinds. The failures arrive
    // in the order of the calls.
    network->CreateBanner(other, AdPosition::TopCenter);
    Pump(0.1f);
    EXPECT_EQ(notices.Take(), (Lines{"RewardedFailed <" + other + "> Ad unit not prepared",
                                     "BannerFailed <" + other + "> Ad unit not prepared"}));

    // The unit is prepared this time but nothing was requested for it, so the failure is one of
    // playing and not of loading.
    network->ShowRewardedVideo(kUnit, "");
    Pump(0.1f);
    EXPECT_EQ(notices.Take(), Lines{"RewardedFailedToPlay No ad loaded"});
}

TEST_F(TestAdNetworkTest, ALoadedAdExpiresAfterItsLifetime) {
    Start({.expirySeconds = 3});
    LoadInterstitial();
    LoadRewarded();
    // The interstitial aged 0.5 s more while the rewarded video loaded, so it is now about 2.1 s
    // old and the video about 1.6 s, both under the limit of 3. Two more seconds take both past
    // it, the interstitial first.
    Pump(1.5f);
    EXPECT_TRUE(notices.lines.empty());
    Pump(2);
    EXPECT_EQ(notices.Take(), (Lines{"InterstitialExpired", "RewardedExpired"}));
    EXPECT_EQ(TestAdNetworkConfig{}.expirySeconds, 3600) << "an hour unless configured";
}

TEST_F(TestAdNetworkTest, AUnitWhoseAdIsLoadedOrOnTheScreenLoadsNoSecond) {
    Start();
    LoadInterstitial();
    network->RequestInterstitialAd(kUnit, "", "");
    // 0.1 s is shorter than a load, so the repeated notice must come from the ad already held and
    // not from a new one.
    Pump(0.1f);
    EXPECT_EQ(notices.Take(), Lines{"InterstitialLoaded"}) << "the loaded one, again";
    network->ShowInterstitialAd(kUnit);
    // Showing has used up the loaded ad, but the unit is still busy until it is closed, so the
    // request fails instead of starting a load.
    network->RequestInterstitialAd(kUnit, "", "");
    Pump(1);
    EXPECT_EQ(notices.Take(), (Lines{"InterstitialShown", "InterstitialFailed An ad is on the screen"}));
}

TEST_F(TestAdNetworkTest, AnInterstitialClosesOnlyOnceItsCloseButtonShows) {
    Start();
    LoadInterstitial();
    network->ShowInterstitialAd(kUnit);
    Pump(2.9f);
    EXPECT_FALSE(network->Screen().closeShown);
    // The refused close changes nothing: the ad stays up and no notice of it appears in the list
    // at the end.
    EXPECT_FALSE(network->CloseCreative());
    network->ClickCreative();
    Pump(0.2f);
    EXPECT_TRUE(network->Screen().closeShown);
    EXPECT_TRUE(network->CloseCreative());
    // The screen is clear as soon as CloseCreative returns, while the dismissed notice needs the
    // pump that follows.
    EXPECT_EQ(network->Screen().creative, TestCreative::None);
    Pump(0.1f);
    EXPECT_EQ(notices.Take(), (Lines{"InterstitialShown", "InterstitialClicked", "InterstitialDismissed"}));
}

TEST_F(TestAdNetworkTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    Start();
    LoadRewarded();
    network->ShowRewardedVideo(kUnit, "");
    // Five seconds is past the point where the video may be skipped but short of its end near ten,
    // so the close succeeds and the log shows no reward.
    Pump(5);
    EXPECT_TRUE(network->CloseCreative()) << "it may be closed early, after its skip delay";
    Pump(0.1f);
    EXPECT_EQ(notices.Take(), Lines{"RewardedClosed"});

    // The first video was used up by showing it, so watching again takes a fresh load.
    LoadRewarded();
    network->ShowRewardedVideo(kUnit, "");
    Pump(9.9f);
    EXPECT_FALSE(network->Screen().rewardGranted);
    Pump(0.2f);
    EXPECT_TRUE(network->Screen().rewardGranted);
    // The reward is noticed when the video ends, while it is still open. The later close brings
    // RewardedClosed alone, so one viewing pays once.
    EXPECT_EQ(notices.Take(), Lines{"Reward coins 10"});
    EXPECT_EQ(network->Screen().creative, TestCreative::RewardedVideo) << "it stays until closed";
    EXPECT_TRUE(network->CloseCreative());
    Pump(0.1f);
    EXPECT_EQ(notices.Take(), Lines{"RewardedClosed"});
}

TEST_F(TestAdNetworkTest, ABannerLoadsThenRefreshesWhileItIsShown) {
    Start({.bannerRefreshSeconds = 5});
    network->CreateBanner(kUnit, AdPosition::TopCenter);
    EXPECT_FALSE(network->Screen().bannerShown) << "nothing to show before it has loaded";
    Pump(0.5f);
    EXPECT_EQ(notices.Take(), Lines{"BannerLoaded 50"});
    EXPECT_TRUE(network->Screen().bannerShown);
    EXPECT_EQ(network->Screen().bannerPosition, AdPosition::TopCenter);
    // The banner loaded about 0.1 s before this pump began, so some 5.3 s have passed since then:
    // one refresh period of 5, not two.
    Pump(5.2f);
    EXPECT_EQ(notices.Take(), Lines{"BannerLoaded 50"});

    network->ShowBanner(kUnit, false);
    // Twelve seconds would hold two refreshes if the banner were visible.
    Pump(12);
    EXPECT_TRUE(notices.lines.empty()) << "a hidden banner does not refresh";
    // Config() gives access to the running network's own settings, so the change takes effect
    // without a restart. The refresh is long overdue and arrives within the next 0.1 s.
    network->Config().refreshHiddenBanners = true;
    Pump(0.1f);
    EXPECT_EQ(notices.Take(), Lines{"BannerLoaded 50"});
    network->DestroyBanner(kUnit);
    // Hidden banners may refresh by now, so the silence here is due to the banner being destroyed
    // and not to its being hidden.
    Pump(12);
    EXPECT_TRUE(notices.lines.empty());
    EXPECT_FALSE(network->Screen().bannerShown);
}

TEST_F(TestAdNetworkTest, ConsentFollowsTheCallsAndEachChangeIsNoticed) {
    Start();
    EXPECT_EQ(network->CurrentConsentStatus(), ConsentStatus::Unknown);
    network->GrantConsent();
    EXPECT_EQ(network->CurrentConsentStatus(), ConsentStatus::Consented) << "at once";
    // Granting again changes nothing and leaves no line, which is why three calls give two
    // notices.
    network->GrantConsent();
    network->RevokeConsent();
    EXPECT_EQ(network->CurrentConsentStatus(), ConsentStatus::Denied);
    Pump(0.1f);
    EXPECT_EQ(notices.Take(), (Lines{"Consent Unknown -> Consented collect", "Consent Consented -> Denied"}));
}

// The view, on an engine: the player's tap on the close button reaches the network.
TEST(TestAdViewTest, TheCloseButtonAppearsAfterTheCountdownAndATapClosesTheAd) {
    // Nobody pumps the network by hand here; the engine's frames move it, the view and the pointer
    // handling together. Input and an EventSystem have to be in place for a scripted tap to reach
    // the button.
    engine::Engine engine;
    engine::Input input;
    input.AttachTo(engine);
    input.SetScreenSize(540, 960);
    engine.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    const auto network = platform::CreateTestAdNetwork();
    platform::TestAdView* view = platform::TestAdView::Instance();
    ASSERT_NE(view, nullptr);
    NoticeLog notices;
    network->SetNoticeListener(&notices);
    network->InitializeSdk({.adUnitId = kUnit});
    const std::array units{kUnit};
    const auto run = [&](float seconds) {
        // Whole frames at 60 a second: run(0.5f) is 30 frames and run(0.05f) is 3, long enough for
        // a press to be seen before its release.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.RunFrame(1.0f / 60);
    };
    // The network must have finished starting before units are prepared, the same order that the
    // fixture's Start keeps.
    run(0.5f);
    network->LoadInterstitialPluginsForAdUnits(units);
    network->RequestInterstitialAd(kUnit, "", "");
    run(0.5f);
    network->ShowInterstitialAd(kUnit);
    run(0.1f);
    EXPECT_TRUE(view->Creative()->ActiveInHierarchy());
    EXPECT_EQ(view->VisibleCloseButton(), nullptr);

    // A tap on the body is a click, not a close.
    input.ScriptPointerDown({270, 300});
    run(0.05f);
    input.ScriptPointerUp();
    run(3);
    engine::Object* close = view->VisibleCloseButton();
    ASSERT_NE(close, nullptr);
    const auto corners = close->GetComponent<engine::RectTransform>()->WorldCorners();
    // The screen is 540 by 960, so this corner must lie right of 432 and above 816, measured from
    // the bottom left.
    EXPECT_GT(corners[0].x, 540 * 0.8f) << "top right";
    EXPECT_GT(corners[0].y, 960 * 0.85f);
    // Corners 0 and 2 are opposite, so their average is the middle of the button, wherever the
    // layout puts it.
    input.ScriptPointerDown({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    run(0.05f);
    input.ScriptPointerUp();
    run(0.1f);
    // One click and one dismissal: the tap on the body did not close the ad, and the tap on the
    // button was not counted as a click as well.
    EXPECT_EQ(notices.Take(), (Lines{"InterstitialLoaded", "InterstitialShown", "InterstitialClicked", "InterstitialDismissed"}));
    EXPECT_FALSE(view->Creative()->ActiveInHierarchy());
}

}  // namespace
