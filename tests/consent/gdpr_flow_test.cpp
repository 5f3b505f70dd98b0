/*
 * Drives the first-start consent flow with its terms, info and settings popups, and checks what is
 * shown, what is stored and when the full start-up runs. Tests create the scene, run frames until
 * a popup reaches a state, then press a button or key and read the permission store, the log and
 * the popup controller. State that the start has to find, such as an earlier acceptance or a
 * damaged record, goes into the store before CreateScene, because the choice of popup is already
 * made when that call returns. The parameterised suite at the end makes the same one-press refusal
 * from two different popups.
 */
#include "consent_fixture.h"

#include <ostream>

namespace {

// Neither line contains the other, so counting one of them in the log does not pick up the other
// stage.
constexpr const char* kBaseLine = "[AppFoundation | Base Init] Base Application initialised";
constexpr const char* kFullLine = "[AppFoundation | Init] Application initialised";

using FirstStartTest = ConsentFixture;

TEST_F(FirstStartTest, OnlyTheBaseStageRunsUntilTheTermsAreAcceptedByATap) {
    CreateScene();
    ASSERT_NE(TermsPopup(), nullptr);
    EXPECT_EQ(Controller().GetCurrentPopup(), TermsPopup()) << "queued before the first tick";
    EXPECT_EQ(Controller().VeilColor(), (engine::Color{0, 0, 0, 0.6f}));
    ASSERT_TRUE(RunUntilState(TermsPopup(), State::Active));
    // The popup stays up for another 60 frames, so that a start-up that did not wait for the terms
    // would have time to reach the log.
    env.RunFrames(60);
    EXPECT_EQ(env.log.Count(kBaseLine), 1);
    EXPECT_EQ(env.log.Count(kFullLine), 0) << "no full start-up behind the terms popup";
    EXPECT_EQ(env.TopScreen(), "");
    EXPECT_FALSE(GdprManager::BaseConsentGiven());

    Tap(Beside<TermsOfServicePopup>(TermsPopup())._acceptButton.Get());
    EXPECT_TRUE(GdprManager::BaseConsentGiven());
    // A record reads id, state, version and time, joined by "||". The state is 1 after acceptance
    // and 2 after a refusal. The search text stops before the time, which differs from run to run.
    EXPECT_NE(StoredPermissions().find("\"terms-of-service||1||1.0||"), std::string::npos) << StoredPermissions();
    ASSERT_TRUE(RunUntilState(TermsPopup(), State::InActive));
    env.RunFrames(60);
    EXPECT_EQ(env.log.Count(kFullLine), 1);
    EXPECT_EQ(env.TopScreen(), "MenuScreen");
    EXPECT_EQ(Controller().GetCurrentPopup(), nullptr) << "no further popups";
    EXPECT_EQ(Permissions().GetConsent(Vantorel::PermissionDatastore::kTargetedAds), Consent::Unset)
        << "accepting the terms decides nothing about targeted ads";
}

TEST_F(FirstStartTest, TheTermsLinkOpensTheTermsPageAndThePopupStays) {
    CreateScene();
    ASSERT_TRUE(RunUntilState(TermsPopup(), State::Active));
    Tap(Beside<TermsOfServicePopup>(TermsPopup())._termsButton.Get());
    EXPECT_EQ(openedUrls, std::vector<std::string>{util::BuildSetting("consent.termsOfServiceUrl")});
    EXPECT_EQ(openedUrls.front().rfind("https://", 0), 0u);
    env.RunFrames(30);
    EXPECT_EQ(TermsPopup()->GetState(), State::Active) << "reading the terms decides nothing";
    EXPECT_FALSE(GdprManager::BaseConsentGiven());
}

TEST_F(FirstStartTest, TermsAcceptedEarlierShowNoPopup) {
    // The acceptance is recorded before the scene exists. The popup object is still created, but
    // it is not queued, and the full start-up needs no press.
    GdprManager::AcceptTermsOfService();
    CreateScene();
    env.RunFrames(30);
    EXPECT_EQ(Controller().GetCurrentPopup(), nullptr);
    EXPECT_FALSE(TermsPopup()->IsVisible());
    EXPECT_EQ(env.log.Count(kFullLine), 1);
}

TEST_F(FirstStartTest, CommandLineAcceptanceRecordsWhatTheTermsPopupRecords) {
    GdprManager::AcceptTermsOfService();
    // Copied now, because the stored text is deleted two lines further down.
    const std::string fromCommandLine = StoredPermissions();
    // The player in memory holds the decision as well as the store. Both have to go, or the scene
    // would find the terms accepted and show no popup to press.
    Vantorel::Player::DestroyCurrentPlayer();
    env.store.DeleteKey("__PERMISSION_DS__");
    CreateScene();
    ASSERT_TRUE(RunUntilState(TermsPopup(), State::Active));
    Beside<TermsOfServicePopup>(TermsPopup()).OnAccept();
    // Equal but for the time of the decision.
    auto withoutTime = [](const std::string& text) { return text.substr(0, text.rfind("||")); };
    // Cutting at the last "||" turns a text ending in terms-of-service||1||1.0||time into one
    // ending in 1.0, and drops the closing JSON characters with the time.
    EXPECT_EQ(withoutTime(StoredPermissions()), withoutTime(fromCommandLine));
}

TEST_F(FirstStartTest, TwoQuickAcceptsRecordOneDecision) {
    CreateScene();
    ASSERT_TRUE(RunUntilState(TermsPopup(), State::Active));
    int decisions = 0;
    auto counter = Vantorel::Patterns::Observer::Callback<Vantorel::PermissionDatastore::PermissionData>::Delegate(
        [&](auto*) { ++decisions; });
    Permissions().OnPermissionUpdated().Add(counter);
    // Fetched once, so that both presses go to the same button while the popup is on its way out.
    const engine::Button* accept = Beside<TermsOfServicePopup>(TermsPopup())._acceptButton.Get();
    Tap(accept);
    Tap(accept);
    EXPECT_EQ(decisions, 1) << "the second press falls on a disappearing popup";
    // The delegate refers to the local count, so it must come off before the test body ends.
    Permissions().OnPermissionUpdated().Remove(counter);
}

TEST_F(FirstStartTest, MissingTermsTemplateKeepsTheGateClosedAndSaysSo) {
    // No template has this path, so the terms popup is not created and TermsPopup() stays null for
    // the whole test.
    CreateScene("templates/popups/NoSuchTermsPopup");
    env.RunFrames(30);
    EXPECT_EQ(TermsPopup(), nullptr);
    EXPECT_EQ(env.log.Count("NoSuchTermsPopup"), 1) << "one line names the missing template";
    EXPECT_EQ(env.log.Count("the terms gate stays closed"), 1);
    EXPECT_FALSE(GdprManager::BaseConsentGiven()) << "nothing recorded that the player did not give";
    EXPECT_EQ(env.log.Count(kFullLine), 0);
    EXPECT_NE(InfoPopup(), nullptr) << "the other popups are still there";
}

TEST_F(FirstStartTest, DamagedStoredDecisionAsksAgain) {
    // This record has two fields instead of four. Its state field says 1, yet a record without
    // version and time must not count as an acceptance.
    env.store.SetString("__PERMISSION_DS__", R"({"terms-of-service": "terms-of-service||1"})");
    CreateScene();
    EXPECT_EQ(Controller().GetCurrentPopup(), TermsPopup());
    EXPECT_FALSE(GdprManager::BaseConsentGiven());
}

// The navigation between the three popups of the first start.
TEST_F(FirstStartTest, MoreLeadsToInfoAndSettingsAndBackReturnsToInfo) {
    CreateScene();
    ASSERT_TRUE(RunUntilState(TermsPopup(), State::Active));
    Tap(Beside<TermsOfServicePopup>(TermsPopup())._moreButton.Get());
    // Waits for visibility alone, so that the next check can tell an instant appearance from an
    // animated one: a popup sliding in would be visible but still Appearing.
    ASSERT_TRUE(RunUntil([&] { return InfoPopup()->IsVisible(); }));
    EXPECT_EQ(InfoPopup()->GetState(), State::Active) << "appears instantly";
    EXPECT_EQ(TermsPopup()->GetState(), State::InActive) << "vanished";
    EXPECT_FALSE(GdprManager::BaseConsentGiven());

    Tap(Beside<PermissionInfoPopup>(InfoPopup())._moreButton.Get());
    ASSERT_TRUE(RunUntil([&] { return SettingsPopup()->GetState() == State::Active; }));
    Tap(Beside<PermissionSettingsPopup>(SettingsPopup())._backButton.Get());
    ASSERT_TRUE(RunUntil([&] { return InfoPopup()->GetState() == State::Active; }));
    EXPECT_FALSE(SettingsPopup()->IsVisible());

    Tap(Beside<PermissionInfoPopup>(InfoPopup())._acceptButton.Get());
    EXPECT_TRUE(GdprManager::BaseConsentGiven()) << "the info popup accepts undecided terms";
    ASSERT_TRUE(RunUntilState(InfoPopup(), State::InActive));
    env.RunFrames(2);
    EXPECT_EQ(env.log.Count(kFullLine), 1);
}

TEST_F(FirstStartTest, BackKeyOnTheTermsPopupDoesNotSkipTheTerms) {
    CreateScene();
    ASSERT_TRUE(RunUntilState(TermsPopup(), State::Active));
    input.ScriptKey(engine::Key::Back, true);
    // Had the key counted as a dismissal, the popup would have left the Active state within these
    // frames.
    env.RunFrames(2);
    EXPECT_EQ(TermsPopup()->GetState(), State::Active);
    EXPECT_FALSE(GdprManager::BaseConsentGiven());
}

}  // namespace

namespace {

struct NecessaryCase {
    const char* name;
    bool fromInfoPopup;
    // GoogleTest finds this by argument lookup. Without it, a failure would print the bytes of the
    // struct instead of the case name.
    friend void PrintTo(const NecessaryCase& c, std::ostream* os) { *os << c.name; }
};

class OnlyNecessaryTest : public ConsentFixture, public ::testing::WithParamInterface<NecessaryCase> {};

TEST_P(OnlyNecessaryTest, OnePressAcceptsTheTermsAndDeclinesTargetedData) {
    CreateScene();
    ASSERT_TRUE(RunUntilState(TermsPopup(), State::Active));
    // The terms popup is the default. The info case first goes there through the More button, then
    // replaces both the button to press and the popup that should close.
    const engine::Button* button = Beside<TermsOfServicePopup>(TermsPopup())._onlyNecessaryButton.Get();
    Popup* shown = TermsPopup();
    if (GetParam().fromInfoPopup) {
        Tap(Beside<TermsOfServicePopup>(TermsPopup())._moreButton.Get());
        ASSERT_TRUE(RunUntilState(InfoPopup(), State::Active));
        button = Beside<PermissionInfoPopup>(InfoPopup())._onlyNecessaryButton.Get();
        shown = InfoPopup();
    }
    // Counting starts after the navigation, so the flush expected below belongs to the press.
    // Three decisions are written, but they must share one save.
    const CountingPreferenceStore& saves = CountSaves();
    Tap(button);
    using Vantorel::PermissionDatastore;
    EXPECT_EQ(Permissions().GetConsent(PermissionDatastore::kTermsOfService), Consent::Given);
    EXPECT_EQ(Permissions().GetConsent(PermissionDatastore::kTargetedAds), Consent::Denied);
    EXPECT_EQ(Permissions().GetConsent(PermissionDatastore::kTargetedAnalytics), Consent::Denied);
    EXPECT_EQ(saves.flushes, 1);
    EXPECT_EQ(shown->GetState(), State::Disappearing);
    env.RunFrames(2);
    EXPECT_EQ(env.log.Count("[AppFoundation | Init] Application initialised"), 1);
}

// The last argument makes the case name the suffix of the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Popups, OnlyNecessaryTest,
                         ::testing::Values(NecessaryCase{"Terms", false}, NecessaryCase{"Info", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
