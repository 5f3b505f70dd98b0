/*
 * Drives a popup through showing and dismissing and checks its state, the animation state being
 * played and its reaction to buttons and the back key. The tests lean on timing: checks straight
 * after a call see what happens synchronously, while waiting for Active or InActive lets the
 * clip's closing event arrive. Style tests separate the configured style, which lasts, from one
 * chosen through a setter, which serves a single appearance or dismissal.
 */
#include "popup_fixture.h"

#include "ui/popups/QuitPopup.h"

#include <ostream>

namespace {

using Vantorel::Popup;
using Vantorel::PopupController;
using State = Vantorel::PopupRunState;
using Appear = Vantorel::PopupAppearAnims;
using Disappear = Vantorel::PopupDisappearAnims;

using PopupTest = PopupFixture;

// The styles are left at their defaults, so this also pins them: in from the left, out to the
// right. Each wait covers a 0.1 s clip, about six frames.
TEST_F(PopupTest, RunsThroughItsStatesOnTheAnimationsCalls) {
    Popup& popup = MakePopup("Popup");
    EXPECT_FALSE(popup.IsVisible());
    popup.Show();
    EXPECT_TRUE(popup.GetObject().ActiveSelf());
    EXPECT_EQ(popup.GetState(), State::Appearing);
    EXPECT_EQ(PlayingState(popup), "SlideInFromLeft");
    ASSERT_TRUE(RunUntilState(popup, State::Active));
    popup.Dismiss();
    EXPECT_EQ(popup.GetState(), State::Disappearing);
    EXPECT_EQ(PlayingState(popup), "SlideOutToRight");
    ASSERT_TRUE(RunUntilState(popup, State::InActive));
    EXPECT_FALSE(popup.GetObject().ActiveSelf()) << "Dismissed deactivates the object";
}

TEST_F(PopupTest, ShowOnAnActivePopupAndDismissOnAnInactiveOneChangeNothing) {
    Popup& popup = MakePopup("Popup");
    popup.Dismiss();
    EXPECT_EQ(popup.GetState(), State::InActive);
    EXPECT_FALSE(popup.GetObject().ActiveSelf());

    popup.Show();
    ASSERT_TRUE(RunUntilState(popup, State::Active));
    // No frame runs between the two readings, so exact float equality is right here; a restarted
    // clip would read a different time.
    const float progress = popup.GetComponent<engine::Animator>()->NormalizedTime(0);
    popup.Show();
    EXPECT_EQ(popup.GetState(), State::Active);
    EXPECT_EQ(popup.GetComponent<engine::Animator>()->NormalizedTime(0), progress) << "not restarted";

    popup.Dismiss();
    popup.Dismiss();
    EXPECT_EQ(popup.GetState(), State::Disappearing);
}

// Both reversals happen before any frame runs, so each call interrupts a clip that has not reached
// its closing event. Reaching Active shows that the last call decides the outcome.
TEST_F(PopupTest, ShowWorksWhileDisappearingAndDismissWhileAppearing) {
    Popup& popup = MakePopup("Popup");
    popup.Show();
    popup.Dismiss();
    EXPECT_EQ(popup.GetState(), State::Disappearing);
    popup.Show();
    EXPECT_EQ(popup.GetState(), State::Appearing);
    ASSERT_TRUE(RunUntilState(popup, State::Active));
}

// One style and the controller state it must play. PrintTo lets the test library print the case
// name in messages instead of the raw bytes.
struct OneShotCase {
    const char* name;
    Appear chosen;
    const char* chosenState;
    friend void PrintTo(const OneShotCase& c, std::ostream* os) { *os << c.name; }
};

class PopupOneShotStyleTest : public PopupFixture, public ::testing::WithParamInterface<OneShotCase> {};

TEST_P(PopupOneShotStyleTest, StyleChosenWhileHiddenAppliesToTheNextAppearanceOnly) {
    Popup& popup = MakePopup("Popup");
    // The popup is hidden, so nothing can play yet and the choice has to be kept for the next
    // Show. That Show uses it up, which is why the second one plays SlideInFromLeft again.
    popup.SetAppearAnimationStyle(GetParam().chosen);
    popup.Show();
    EXPECT_EQ(PlayingState(popup), GetParam().chosenState);
    ASSERT_TRUE(RunUntilState(popup, State::Active));
    popup.Dismiss();
    ASSERT_TRUE(RunUntilState(popup, State::InActive));
    popup.Show();
    EXPECT_EQ(PlayingState(popup), "SlideInFromLeft") << "back to the configured style";
}

// The case name becomes part of the test name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Styles, PopupOneShotStyleTest,
                         ::testing::Values(OneShotCase{"ScaleIn", Appear::ScaleIn, "ScaleIn"},
                                           OneShotCase{"FromTop", Appear::SlideInFromTop, "SlideInFromTop"},
                                           OneShotCase{"Instant", Appear::InstantAppear, "InstantAppear"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The clip has length 0 and its event at time 0, so the change to Active has to come inside Show;
// no frame is run that could deliver it later.
TEST_F(PopupTest, InstantAppearanceIsActiveWithinShow) {
    Popup& popup = MakePopup("Popup");
    popup.SetAppearAnimationStyle(Appear::InstantAppear);
    popup.Show();
    EXPECT_EQ(popup.GetState(), State::Active);
}

TEST_F(PopupTest, StyleChosenWhileAppearingPlaysAtOnceAndKeepsTheStoredOne) {
    Popup& popup = MakePopup("Popup");
    // Sets the configured style directly; the setter would only choose one for a single
    // appearance.
    popup._appearAnim = Appear::FadeIn;
    popup.Show();
    // The popup is already Appearing, so the new style replaces the running clip at once and is
    // not kept for later.
    popup.SetAppearAnimationStyle(Appear::SlideInFromBottom);
    EXPECT_EQ(PlayingState(popup), "SlideInFromBottom");
    ASSERT_TRUE(RunUntilState(popup, State::Active));
    // Chosen while Active, this waits for the next Dismiss; the same setter called during
    // Disappearing switches the clip immediately.
    popup.SetDisappearAnimationStyle(Disappear::FadeOut);
    popup.Dismiss();
    EXPECT_EQ(PlayingState(popup), "FadeOut");
    popup.SetDisappearAnimationStyle(Disappear::InstantDisappear);
    EXPECT_EQ(PlayingState(popup), "InstantDisappear");
    ASSERT_TRUE(RunUntilState(popup, State::InActive));
    // FadeIn shows that the slide chosen in mid-appearance neither overwrote the configured style
    // nor was held over for this Show.
    popup.Show();
    EXPECT_EQ(PlayingState(popup), "FadeIn");
}

TEST_F(PopupTest, CloseButtonDismisses) {
    Popup& popup = MakePopup("Popup", true);
    popup.Show();
    ASSERT_TRUE(RunUntilState(popup, State::Active));
    popup.CloseButton()->Click();
    EXPECT_EQ(popup.GetState(), State::Disappearing);
}

TEST_F(PopupTest, ReplacedCloseButtonNoLongerDismisses) {
    Popup& popup = MakePopup("Popup", true);
    // Keeps hold of the first button, because after the replacement the popup hands out only the
    // new one.
    engine::Button* old = popup.CloseButton();
    engine::Object& other = engine->CreateObject("Other", &popup.GetObject());
    other.AddComponent<engine::RectTransform>();
    other.AddComponent<engine::Image>();
    popup.SetCloseButton(&other.AddComponent<engine::Button>());
    popup.Show();
    ASSERT_TRUE(RunUntilState(popup, State::Active));
    // The old button still exists and can be clicked, so its dismiss listener must have been
    // removed when it was replaced.
    old->Click();
    EXPECT_EQ(popup.GetState(), State::Active);
    popup.CloseButton()->Click();
    EXPECT_EQ(popup.GetState(), State::Disappearing);
}

struct BackKeyCase {
    const char* name;
    bool waitUntilActive;
    bool withCloseButton;
    bool dismissOnBack;
    State expected;
    friend void PrintTo(const BackKeyCase& c, std::ostream* os) { *os << c.name; }
};

class PopupBackKeyTest : public PopupFixture, public ::testing::WithParamInterface<BackKeyCase> {};

// The key is held for one frame only, 1/60 s against clips of 0.1 s. A popup that was not waited
// for is therefore still Appearing at the check, and a dismissed one still Disappearing.
TEST_P(PopupBackKeyTest, BackKeyPressesTheBackButtonOfAnActivePopup) {
    const BackKeyCase& c = GetParam();
    Popup& popup = MakePopup("Popup", c.withCloseButton);
    popup._shouldDismissOnAndroidBackButton = c.dismissOnBack;
    PopupController::QueuePopup(popup);
    if (c.waitUntilActive) {
        ASSERT_TRUE(RunUntilState(popup, State::Active));
    }
    input.ScriptKey(engine::Key::Escape, true);
    RunFrames(1);
    EXPECT_EQ(popup.GetState(), c.expected);
}

// The last two cases differ in cause: one has no button to press, the other has a close button
// that the flag keeps from serving as back button.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopupBackKeyTest,
    ::testing::Values(BackKeyCase{"AppearingIgnoresIt", false, true, true, State::Appearing},
                      BackKeyCase{"ActiveWithCloseButtonDismisses", true, true, true, State::Disappearing},
                      BackKeyCase{"ActiveWithoutAnyButtonStays", true, false, true, State::Active},
                      BackKeyCase{"CloseButtonNotUsedAsBackButton", true, true, false, State::Active}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupTest, ConfiguredBackButtonIsPressedByTheBackKey) {
    Popup& popup = MakePopup("Popup");
    engine::Object& backObject = engine->CreateObject("Back", &popup.GetObject());
    backObject.AddComponent<engine::RectTransform>();
    backObject.AddComponent<engine::Image>();
    auto& back = backObject.AddComponent<engine::Button>();
    int pressed = 0;
    back.OnClick().AddListener([&] { ++pressed; });
    popup.SetUIBackButton(&back);
    popup.Show();
    ASSERT_TRUE(RunUntilState(popup, State::Active));
    PressBackKey();
    // PressBackKey runs two frames, so a count of 1 also shows that the release does not press the
    // button again.
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(popup.GetState(), State::Active) << "a back button that is not the close button does not dismiss";
}

// Second has a close button too, so if the same press reached it after it became Active, it would
// be Disappearing at the end.
TEST_F(PopupTest, OneBackKeyPressActsOnOnePopupOnly) {
    // The first popup's back button brings the second up instantly within the same frame.
    Popup& first = MakePopup("First", true);
    Popup& second = MakePopup("Second", true);
    first.CloseButton()->OnClick().AddListener([&] {
        second.SetAppearAnimationStyle(Appear::InstantAppear);
        second.Show();
    });
    first.Show();
    ASSERT_TRUE(RunUntilState(first, State::Active));
    PressBackKey();
    EXPECT_EQ(first.GetState(), State::Disappearing);
    EXPECT_EQ(second.GetState(), State::Active);
}

// With no Animator there is no clip event to wait for, so both calls must finish the change
// themselves and log the lack of an animation state.
TEST_F(PopupTest, PopupWithoutAnimatorChangesStateAtOnce) {
    engine::Object& object = engine->CreateObject("Bare", layer);
    object.SetActive(false);
    auto& popup = object.AddComponent<Popup>();
    popup.Show();
    EXPECT_EQ(popup.GetState(), State::Active);
    popup.Dismiss();
    EXPECT_EQ(popup.GetState(), State::InActive);
    EXPECT_GE(log.Count("has no animation state"), 1);
}

TEST_F(PopupTest, QuitPopupAsksTheApplicationToQuit) {
    static int quits = 0;
    // The static keeps its value when the test is repeated in one process, so it is reset here.
    // Being static also lets the handler use it without a capture.
    quits = 0;
    const auto previous = Vantorel::QuitPopup::SetQuitHandler([] { ++quits; });
    auto& popup = MakePopup<Vantorel::QuitPopup>("Quit");
    // The handler outlives the test unless it is put back; EXPECT rather than ASSERT is used so
    // that a failure still reaches the restoring call.
    EXPECT_TRUE(engine->Components().Invoke(popup, "QuitPopup", "OnQuit"));
    EXPECT_EQ(quits, 1);
    Vantorel::QuitPopup::SetQuitHandler(previous);
}

}  // namespace
