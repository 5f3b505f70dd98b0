/*
 * Covers changing consent after the terms are accepted: a request opens the info popup, which
 * leads to the switches, and the player leaves by accept, decline all, back button or key.
 * Flipping a switch stores nothing by itself. On leaving, a switch that differs from its position
 * at opening is written, with one save for the whole visit, and an untouched one keeps its stored
 * state. Decisions a test needs beforehand must be stored before OpenSwitches, because the
 * switches take their positions from them. One test follows a refusal through the ad service to
 * the network's consent status.
 */
#include "consent_fixture.h"

#include "ads/mediation/MopubAdProvider.h"
#include "ads/service/AdService.h"
#include "platform/mediation/TestAdNetwork.h"

namespace {

using Vantorel::PermissionDatastore;

class SettingsFlowTest : public ConsentFixture {
protected:
    void SetUp() override {
        // Accepting before the scene is created keeps the terms popup out of the queue. With that
        // popup showing, the settings request would be dropped.
        GdprManager::AcceptTermsOfService();
        CreateScene();
    }
    // Opens the settings from the menu and goes on to the switches.
    PermissionSettingsPopup& OpenSwitches() {
        Events().OnShowGdprSettings.Call(nullptr);
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // function that returns a reference.
        EXPECT_TRUE(RunUntilState(InfoPopup(), State::Active));
        Tap(Beside<PermissionInfoPopup>(InfoPopup())._moreButton.Get());
        EXPECT_TRUE(RunUntilState(SettingsPopup(), State::Active));
        return Beside<PermissionSettingsPopup>(SettingsPopup());
    }
    // Presses a switch and waits until its change has finished before comparing positions. A
    // failed ASSERT here leaves this helper, not the calling test.
    void Flip(ToggleController& toggle) {
        const bool was = toggle.IsOn();
        Tap(toggle.GetComponent<engine::Button>());
        ASSERT_TRUE(RunUntil([&] { return !toggle.IsSwitching(); }));
        ASSERT_NE(toggle.IsOn(), was);
    }
};

TEST_F(SettingsFlowTest, InfoPopupSlidesInFromTheTop) {
    Events().OnShowGdprSettings.Call(nullptr);
    // No frame has run since the request, so the popup must start to appear within the call
    // itself.
    EXPECT_EQ(InfoPopup()->GetState(), State::Appearing);
    EXPECT_EQ(InfoPopup()->GetComponent<engine::Animator>()->CurrentStateName(0), "SlideInFromTop");
    EXPECT_EQ(Controller().VeilColor(), (engine::Color{0, 0, 0, 0.6f}));
}

TEST_F(SettingsFlowTest, AdsOffAndBackDeniesAdsLeavesAnalyticsUnsetAndSavesOnce) {
    PermissionSettingsPopup& settings = OpenSwitches();
    EXPECT_TRUE(settings._advertToggle->IsOn()) << "undecided shows as on";
    EXPECT_TRUE(settings._analyticsToggle->IsOn());
    Flip(*settings._advertToggle);
    // Placed after the flip, so that the single flush below is the one made by the back button.
    const CountingPreferenceStore& saves = CountSaves();

    Tap(settings._backButton.Get());
    EXPECT_EQ(Permissions().GetConsent(PermissionDatastore::kTargetedAds), Consent::Denied);
    // The analytics switch showed as on, but showing an undecided permission as on must not turn
    // it into a given consent.
    EXPECT_EQ(Permissions().GetConsent(PermissionDatastore::kTargetedAnalytics), Consent::Unset);
    EXPECT_EQ(saves.flushes, 1);
    EXPECT_NE(StoredPermissions().find("\"targeted-ads||2||1.0||"), std::string::npos) << StoredPermissions();
    ASSERT_TRUE(RunUntil([&] { return InfoPopup()->IsVisible(); }));
    EXPECT_EQ(InfoPopup()->GetState(), State::Active) << "the info popup comes back instantly";
}

TEST_F(SettingsFlowTest, AdsSwitchedOffReachTheAdSdksConsentAtOnce) {
    auto sdk = platform::CreateTestAdNetwork();
    // Ownership of the network moves into the provider below. Moving the pointer leaves the object
    // where it is, so this reference still reaches it.
    platform::TestAdNetwork& network = *sdk;
    std::vector<std::unique_ptr<Vantorel::AdProvider>> providers;
    providers.push_back(std::make_unique<Vantorel::MopubAdProvider>(
        std::move(sdk), platform::MediationSdkConfiguration{.adUnitId = "10000000000000000000000000000001"},
        "10000000000000000000000000000002", "10000000000000000000000000000001", "10000000000000000000000000000003"));
    auto ads = std::make_unique<Vantorel::AdService>();
    ads->SetProviders(std::move(providers));
    Vantorel::ServiceManager::GetInstance(true)->AddService(std::move(ads));
    // Targeted ads are still undecided here and the network reports Consented. Waiting for that
    // makes the later Denied a real change.
    ASSERT_TRUE(RunUntil([&] { return network.CurrentConsentStatus() == platform::ConsentStatus::Consented; }));

    PermissionSettingsPopup& settings = OpenSwitches();
    Flip(*settings._advertToggle);
    // Drops the lines logged during the ad start-up, so that the counts below concern this
    // decision alone.
    env.log.Clear();
    Tap(settings._acceptButton.Get());
    EXPECT_EQ(network.CurrentConsentStatus(), platform::ConsentStatus::Denied) << "in the same frame";
    EXPECT_EQ(env.log.Count("Current consent status: Denied"), 1);
    EXPECT_EQ(network.Counters().consentRevokes, 1);
    EXPECT_FALSE(env.log.Contains("Mopub: consent status changed")) << "the SDK's notice comes a frame later";
    // The status changes during the press, while the network's own notice of it needs a further
    // frame to arrive.
    env.RunFrames(2);
    EXPECT_EQ(env.log.Count("Mopub: consent status changed: Consented -> Denied"), 1);
}

TEST_F(SettingsFlowTest, SwitchingOffAndOnAgainStoresNothing) {
    PermissionSettingsPopup& settings = OpenSwitches();
    Flip(*settings._advertToggle);
    // The second flip returns the switch to its opening position. The comparison on accept then
    // finds no difference, so the permission stays Unset instead of becoming Given.
    Flip(*settings._advertToggle);
    const CountingPreferenceStore& saves = CountSaves();
    Tap(settings._acceptButton.Get());
    EXPECT_EQ(Permissions().GetConsent(PermissionDatastore::kTargetedAds), Consent::Unset);
    EXPECT_EQ(StoredPermissions().find("targeted-ads"), std::string::npos);
    EXPECT_EQ(saves.flushes, 0) << "nothing changed, nothing saved";
    EXPECT_EQ(SettingsPopup()->GetState(), State::Disappearing);
}

TEST_F(SettingsFlowTest, DeclineAllRefusesBothInOnePress) {
    PermissionSettingsPopup& settings = OpenSwitches();
    const CountingPreferenceStore& saves = CountSaves();
    Tap(settings._declineAllButton.Get());
    EXPECT_EQ(Permissions().GetConsent(PermissionDatastore::kTargetedAds), Consent::Denied);
    EXPECT_EQ(Permissions().GetConsent(PermissionDatastore::kTargetedAnalytics), Consent::Denied);
    EXPECT_EQ(saves.flushes, 1);
    EXPECT_EQ(SettingsPopup()->GetState(), State::Disappearing);
}

TEST_F(SettingsFlowTest, DeniedConsentShowsOffAndSwitchingOnGivesIt) {
    // Stored before the switches open, so that this one starts as off.
    Permissions().SetConsent(PermissionDatastore::kTargetedAnalytics, Consent::Denied);
    PermissionSettingsPopup& settings = OpenSwitches();
    EXPECT_FALSE(settings._analyticsToggle->IsOn());
    // From a stored refusal, switching on is a difference and is saved as Given. From an undecided
    // state the switch is already on, and leaving it there saves nothing.
    Flip(*settings._analyticsToggle);
    Tap(settings._acceptButton.Get());
    EXPECT_EQ(Permissions().GetConsent(PermissionDatastore::kTargetedAnalytics), Consent::Given);
}

TEST_F(SettingsFlowTest, TermsButtonOpensTheTermsPageAndTheSettingsStay) {
    PermissionSettingsPopup& settings = OpenSwitches();
    Tap(settings._tosButton.Get());
    EXPECT_EQ(openedUrls, std::vector<std::string>{util::BuildSetting("consent.termsOfServiceUrl")});
    EXPECT_EQ(openedUrls.front().rfind("https://", 0), 0u);
    EXPECT_EQ(SettingsPopup()->GetState(), State::Active);
}

TEST_F(SettingsFlowTest, BackKeyOnTheSwitchesActsAsTheirBackButton) {
    OpenSwitches();
    input.ScriptKey(engine::Key::Escape, true);
    env.RunFrames(1);
    input.ScriptKey(engine::Key::Escape, false);
    // The return of the info popup tells a step back from a plain close, after which nothing would
    // be showing.
    ASSERT_TRUE(RunUntil([&] { return InfoPopup()->GetState() == State::Active; }));
    EXPECT_FALSE(SettingsPopup()->IsVisible());
}

TEST_F(SettingsFlowTest, RequestIsIgnoredWhileAnotherPopupShows) {
    engine::Object& other = env.engine->CreateObject("RatePrompt");
    // The object is inactive before it gets its popup, so that showing it is left to the queue.
    other.SetActive(false);
    auto& popup = other.AddComponent<Popup>();
    Vantorel::PopupController::QueuePopup(popup);
    ASSERT_EQ(Controller().GetCurrentPopup(), &popup);
    Events().OnShowGdprSettings.Call(nullptr);
    // These frames would give a delayed request time to show up. The empty queue then proves that
    // it was discarded and is not waiting behind the other popup.
    env.RunFrames(30);
    EXPECT_FALSE(InfoPopup()->IsVisible());
    EXPECT_EQ(Controller().QueuedCount(), 0u) << "dropped, not queued";
}

}  // namespace
