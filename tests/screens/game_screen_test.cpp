// The in-game display: what it shows on entry and from the game's feeds, how it leaves for
// each outcome, the steering-hint strip while driving, and the perfect badges.
#include "screens_fixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "foundation/observer/FloatCallbackData.h"
#include "foundation/observer/IntCallbackData.h"
#include "gameplay/colors/ColorManager.h"
#include "support/CountingAllocator.h"
#include "screens/GameScreen.h"

namespace {

using State = Vantorel::ScreenBase::State;
using Outcome = GameScreen::GameOutcome;
using Stack = std::vector<std::string>;

class GameScreenTest : public ScreensFixture {
protected:
    // The callback adjusts the screen before it starts working, so the flag is in place when an
    // outcome arrives. The test that removes the score label relies on the same timing to affect
    // what the screen listens to.
    GameScreen& ShowGame(bool showNextScreenOnDismissed = false) {
        return Push<GameScreen>("GameScreen", [&](GameScreen& s) { s._showNextScreenOnDismissed = showNextScreenOnDismissed; });
    }
    // The data lives on the stack and is handed over by pointer, so listeners must use it during
    // the call and not keep it. Tests can therefore check the label straight afterwards, with no
    // frame in between.
    void Score(std::int32_t value) {
        IntCallbackData data(value);
        Events().OnScoreUpdated.Call(&data);
    }
    static float BottomAlpha(const GameScreen& screen) { return screen._bottomUI->Alpha(); }
    static std::string BottomState(const GameScreen& screen) { return Playing(screen._bottomAnimator.Get()); }
};

TEST_F(GameScreenTest, EntryShowsTheLevelAZeroScoreAnEmptyBarAndTheFullHintStrip) {
    // The level is set before the screen is pushed because the labels are checked right after
    // entry, without another frame. The next label is this number plus one, so 7 gives "7" and
    // "8".
    Progress().SetLevelCounter(7);
    ColorManager::SetProgressBarColor({0.9f, 0.2f, 0.1f, 1});
    GameScreen& screen = ShowGame();

    EXPECT_EQ(screen.GetState(), State::ePresenting);
    EXPECT_EQ(TextOf(screen._scoreLabel), "0");
    EXPECT_EQ(TextOf(screen._currentLevelLabel), "7");
    EXPECT_EQ(TextOf(screen._nextLevelLabel), "8");
    EXPECT_FLOAT_EQ(screen._progressBar->Value(), 0.0f);
    EXPECT_FLOAT_EQ(screen._sliderFillImage->GetColor().r, 0.9f);
    EXPECT_FLOAT_EQ(screen._sliderFillImage->GetColor().g, 0.2f);
    EXPECT_TRUE(screen._bottomUI->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(BottomAlpha(screen), 1.0f);
    for (const auto* root : {&screen._stage1Root, &screen._stage2Root, &screen._stage3Root})
        EXPECT_FALSE((*root)->ActiveSelf()) << "badges wait for their stage";
    EXPECT_EQ(screen.GetGameOutcome(), Outcome::eUndefined);
    // The colour is held statically and would outlast this test, so it is put back to all zeros
    // for the ones that follow.
    ColorManager::SetProgressBarColor({0, 0, 0, 0});
}

TEST_F(GameScreenTest, FeedsGroupTheScoreMoveTheBarAndLabelEveryBadgeWithTheMultiplier) {
    GameScreen& screen = ShowGame();
    Score(12345);
    EXPECT_EQ(TextOf(screen._scoreLabel), "12,345");
    FloatCallbackData progress(0.4f);
    Events().OnProgressUpdated.Call(&progress);
    EXPECT_FLOAT_EQ(screen._progressBar->Value(), 0.4f);
    IntCallbackData multiplier(12);
    Events().OnPerfectMultiplierUpdated.Call(&multiplier);
    // All three labels change at once although no badge is visible yet, so a badge that appears
    // later already carries the current multiplier.
    EXPECT_EQ(TextOf(screen._stage1MultiplierLabel), "x12");
    EXPECT_EQ(TextOf(screen._stage2MultiplierLabel), "x12");
    EXPECT_EQ(TextOf(screen._stage3MultiplierLabel), "x12");
}

TEST_F(GameScreenTest, WithoutAScoreLabelTheProgressFeedIsNotHeardEither) {
    // A missing label takes the progress subscription with it, so the bar keeps its entry value of
    // 0 although 0.6 is sent. The score call after it must also cope with the null label.
    GameScreen& screen = Push<GameScreen>("GameScreen", [](GameScreen& s) { s._scoreLabel = nullptr; });
    FloatCallbackData progress(0.6f);
    Events().OnProgressUpdated.Call(&progress);
    Score(10);
    EXPECT_FLOAT_EQ(screen._progressBar->Value(), 0.0f);
}

TEST_F(GameScreenTest, EachOutcomeLeavesForItsScreen) {
    struct Case {
        const char* label;
        // A pointer to a member of the event service, so that one loop can raise a different event
        // for each row through Raise.
        GameEventService::Event<> GameEventService::*event;
        Outcome outcome;
        bool showNextScreenOnDismissed;
        Stack afterPresentNext;  // PresentNextScreen during the out animation (templates without showNext)
        Stack afterDismissed;
    };
    const Case cases[] = {
        {"won, the screen chooses", &GameEventService::OnGameWon, Outcome::eWon, true, {}, {"WinScreen"}},
        {"lost, the screen chooses", &GameEventService::OnGameLost, Outcome::eLost, true, {}, {"GameScreen", "LoseScreen"}},
        {"replay, the screen chooses", &GameEventService::OnInGameReplay, Outcome::eReplay, true, {},
         {"GameScreen", "MenuScreen"}},
        {"won, pushed during the animation", &GameEventService::OnGameWon, Outcome::eWon, false,
         {"GameScreen", "WinScreen"}, {"WinScreen"}},
        {"lost, pushed during the animation", &GameEventService::OnGameLost, Outcome::eLost, false,
         {"GameScreen", "LoseScreen"}, {"LoseScreen"}},
        {"replay, pushed during the animation", &GameEventService::OnInGameReplay, Outcome::eReplay, false,
         {"GameScreen", "MenuScreen"}, {"MenuScreen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Screens().Clear();
        // Lets a frame pass after the clear, so the previous row's screens are dealt with before a
        // new one is pushed.
        RunFrames(1);
        GameScreen& screen = ShowGame(c.showNextScreenOnDismissed);
        Raise(c.event);
        EXPECT_EQ(screen.GetGameOutcome(), c.outcome);
        EXPECT_EQ(screen.GetState(), State::eDismissing);
        EXPECT_EQ(PlayingOn(screen), "Out");
        if (!c.showNextScreenOnDismissed) {
            // Called by hand in place of the animation. The next screen goes on top while the game
            // screen is still leaving, and GameScreenDismissed then removes the lower one.
            screen.PresentNextScreen();
            EXPECT_EQ(OnStack(), c.afterPresentNext);
        }
        screen.GameScreenDismissed();
        EXPECT_EQ(OnStack(), c.afterDismissed);
        RunFrames(1);
        // A screen that has left must no longer hear the game.
        Score(5);
        Raise(&GameEventService::OnGameWon);
    }
}

TEST_F(GameScreenTest, ALaterOutcomeOverwritesTheFirstButDoesNotRestartTheOutAnimation) {
    GameScreen& screen = ShowGame(true);
    // Starts the out animation, and the three frames move it off zero so that a restart could be
    // noticed.
    Raise(&GameEventService::OnGameWon);
    RunFrames(3);
    const float progressed = screen.GetComponent<engine::Animator>()->NormalizedTime(0);
    ASSERT_GT(progressed, 0.0f);
    Raise(&GameEventService::OnGameLost);
    // Exact equality is right here: no frame runs between the two readings, so only a restart
    // could change the value.
    EXPECT_EQ(screen.GetComponent<engine::Animator>()->NormalizedTime(0), progressed);
    EXPECT_EQ(screen.GetGameOutcome(), Outcome::eLost);
    screen.GameScreenDismissed();
    // The destination is worked out at dismissal from the outcome held then, so the later loss
    // decides it, and the stack is the one a loss gives.
    EXPECT_EQ(OnStack(), (Stack{"GameScreen", "LoseScreen"}));
}

TEST_F(GameScreenTest, TheReplayButtonWorksOnlyOnceTheScreenIsPresented) {
    GameScreen& screen = ShowGame();
    screen.ReplayLevel();
    EXPECT_EQ(Count("OnInGameReplay"), 0) << "during the in animation";
    EXPECT_EQ(screen.GetState(), State::ePresenting);

    // Ends the in animation by hand. Until this call the state is ePresenting and ReplayLevel does
    // nothing, neither raising the event nor changing the state.
    screen.GameScreenPresented();
    EXPECT_EQ(screen.GetState(), State::ePresented);
    screen.ReplayLevel();
    EXPECT_EQ(Count("OnInGameReplay"), 1);
    EXPECT_EQ(screen.GetGameOutcome(), Outcome::eReplay);
    EXPECT_EQ(screen.GetState(), State::eDismissing);
    // The first press moved the screen to eDismissing, so a second one in the same run must not
    // raise the event again.
    screen.ReplayLevel();
    EXPECT_EQ(Count("OnInGameReplay"), 1) << "already leaving";
}

TEST_F(GameScreenTest, TheHintStripFadesTwoSecondsAfterTheMotorStartsOnlyAfterTheStickyLevels) {
    struct Case {
        std::int32_t level;
        bool drivingBeforeEntry;
        float alphaAfterFade;
    };
    // Levels 3 and 4 lie on either side of the limit, since fading needs a level above 3. Both are
    // tried with the motor started after entry and before it.
    for (const Case c : {Case{3, false, 1.0f}, Case{4, false, 0.0f}, Case{4, true, 0.0f}, Case{3, true, 1.0f}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << (c.drivingBeforeEntry ? ", driving before" : ""));
        Screens().Clear();
        // Driving does not end with the screen, so it is stopped between rows, or a row meant to
        // begin at rest would begin with the motor on.
        StopDriving();
        RunFrames(1);
        Progress().SetLevelCounter(c.level);
        if (c.drivingBeforeEntry) StartDriving();
        GameScreen& screen = ShowGame();
        EXPECT_EQ(screen.CanFadeOutBottomUI(), c.level > 3);
        if (!c.drivingBeforeEntry) {
            // Three seconds is longer than the wait and the fade together, so a countdown that
            // began at entry would already show.
            RunSeconds(3);
            EXPECT_FLOAT_EQ(BottomAlpha(screen), 1.0f) << "not before the motor starts";
            StartDriving();
        }
        // At 1.8 s the two-second wait is still running. The next 0.6 s bring the total to 2.4 s,
        // which covers the rest of the wait and the whole fade. With the motor on before entry,
        // the time counts from entry.
        RunSeconds(1.8f);
        EXPECT_FLOAT_EQ(BottomAlpha(screen), 1.0f);
        RunSeconds(0.6f);
        EXPECT_FLOAT_EQ(BottomAlpha(screen), c.alphaAfterFade);
        EXPECT_TRUE(screen._bottomUI->GetObject().ActiveSelf()) << "only the opacity changes";
    }
}

TEST_F(GameScreenTest, InactivityBringsTheStripBackAndTheNextTouchKeepsItForTheTimeOut) {
    Progress().SetLevelCounter(4);
    GameScreen& screen = ShowGame();
    StartDriving();  // the touch is released at once
    RunSeconds(2.5f);
    // Level 4 is the first that fades, and 2.5 s covers the wait and the fade, so the strip is
    // gone before the inactivity part begins.
    ASSERT_FLOAT_EQ(BottomAlpha(screen), 0.0f);
    EXPECT_FALSE(screen.ShouldShowBottomUI());

    RunSeconds(2.3f);  // 4.8 s without a touch
    EXPECT_FLOAT_EQ(BottomAlpha(screen), 0.0f);
    // The total is now 5.3 s: 5 s without a touch, 0.25 s to fade in and 0.05 s to spare.
    RunSeconds(0.5f);  // past 5 s, and the 0.25 s fade in
    EXPECT_TRUE(screen.ShouldShowBottomUI());
    EXPECT_FLOAT_EQ(BottomAlpha(screen), 1.0f);

    input.ScriptPointerDown({100, 400});
    RunSeconds(1.2f);
    // The answer turns false while the strip is still fully opaque, so this method reports what is
    // wanted and the opacity follows later.
    EXPECT_FALSE(screen.ShouldShowBottomUI());
    EXPECT_FLOAT_EQ(BottomAlpha(screen), 1.0f) << "kept for 1.5 s after the touch";
    // 1.9 s after the touch, which is the 1.5 s hold and 0.4 s for the fade. The pointer is still
    // down, so holding a touch does not keep the strip up.
    RunSeconds(0.7f);
    EXPECT_FLOAT_EQ(BottomAlpha(screen), 0.0f);
    input.ScriptPointerUp();
    RunFrames(1);
}

TEST_F(GameScreenTest, HoldingAHalfPlaysItsTurnStateOnceAndReleasingPlaysIdle) {
    GameScreen& screen = ShowGame();
    StartDriving();
    input.ScriptPointerDown({100, 400});
    RunFrames(1);
    EXPECT_EQ(screen.GetTouchState(), GameScreen::TouchState::Left);
    EXPECT_EQ(BottomState(screen), "Left");
    RunFrames(4);
    // If the state were played again on every frame, its time would stay close to zero however
    // long the touch lasts.
    EXPECT_GT(screen._bottomAnimator->NormalizedTime(0), 0.5f) << "held, the state is not restarted every frame";

    // The finger slides across without being lifted, so the state has to follow the position and
    // not just the press.
    input.ScriptPointerMove({kScreen.x / 2, 400});  // the middle counts as the right half
    RunFrames(1);
    EXPECT_EQ(BottomState(screen), "Right");
    input.ScriptPointerUp();
    RunFrames(1);
    EXPECT_EQ(screen.GetTouchState(), GameScreen::TouchState::None);
    EXPECT_EQ(BottomState(screen), "Idle");

    input.ScriptPointerDown({500, 400});
    RunFrames(1);
    EXPECT_EQ(BottomState(screen), "Right");
    // The pointer stays down, so the change to None must come from the motor state alone.
    StopDriving();
    RunFrames(1);
    EXPECT_EQ(screen.GetTouchState(), GameScreen::TouchState::None) << "the motor stopped under a held touch";
    EXPECT_EQ(BottomState(screen), "Idle");
    input.ScriptPointerUp();
    RunFrames(1);
}

TEST_F(GameScreenTest, BadgesPulseOnScoreOnlyOnceTheirAppearAnimationIsOver) {
    // Each badge waits about 0.3 s after its trigger before a score may make it pulse. Stage 1
    // starts at 0 s and stage 2 at 0.1 s, so the score at 0.3 s is too early for stage 2 and the
    // one at 0.4 s is not.
    GameScreen& screen = ShowGame();
    engine::Animator& stage1 = *screen._stage1Animator;
    engine::Animator& stage2 = *screen._stage2Animator;

    Raise(&GameEventService::OnPerfectStage1Triggered);
    EXPECT_TRUE(screen._stage1Root->ActiveSelf());
    EXPECT_EQ(Playing(&stage1), "ComboIn");
    RunSeconds(0.1f);
    Raise(&GameEventService::OnPerfectStage2Triggered);
    EXPECT_TRUE(screen._stage2Root->ActiveSelf());
    // Raising a stage sends the previous badge out in the same call, so two animators change
    // together.
    EXPECT_EQ(Playing(&stage1), "ComboOut");
    EXPECT_EQ(Playing(&stage2), "ComboIn");
    EXPECT_EQ(screen.GetPerfectState(), GameScreen::PerfectState::Stage2);

    RunSeconds(0.2f);  // 0.3 s after stage 1, 0.2 s after stage 2
    Score(100);
    EXPECT_FALSE(screen.AllowPerfectPulse());
    EXPECT_EQ(Playing(&stage2), "ComboIn") << "stage 1's wait ended but its stage is gone";
    RunSeconds(0.1f);
    Score(200);
    EXPECT_EQ(Playing(&stage2), "ComboPulse");
    // The score pulses the badge of the current stage and leaves the one already sent out alone.
    EXPECT_EQ(Playing(&stage1), "ComboOut");
}

TEST_F(GameScreenTest, AResetHidesTheCurrentBadgeAndStopsThePulses) {
    GameScreen& screen = ShowGame();
    Raise(&GameEventService::OnPerfectStage1Triggered);
    Raise(&GameEventService::OnPerfectStage2Triggered);
    // The stages are raised back to back with no frame between them, so every hand-over has to
    // work before the earlier badge has finished appearing.
    Raise(&GameEventService::OnPerfectStage3Triggered);
    EXPECT_EQ(Playing(screen._stage2Animator.Get()), "ComboOut");
    // Past the 0.3 s wait of stage 3, so pulses are allowed and the reset has something to take
    // away.
    RunSeconds(0.4f);
    ASSERT_TRUE(screen.AllowPerfectPulse());

    Raise(&GameEventService::OnPerfectReset);
    EXPECT_EQ(Playing(screen._stage3Animator.Get()), "ComboOut");
    EXPECT_EQ(screen.GetPerfectState(), GameScreen::PerfectState::Default);
    EXPECT_TRUE(screen._stage3Root->ActiveSelf()) << "the out animation hides it";
    // As long as the wait after a trigger, so a permission that came back by itself after the
    // reset would show in the next score.
    RunSeconds(0.4f);
    Score(300);
    for (const auto* animator : {&screen._stage1Animator, &screen._stage2Animator, &screen._stage3Animator})
        EXPECT_NE(Playing(animator->Get()), "ComboPulse");
}

TEST_F(GameScreenTest, HighScoreObjectsAppearOnceTheScoreIsARecordAndStay) {
    GameScreen& screen = ShowGame();
    engine::Object& badge = *screen._highScoreRootObjects.front();
    // The flag is looked at while frames run, so a few are needed before the badge's absence means
    // anything.
    RunFrames(2);
    EXPECT_FALSE(badge.ActiveSelf());
    Progress().SetIsNewHighScore(true);
    RunFrames(1);
    EXPECT_TRUE(badge.ActiveSelf());
    // Taking the flag back must not hide the badge: once shown, it stays for this screen.
    Progress().SetIsNewHighScore(false);
    RunFrames(1);
    EXPECT_TRUE(badge.ActiveSelf());
}

TEST_F(GameScreenTest, ARunningLevelsFeedsAndTouchesAllocateNothing) {
    Progress().SetLevelCounter(4);
    GameScreen& screen = ShowGame();
    StartDriving();
    // Repeats the work of a running level: a touch begins every tenth frame and ends five frames
    // later, alternating between left (100) and right (500), while score, progress and multiplier
    // change on each frame.
    const auto playFrames = [&](int frames, std::int32_t score) {
        for (int i = 0; i < frames; ++i) {
            if (i % 10 == 0) input.ScriptPointerDown({i % 20 == 0 ? 100.0f : 500.0f, 400});
            if (i % 10 == 5) input.ScriptPointerUp();
            Score(score + i * 37);
            FloatCallbackData progress(static_cast<float>(i) / static_cast<float>(frames));
            Events().OnProgressUpdated.Call(&progress);
            IntCallbackData multiplier(i % 4);
            Events().OnPerfectMultiplierUpdated.Call(&multiplier);
            RunFrames(1);
        }
    };
    // First uses may allocate, so they happen here, outside the count. Scores run from 1,000 to
    // 7,623 in this part.
    playFrames(180, 1000);  // every state played once, the fade under way
    {
        // The inner block limits the count to the frames played, and it is read before TextOf and
        // the comparison below create strings of their own. The scores now have six digits, so
        // longer text than in the warm-up must not allocate either.
        test::AllocationScope scope;
        playFrames(120, 500000);
        EXPECT_EQ(scope.Count(), 0u);
    }
    // The last of the 120 frames has i = 119, and 500000 + 119 * 37 is 504403. This shows that the
    // feeds were really handled during the count.
    EXPECT_EQ(TextOf(screen._scoreLabel), "504,403");
    input.ScriptPointerUp();
    RunFrames(1);
}

}  // namespace
