/*
 * Follows the prompt from its due check to its removal, using whole scene launches. ShowRateUs, or
 * the request event, creates the popup at once and updates the stored counters; the popup then has
 * to become Active before its buttons are used, and the helper destroys it on a later frame once
 * it is dismissed. Stored counts survive a relaunch, but the level reached is reported to each new
 * helper before its due check.
 */
#include "rate_fixture.h"

#include <ostream>

namespace {

using RatePromptTest = RateFixture;

TEST_F(RatePromptTest, ThresholdsTightenPerPromptAndCapTheirNumber) {
    GdprManager::AcceptTermsOfService();
    // A pointer rather than a reference, since each later Launch destroys this helper and the
    // variable has to move to the new one.
    RateGameHelper* rate = &Launch({5, 15}, {0, 3});
    rate->TrackLevelComplete(4);
    EXPECT_FALSE(rate->CanShowRateUs());
    rate->TrackLevelComplete(5);
    ASSERT_TRUE(rate->CanShowRateUs()) << "the first prompt needs level 5 and no cool-down";
    rate->ShowRateUs();
    ASSERT_NE(rate->ShownPopup(), nullptr);
    EXPECT_EQ(Controller().GetCurrentPopup(), rate->ShownPopup());
    EXPECT_EQ(Bag()["numRates"], 1);
    // Showing resets the launch count, which then reads 1, 2 and 3 on the next three launches; the
    // cool-down of 3 is first met on the fourth launch overall.
    EXPECT_EQ(Bag()["sessionsSinceRate"], 0);
    EXPECT_NE(env.store.GetString("jds").find("\"numRates\":1"), std::string::npos) << "saved at once";
    EXPECT_FALSE(rate->CanShowRateUs()) << "the second prompt needs level 15";

    // Launches 2 and 3: one and two launches since the prompt.
    for (int launch = 1; launch <= 2; ++launch) {
        rate = &Launch({5, 15}, {0, 3});
        EXPECT_EQ(Bag()["sessionsSinceRate"], launch);
        rate->TrackLevelComplete(15);
        EXPECT_FALSE(rate->CanShowRateUs()) << "launch " << launch + 1 << ": the cool-down is three launches";
    }
    rate = &Launch({5, 15}, {0, 3});
    rate->TrackLevelComplete(15);
    ASSERT_TRUE(rate->CanShowRateUs());
    rate->ShowRateUs();
    EXPECT_EQ(Bag()["numRates"], 2);

    // Five relaunches and level 1000 satisfy both thresholds; only the two prompts shown against a
    // two-entry list can cause the refusal.
    for (int launch = 0; launch < 5; ++launch) rate = &Launch({5, 15}, {0, 3});
    rate->TrackLevelComplete(1000);
    EXPECT_FALSE(rate->CanShowRateUs()) << "never more prompts than levels listed";
}

TEST_F(RatePromptTest, LaunchRightAfterAPromptCountsOne) {
    GdprManager::AcceptTermsOfService();
    RateGameHelper& rate = Launch({1}, {0});
    rate.TrackLevelComplete(1);
    rate.ShowRateUs();
    // The prompt left 0 in the bag and this launch raises it; a bag without the key would give 0.
    Launch({1}, {0});
    EXPECT_EQ(Bag()["sessionsSinceRate"], 1);
}

struct WinCase {
    const char* name;
    bool replay;
    bool expected;
    friend void PrintTo(const WinCase& c, std::ostream* os) { *os << c.name; }
};

class RateWinTest : public RateFixture, public ::testing::WithParamInterface<WinCase> {};

TEST_P(RateWinTest, OnlyAWonLevelThatWasNotAReplayQualifies) {
    GdprManager::AcceptTermsOfService();
    Launch({1}, {0});
    Events().OnStartGame.Call(nullptr);
    Events().OnGameWon.Call(nullptr);  // a first win, so there is a level to replay
    // The first win may already have set the flag; clearing it makes the final check depend on the
    // second win alone.
    RateGameDefines::kCanShowRateGamePopup = false;
    if (GetParam().replay) Events().OnReplay.Call(nullptr);
    Events().OnGameWon.Call(nullptr);
    EXPECT_EQ(RateGameDefines::kCanShowRateGamePopup, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Wins, RateWinTest,
                         ::testing::Values(WinCase{"NextLevel", false, true}, WinCase{"Replay", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CancelCase {
    const char* name;
    int cancelAtFrame;   // frames after the request
    int lastQuietFrame;  // no report up to here
    int reportedByFrame;
    friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
};

class RateCancelTest : public RateFixture, public ::testing::WithParamInterface<CancelCase> {};

// The report waits for a periodic check that finds the popup gone. Cancelled at frame 60, it has
// scaled out by about frame 78 and the check at 120 reports it; cancelled at 110, it is still
// shrinking until about 128, so 120 passes it over and 150 reports. The two-frame margins on each
// side leave room for rounding of frame times.
TEST_P(RateCancelTest, CancelReportsFalseAndThePromptIsOverAtTheNextCheck) {
    GdprManager::AcceptTermsOfService();
    RateGameHelper& rate = Launch({1}, {0});
    rate.TrackLevelComplete(1);
    int reports = 0;
    std::vector<bool> answers;
    Events().OnRateGamePopupShown.Add(Vantorel::Patterns::Observer::Callback<>::Delegate([&](auto*) { ++reports; }));
    // Raising the event takes the route through the scene's subscribers rather than calling the
    // helper directly, and the popup must exist as soon as the call returns.
    Events().OnShowRateGamePopup.Call(nullptr);
    RateGamePopup* popup = rate.ShownPopup();
    ASSERT_NE(popup, nullptr);
    popup->OnButtonPressed().Add(RateGamePopup::ButtonCallback::Delegate(
        [&](BoolCallbackData* data) { answers.push_back(data->Value()); }));

    int frame = 0;
    for (; frame < GetParam().cancelAtFrame; ++frame) env.RunFrames(1);
    ASSERT_EQ(popup->GetState(), State::Active);
    popup->OnCancelButtonPressed();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(popup->GetState(), State::Disappearing);
    for (; frame < GetParam().lastQuietFrame; ++frame) env.RunFrames(1);
    EXPECT_EQ(reports, 0) << "no check has found the screen clear yet";
    for (; frame < GetParam().reportedByFrame; ++frame) env.RunFrames(1);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(rate.ShownPopup(), nullptr) << "the dismissed prompt is destroyed";
    EXPECT_EQ(Calls("openReviewPage"), 0u) << "cancel opens nothing";
    EXPECT_TRUE(openedUrls.empty());
}

// 60 frames a second: checks at 2 s (frame 120), then every 0.5 s (frame 150, ...). The
// prompt takes 0.3 s to scale out.
INSTANTIATE_TEST_SUITE_P(Timings, RateCancelTest,
                         ::testing::Values(CancelCase{"CancelledEarly", 60, 118, 122},
                                           CancelCase{"StillOnScreenAtTwoSeconds", 110, 148, 152}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RatePromptTest, ConfirmOpensTheReviewPageThroughTheStoreBridgeAndDismisses) {
    GdprManager::AcceptTermsOfService();
    RateGameHelper& rate = Launch({1}, {0});
    rate.TrackLevelComplete(1);
    rate.ShowRateUs();
    RateGamePopup* popup = rate.ShownPopup();
    ASSERT_TRUE(RunUntil([&] { return popup->GetState() == State::Active; }));
    ASSERT_NE(popup->CloseButton(), nullptr);
    popup->CloseButton()->Click();  // the confirm button: the scene's binding and the close listener

    const std::string review = util::BuildSetting("rate.androidReviewUrl");
    ASSERT_EQ(Calls("openReviewPage"), 1u);
    // Copied from the last entry; the size check above has to stop the test first, because back()
    // on an empty list is undefined.
    const auto call = platform::RecordedBridgeCalls().back();
    EXPECT_EQ(call.className, "PlatformService");
    EXPECT_EQ(call.args, std::vector<platform::BridgeArg>{review});
    EXPECT_EQ(openedUrls, std::vector<std::string>{review}) << "the desktop opens it in the browser";
    EXPECT_EQ(popup->GetState(), State::Disappearing);
    ASSERT_TRUE(RunUntil([&] { return rate.ShownPopup() == nullptr; }));
}

TEST_F(RatePromptTest, BackKeyAnswersNotNowRatherThanRate) {
    GdprManager::AcceptTermsOfService();
    RateGameHelper& rate = Launch({1}, {0});
    rate.TrackLevelComplete(1);
    rate.ShowRateUs();
    RateGamePopup* popup = rate.ShownPopup();
    ASSERT_TRUE(RunUntil([&] { return popup->GetState() == State::Active; }));
    // Confirm sits on the close button here, so the back key needs a button of its own; sharing it
    // would open the review page.
    EXPECT_NE(popup->UIBackButton(), popup->CloseButton());
    popup->UIBackButton()->Click();
    EXPECT_EQ(popup->GetState(), State::Disappearing);
    EXPECT_EQ(Calls("openReviewPage"), 0u);
}

TEST_F(RatePromptTest, PromptQueuedBehindAnotherPopupIsDestroyedNextFrameStillCounted) {
    GdprManager::AcceptTermsOfService();
    RateGameHelper& rate = Launch({1}, {0});
    engine::Object& other = env.engine->CreateObject("Other");
    other.SetActive(false);
    auto& blocking = other.AddComponent<Vantorel::Popup>();
    // Queued first, this popup becomes the current one and the rate prompt has to wait behind it.
    // The prompt is then dropped after one frame, yet numRates stays 1 although it never reached
    // the front.
    Vantorel::PopupController::QueuePopup(blocking);
    rate.TrackLevelComplete(1);
    rate.ShowRateUs();
    ASSERT_NE(rate.ShownPopup(), nullptr);
    env.RunFrames(1);
    EXPECT_EQ(rate.ShownPopup(), nullptr);
    EXPECT_EQ(Bag()["numRates"], 1);
    EXPECT_EQ(Controller().GetCurrentPopup(), &blocking);
}

TEST_F(RatePromptTest, MissingTemplateLogsOnceAndCountsNothing) {
    GdprManager::AcceptTermsOfService();
    RateGameHelper& rate = Launch({1}, {0}, "templates/popups/NoSuchRatePopup");
    rate.TrackLevelComplete(1);
    rate.ShowRateUs();
    EXPECT_EQ(rate.ShownPopup(), nullptr);
    EXPECT_EQ(env.log.Count("NoSuchRatePopup"), 1);
    // contains is used because operator[] on a non-const object would insert the missing key as
    // null.
    EXPECT_FALSE(Bag().contains("numRates"));
    EXPECT_EQ(Controller().GetCurrentPopup(), nullptr);
}

}  // namespace
