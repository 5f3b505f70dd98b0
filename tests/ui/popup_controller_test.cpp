/*
 * Drives the popup controller through queueing, stacking, dismissal and clearing, and checks which
 * popup is on screen and what the veil behind it does. Popups are set up first, since their flags
 * are read once they are queued or followed, then handed to the controller's static calls. What a
 * call does at once is checked directly after it; anything that takes animation or veil time is
 * reached by running frames until a condition holds. Popup state, playing clip and veil blend are
 * the three things observed.
 */
#include "popup_fixture.h"

#include "ui/popups/QuitPopup.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

using Vantorel::Popup;
using Vantorel::PopupController;
using State = Vantorel::PopupRunState;

using PopupQueueTest = PopupFixture;

TEST_F(PopupQueueTest, SecondPopupWaitsForTheFirstAndTheVeilFadesOutAndBackIn) {
    Popup& first = MakePopup("First");
    Popup& second = MakePopup("Second");
    PopupController::QueuePopup(first);
    PopupController::QueuePopup(second);
    EXPECT_EQ(first.GetState(), State::Appearing) << "the first appears at once";
    EXPECT_EQ(second.GetState(), State::InActive);
    EXPECT_EQ(Controller().GetCurrentPopup(), &first);
    ASSERT_NE(Controller().Veil(), nullptr);
    EXPECT_EQ(Controller().Veil()->Parent(), layer) << "behind the popup, under its parent";
    EXPECT_EQ(layer->Children().front(), Controller().Veil()) << "first child: drawn behind every sibling";

    ASSERT_TRUE(RunUntilState(first, State::Active));
    ASSERT_TRUE(RunUntil([&] { return Controller().VeilBlend() >= 0.5f; }));
    // Ten more frames give the blend every chance to run past 0.5, so the next check shows that it
    // stops there.
    RunFrames(10);
    const float fadedIn = Controller().VeilBlend();
    EXPECT_NEAR(fadedIn, 0.5f, 0.021f) << "the blend stops at the appear time itself";

    first.Dismiss();
    float lowest = fadedIn;
    bool secondBeforeFirstGone = false;
    // Samples on every poll, because both the dip of the veil and an overlap of the two popups
    // would be over by the time the second is active.
    ASSERT_TRUE(RunUntil([&] {
        lowest = std::min(lowest, Controller().VeilBlend());
        if (second.IsVisible() && first.IsVisible()) secondBeforeFirstGone = true;
        return second.GetState() == State::Active;
    }));
    EXPECT_FALSE(secondBeforeFirstGone) << "with default settings the second waits for the first to vanish";
    EXPECT_LT(lowest, fadedIn) << "the veil fades out while nothing may follow yet";
    EXPECT_TRUE(Controller().VeilVisible()) << "and fades in again for the second";
    EXPECT_EQ(Controller().GetCurrentPopup(), &second);
    ASSERT_TRUE(RunUntil([&] { return Controller().VeilBlend() >= 0.5f; }));

    second.Dismiss();
    // The veil object is kept and only deactivated, so the pointer stays usable for the next
    // popup.
    ASSERT_TRUE(RunUntil([&] { return !Controller().Veil()->ActiveSelf(); })) << "faded out, the veil switches off";
    EXPECT_EQ(Controller().VeilBlend(), 0.0f);
}

TEST_F(PopupQueueTest, VeilTakesTheControllersColour) {
    Controller().SetVeilColor({0, 0, 0, 0.6f});
    Popup& popup = MakePopup("Only");
    PopupController::QueuePopup(popup);
    ASSERT_TRUE(RunUntil([&] { return Controller().VeilBlend() >= 0.5f; }));
    const auto* image = Controller().Veil()->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    // The veil's alpha is the colour's alpha times the blend, about 0.6 * 0.5 = 0.3. The live
    // blend is used because it may stop slightly above 0.5.
    EXPECT_NEAR(image->GetColor().a, 0.6f * Controller().VeilBlend(), 1e-5f);
}

TEST_F(PopupQueueTest, PopupNotAnimatedWhenFollowedHandsOverInstantly) {
    Popup& first = MakePopup("First");
    // Concerns the popup that leaves: with another one waiting, its way out is cut short.
    first._shouldAnimateIfFollowedBy = false;
    Popup& second = MakePopup("Second");
    PopupController::QueuePopup(first);
    PopupController::QueuePopup(second);
    ASSERT_TRUE(RunUntilState(first, State::Active));

    first.Dismiss();
    // Dismiss itself still starts the normal slide; the controller replaces it later, once it
    // handles the follower.
    EXPECT_EQ(PlayingState(first), "SlideOutToRight");
    ASSERT_TRUE(RunUntil([&] { return second.IsVisible(); }));
    EXPECT_EQ(PlayingState(first), "InstantDisappear") << "switched at the next fixed step";
    EXPECT_EQ(first.GetState(), State::InActive);
    EXPECT_EQ(PlayingState(second), "InstantAppear");
    EXPECT_EQ(second.GetState(), State::Active) << "an instant appearance is over at once";
}

TEST_F(PopupQueueTest, PopupAllowedToPresentWhilePreviousDismissesTakesOverAtOnce) {
    Popup& first = MakePopup("First");
    Popup& second = MakePopup("Second");
    second._canPresentWhilePreviousDismissing = true;
    PopupController::QueuePopup(first);
    ASSERT_TRUE(RunUntilState(first, State::Active));
    first.Dismiss();
    // Queued after the dismissal and with no frame in between, so the handover has to happen
    // inside QueuePopup while the first is still sliding out.
    PopupController::QueuePopup(second);
    EXPECT_EQ(second.GetState(), State::Appearing);
    EXPECT_EQ(first.GetState(), State::Disappearing);
    EXPECT_EQ(Controller().GetCurrentPopup(), &second);
}

// `firstComesBack` is about the popup that was stacked over; the waiting one must stay hidden in
// both cases.
struct StackCase {
    const char* name;
    bool clearStack;
    bool firstComesBack;
    friend void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }
};

class PopupStackTest : public PopupFixture, public ::testing::WithParamInterface<StackCase> {};

TEST_P(PopupStackTest, StackingOverTheCurrentPopup) {
    Popup& first = MakePopup("First");
    Popup& waiting = MakePopup("Waiting");
    Popup& stacked = MakePopup("Stacked");
    PopupController::QueuePopup(first);
    PopupController::QueuePopup(waiting);
    ASSERT_TRUE(RunUntilState(first, State::Active));

    PopupController::StackPopup(stacked, GetParam().clearStack);
    EXPECT_EQ(first.GetState(), State::Disappearing) << "the current one makes way";
    ASSERT_TRUE(RunUntilState(stacked, State::Active));
    stacked.Dismiss();
    ASSERT_TRUE(RunUntilState(stacked, State::InActive));
    // Leaves the controller time to bring on whatever comes next, which matters most for the
    // cleared stack, where nothing may follow.
    RunFrames(3);
    if (GetParam().firstComesBack) {
        EXPECT_TRUE(first.IsVisible()) << "the stacked-over popup reappears after the new one";
        // The stacked-over popup goes ahead of one that had been queued before the stacking.
        EXPECT_FALSE(waiting.IsVisible());
    } else {
        EXPECT_FALSE(first.IsVisible());
        EXPECT_FALSE(waiting.IsVisible()) << "clearing the stack drops what waited too";
        EXPECT_EQ(Controller().GetCurrentPopup(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(ClearOrKeep, PopupStackTest,
                         ::testing::Values(StackCase{"Keep", false, true}, StackCase{"Clear", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupQueueTest, StackWithNothingCurrentShowsAtOnce) {
    Popup& popup = MakePopup("Only");
    // There is no current popup to make way, so stacking acts like queueing on an empty queue,
    // without a frame passing.
    PopupController::StackPopup(popup, false);
    EXPECT_EQ(popup.GetState(), State::Appearing);
}

TEST_F(PopupQueueTest, HasQueuedTypeLooksAtWaitingPopupsOfExactlyThatType) {
    auto& current = MakePopup<Vantorel::QuitPopup>("CurrentQuit");
    PopupController::QueuePopup(current);
    EXPECT_FALSE(PopupController::HasQueuedType<Vantorel::QuitPopup>()) << "the one on screen does not count";

    Popup& plain = MakePopup("Plain");
    PopupController::QueuePopup(plain);
    EXPECT_TRUE(PopupController::HasQueuedType<Popup>());
    // A waiting popup of another type and a current one of the right type are both present here,
    // and neither counts.
    EXPECT_FALSE(PopupController::HasQueuedType<Vantorel::QuitPopup>());

    auto& waitingQuit = MakePopup<Vantorel::QuitPopup>("WaitingQuit");
    PopupController::QueuePopup(waitingQuit);
    EXPECT_TRUE(PopupController::HasQueuedType<Vantorel::QuitPopup>());

    // Empties the queue of both waiting popups, the plain one and the quit one.
    Controller().ClearPopups();
    EXPECT_FALSE(PopupController::HasQueuedType<Popup>());
    EXPECT_EQ(Controller().GetCurrentPopup(), &current) << "clearing leaves the current popup alone";
}

TEST_F(PopupQueueTest, DestroyedAndAlreadyShownEntriesAreSkipped) {
    Popup& first = MakePopup("First");
    Popup& doomed = MakePopup("Doomed");
    Popup& elsewhere = MakePopup("Elsewhere");
    Popup& last = MakePopup("Last");
    PopupController::QueuePopup(first);
    PopupController::QueuePopup(doomed);
    PopupController::QueuePopup(elsewhere);
    PopupController::QueuePopup(last);
    // Destroyed while waiting: its queue entry must be passed over when its turn comes instead of
    // being shown.
    engine->Destroy(doomed.GetObject());
    ASSERT_TRUE(RunUntilState(first, State::Active));
    elsewhere.Show();  // on screen by other means when its turn comes
    ASSERT_TRUE(RunUntilState(elsewhere, State::Active));
    first.Dismiss();
    ASSERT_TRUE(RunUntilState(last, State::Active));
    EXPECT_EQ(Controller().GetCurrentPopup(), &last) << "the one already on screen was dropped, not shown again";
    // It still plays the clip of its own Show, so the controller neither restarted nor dismissed
    // it when it dropped the entry.
    EXPECT_EQ(PlayingState(elsewhere), "SlideInFromLeft");
    EXPECT_EQ(Controller().QueuedCount(), 0u);
}

TEST_F(PopupQueueTest, CurrentPopupDestroyedBeforeItsDismissalWasSeenDoesNotStallTheQueue) {
    Popup& first = MakePopup("First");
    Popup& next = MakePopup("Next");
    PopupController::QueuePopup(first);
    PopupController::QueuePopup(next);
    // Destroyed without a Dismiss and before any frame, so the controller gets no disappearance to
    // wait for and must notice by itself that the current popup is gone.
    engine->Destroy(first.GetObject());
    ASSERT_TRUE(RunUntil([&] { return next.IsVisible(); }));
}

TEST_F(PopupQueueTest, PopupWithoutVeilLeavesTheVeilAsItWas) {
    Popup& popup = MakePopup("NoVeil");
    popup._shouldUseVeil = false;
    PopupController::QueuePopup(popup);
    // The veil object exists even though this popup does not use it; it just stays inactive.
    ASSERT_NE(Controller().Veil(), nullptr);
    EXPECT_FALSE(Controller().Veil()->ActiveSelf());
    EXPECT_FALSE(Controller().VeilVisible());
}

}  // namespace
