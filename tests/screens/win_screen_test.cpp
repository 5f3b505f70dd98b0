// The win screen: its presentation of the level's result, the skip and move-on touches,
// the three ways out (each taken once), the rate prompt and the interstitial moment.
#include "screens_fixture.h"

#include "screens/WinScreen.h"

#include <algorithm>

namespace {

using Outcome = ProgressDataStore::LevelOutcome;
using Touch = WinScreen::TouchResult;
using Action = WinScreen::DismissAction;
using Stack = std::vector<std::string>;

class WinScreenTest : public ScreensFixture {
protected:
    // The defaults give a screen that picks its successor itself in ScreenDismissed, does not lead
    // to the menu and shows no ad on leaving.
    WinScreen& ShowWin(bool showNextScreenOnDismissed = true, bool backToMenu = false, bool canShowAd = false) {
        return Push<WinScreen>("WinScreen", [&](WinScreen& s) {
            s._showNextScreenOnDismissed = showNextScreenOnDismissed;
            s._backToMenuOnDismissed = backToMenu;
            s._canShowAdOnDismiss = canShowAd;
        });
    }
    static std::string ScoreText(const WinScreen& screen) {
        // A missing Text becomes a readable mismatch in the test output, not a null dereference.
        const auto* text = screen._scoreLabel->GetComponent<engine::Text>();
        return text ? text->GetText() : "<no text>";
    }
    // Passing false asks that each object be inactive, which is stricter than "not all active". An
    // empty list passes for either state.
    static bool AllActive(const std::vector<engine::Handle<engine::Object>>& objects, bool active) {
        return std::all_of(objects.begin(), objects.end(), [&](const auto& o) { return o->ActiveSelf() == active; });
    }
};

TEST_F(WinScreenTest, EntryShowsTheRatingOfTheLevelAndTheRecordBadge) {
    struct Case {
        Outcome outcome;
        bool newHighScore;
    };
    // The record badge alternates independently of the rating, so neither can stand in for the
    // other. Okay has no elements of its own: all three groups must be inactive.
    const Case cases[] = {{Outcome::Perfect, true}, {Outcome::Great, false}, {Outcome::Good, true}, {Outcome::Okay, false}};
    Progress().SetLastScore(4321);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        Screens().Clear();
        raised.clear();
        // Cues are running totals that the loop does not reset, unlike the raised events, so the
        // fanfare is checked as one more than before.
        const int fanfares = Cues("WinScreenFanfare");
        Progress().SetLastLevelOutcome(c.outcome);
        Progress().SetIsNewHighScore(c.newHighScore);
        WinScreen& screen = ShowWin();
        EXPECT_EQ(Cues("WinScreenFanfare"), fanfares + 1);
        EXPECT_EQ(Count("OnRequestBannerAd"), 1);
        EXPECT_TRUE(AllActive(screen._perfectScoreElements, c.outcome == Outcome::Perfect));
        EXPECT_TRUE(AllActive(screen._greatScoreElements, c.outcome == Outcome::Great));
        EXPECT_TRUE(AllActive(screen._goodScoreElements, c.outcome == Outcome::Good));
        EXPECT_TRUE(AllActive(screen._highscoreObjects, c.newHighScore));
        // The target is already set on entry, but the count has not started, so the label still
        // shows its start value a frame later.
        EXPECT_EQ(screen._scoreLabel->To(), 4321);
        RunFrames(1);
        EXPECT_EQ(ScoreText(screen), "0") << "the label's own start until the count runs";
        EXPECT_EQ(screen.CurrentTouchResult(), Touch::eSkipAnimation);
    }
}

TEST_F(WinScreenTest, TheRatingSoundComesWithOneHeavyHapticExceptForAnOkayLevel) {
    struct Case {
        Outcome outcome;
        const char* cue;
    };
    const Case cases[] = {{Outcome::Perfect, "WinScreenPerfectScore"},
                          {Outcome::Great, "WinScreenGreatScore"},
                          {Outcome::Good, "WinScreenNiceScore"},
                          {Outcome::Okay, nullptr}};
    const char* allCues[] = {"WinScreenPerfectScore", "WinScreenGreatScore", "WinScreenNiceScore"};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        Screens().Clear();
        Progress().SetLastLevelOutcome(c.outcome);
        WinScreen& screen = ShowWin();
        // Taken after ShowWin, so the sounds of the entry are part of the baseline and only what
        // PlayOutcomeSfx adds is measured. The recorded bridge calls are cleared at the same point
        // for the haptics.
        std::vector<int> before;
        for (const char* cue : allCues) before.push_back(Cues(cue));
        platform::ClearRecordedBridgeCalls();
        screen.PlayOutcomeSfx();
        // The level's own cue must rise by one and the other two must stay as they were. The null
        // test comes first because a std::string cannot be built from the null cue of Okay; the
        // string makes the comparison one of text, not of addresses.
        for (std::size_t i = 0; i < std::size(allCues); ++i)
            EXPECT_EQ(Cues(allCues[i]), before[i] + (c.cue && std::string(c.cue) == allCues[i] ? 1 : 0)) << allCues[i];
        EXPECT_EQ(HeavyHaptics(), c.cue ? 1 : 0);
    }
}

TEST_F(WinScreenTest, AFirstTouchShowsTheFinalScoreAtOnceAndTheSecondContinues) {
    TestAdManager& pacing = UseAds(false, true);
    Progress().SetLastScore(1000);
    WinScreen& screen = ShowWin();
    RunFrames(1);
    // Called by hand in place of the in animation's event. Three frames leave the label strictly
    // between 0 and 1,000, so the final score seen next can only come from the skip.
    screen.StartCountUpAnimation();
    RunFrames(3);
    EXPECT_NE(ScoreText(screen), "0");
    EXPECT_NE(ScoreText(screen), "1,000");

    // The touch result is still eSkipAnimation, so this touch finishes the presentation and
    // switches to eMoveOn without raising the continue event.
    screen.OnNextScreen();
    EXPECT_EQ(ScoreText(screen), "1,000");
    EXPECT_EQ(PlayingOn(screen), "Skip");
    EXPECT_EQ(screen.CurrentTouchResult(), Touch::eMoveOn);
    EXPECT_EQ(Count("OnContinueToNextLevel"), 0);
    screen.StartCountUpAnimation();  // the in animation's event, after the skip
    RunFrames(2);
    EXPECT_EQ(ScoreText(screen), "1,000") << "the count does not start again";

    // Now in eMoveOn, the same call takes the action: it raises the event, records eContinue,
    // counts the level as played and starts the "Out" animation.
    screen.OnNextScreen();
    EXPECT_EQ(Count("OnContinueToNextLevel"), 1);
    EXPECT_EQ(screen.GetDismissAction(), Action::eContinue);
    EXPECT_EQ(pacing.levelsPlayed, 1);
    EXPECT_EQ(PlayingOn(screen), "Out");
    // Once an action is taken, neither a further touch nor a different button may take another, or
    // the level would be counted twice or continued and replayed at once.
    screen.OnNextScreen();
    screen.Replay();
    EXPECT_EQ(Count("OnContinueToNextLevel"), 1);
    EXPECT_EQ(Count("OnReplay"), 0);
    EXPECT_EQ(pacing.levelsPlayed, 1);

    // Stands for the end of the out animation. Only here does the stack change and the next level
    // start; the raised list also holds earlier events, so just its last two are compared.
    screen.ScreenDismissed();
    EXPECT_EQ(OnStack(), Stack{"GameScreen"});
    EXPECT_EQ(Count("OnTotalPlaysIncreased"), 1);
    EXPECT_EQ(Stack(raised.end() - 2, raised.end()), (Stack{"OnTotalPlaysIncreased", "OnStartGame"}))
        << "continuing straight into the next level starts it";
}

TEST_F(WinScreenTest, BackToMenuResetsTheAttemptsAndEndsOnTheMenu) {
    Progress().SetCurrentLevelAttempts(3);
    WinScreen& screen = ShowWin(true, true);
    // Ending the in animation also leads to eMoveOn, so the single touch below acts at once and is
    // not spent on a skip.
    screen.AnimationFinished();
    EXPECT_EQ(screen.CurrentTouchResult(), Touch::eMoveOn);
    screen.OnNextScreen();
    EXPECT_EQ(Progress().CurrentLevelAttempts(), 0);
    EXPECT_EQ(Count("OnBackToMenu"), 1);
    screen.ScreenDismissed();
    EXPECT_EQ(OnStack(), Stack{"MenuScreen"});
}

TEST_F(WinScreenTest, ReplayPressedTwiceReplaysOnceAndStartsTheLevelWhileTheStackIsReplaced) {
    WinScreen& screen = ShowWin();
    // Replay passes through the same gate as OnNextScreen: the first press skips, the second acts
    // and the third finds the action already taken.
    screen.Replay();
    EXPECT_EQ(screen.CurrentTouchResult(), Touch::eMoveOn) << "the first press skips";
    EXPECT_EQ(Count("OnReplay"), 0);
    screen.Replay();
    screen.Replay();
    EXPECT_EQ(Count("OnReplay"), 1);
    EXPECT_EQ(screen.GetDismissAction(), Action::eReplay);

    screen.ScreenDismissed();
    EXPECT_EQ(OnStack(), Stack{"GameScreen"});
    // An ASSERT, because the iterator three before the end would be invalid on a shorter list.
    // OnReplay was raised by the press, the other two by the dismissal.
    ASSERT_GE(raised.size(), 3u);
    EXPECT_EQ(Stack(raised.end() - 3, raised.end()), (Stack{"OnReplay", "OnTotalPlaysIncreased", "OnStartGame"}));
}

TEST_F(WinScreenTest, TheNextScreenFollowsTheActionAndTheConfiguration) {
    struct Case {
        const char* label;
        bool showNextScreenOnDismissed, backToMenu, act;
        Stack afterPresentNext, afterDismissed;
    };
    // With showNextScreenOnDismissed off, PresentNextScreen puts the next screen above the win
    // screen, and the dismissal then leaves only that one. With it on, ScreenDismissed chooses
    // alone, and without an action it falls back to the menu.
    const Case cases[] = {
        {"continue, pushed during the animation", false, false, true, {"WinScreen", "GameScreen"}, {"GameScreen"}},
        {"back to menu, pushed during the animation", false, true, true, {"WinScreen", "MenuScreen"}, {"MenuScreen"}},
        {"back to menu, the screen chooses", true, true, true, {}, {"MenuScreen"}},
        {"no action taken, the screen chooses", true, false, false, {}, {"MenuScreen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Screens().Clear();
        RunFrames(1);
        WinScreen& screen = ShowWin(c.showNextScreenOnDismissed, c.backToMenu);
        if (c.act) {
            screen.AnimationFinished();
            screen.OnNextScreen();
        }
        // Skipped when the screen chooses for itself, so the empty afterPresentNext lists in the
        // table are never compared.
        if (!c.showNextScreenOnDismissed) {
            screen.PresentNextScreen();
            EXPECT_EQ(OnStack(), c.afterPresentNext);
        }
        screen.ScreenDismissed();
        EXPECT_EQ(OnStack(), c.afterDismissed);
    }
}

TEST_F(WinScreenTest, ADueRatePromptFreezesThePresentationAndItsClosingLetsTheTouchMoveOnWithoutAnAd) {
    // Ads are ready and the screen may show one, so the zero interstitials at the end are due to
    // the rate prompt and not to the setup.
    UseAds(true, true);
    RateGameDefines::kCanShowRateGamePopup = true;
    WinScreen& screen = ShowWin(true, false, true);
    auto& animator = *screen.GetComponent<engine::Animator>();

    screen.OnNextScreenWithSkipGuard();
    EXPECT_EQ(screen.CurrentTouchResult(), Touch::eSkipAnimation) << "ignored, not even a skip";
    EXPECT_EQ(PlayingOn(screen), "");

    // With a prompt due, the end of the animation does not unlock moving on. It disables the
    // animator, raises the popup request and leaves the touch result at eSkipAnimation until the
    // popup's event arrives.
    screen.AnimationFinished();
    EXPECT_FALSE(animator.Enabled());
    EXPECT_EQ(Count("OnShowRateGamePopup"), 1);
    EXPECT_TRUE(screen.RateGameShown());
    EXPECT_EQ(screen.CurrentTouchResult(), Touch::eSkipAnimation);

    // This event releases both holds: the animator runs again and touches may move on.
    Raise(&GameEventService::OnRateGamePopupShown);
    EXPECT_TRUE(animator.Enabled());
    EXPECT_EQ(screen.CurrentTouchResult(), Touch::eMoveOn);
    screen.OnNextScreenWithSkipGuard();
    EXPECT_EQ(Count("OnContinueToNextLevel"), 0) << "the guarded entry stays closed";

    // The unguarded entry does go through, and continues at the first touch because the touch
    // result is already eMoveOn.
    screen.OnNextScreen();
    EXPECT_EQ(Count("OnContinueToNextLevel"), 1);
    EXPECT_EQ(adNetwork->shown, 0) << "no interstitial after a rate prompt";
}

TEST_F(WinScreenTest, AnInterstitialOnContinueShowsFirstThenTheScreenGoesOnAndThePacingHearsOfIt) {
    TestAdManager& pacing = UseAds(true, true);
    std::vector<std::string> raisedWhenSeen;
    // Copies the event list at the moment the pacing is told of the ad. Finding the continue event
    // in that copy proves the order, which the final list alone could not.
    pacing.onSeen = [&] { raisedWhenSeen = raised; };
    WinScreen& screen = ShowWin(true, false, true);
    screen.AnimationFinished();
    // The level counts as played straight away, but the continue event and the "Out" animation are
    // held back until the ad completes.
    screen.OnNextScreen();
    EXPECT_EQ(adNetwork->shown, 1);
    EXPECT_EQ(pacing.levelsPlayed, 1);
    EXPECT_EQ(Count("OnContinueToNextLevel"), 0);
    EXPECT_EQ(PlayingOn(screen), "");

    adNetwork->Complete(true);
    EXPECT_EQ(Count("OnContinueToNextLevel"), 1);
    EXPECT_EQ(PlayingOn(screen), "Out");
    EXPECT_EQ(pacing.adsSeen, 1);
    EXPECT_EQ(std::count(raisedWhenSeen.begin(), raisedWhenSeen.end(), "OnContinueToNextLevel"), 1)
        << "the level goes on before the pacing hears of the ad";
    // A repeated completion must not run the continuation again.
    adNetwork->Complete(true);
    EXPECT_EQ(Count("OnContinueToNextLevel"), 1);
}

TEST_F(WinScreenTest, AnInterstitialNotReadyIsPreloadedAndNeverDelaysLeaving) {
    UseAds(true, false);
    WinScreen& screen = ShowWin(true, false, true);
    screen.AnimationFinished();
    // Replay consults the interstitial as well. As none is ready, it asks for a preload and leaves
    // within the same call, without waiting for the network.
    screen.Replay();
    EXPECT_EQ(adNetwork->preloads, 1);
    EXPECT_EQ(adNetwork->shown, 0);
    EXPECT_EQ(Count("OnReplay"), 1);
}

}  // namespace
