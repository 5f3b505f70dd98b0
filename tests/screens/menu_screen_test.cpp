// The menu before each level: what it shows, which input starts the level and when, the
// interstitial moment on the way out, and the screen it leaves for.
#include "screens_fixture.h"

#include "screens/MenuScreen.h"

namespace {

using State = Vantorel::ScreenBase::State;
using Input = MenuScreen::InputType;
using Stack = std::vector<std::string>;

class MenuScreenTest : public ScreensFixture {
protected:
    // The defaults give a menu with no drag distance and no ad moment, so a test names just what
    // it is about. The values are set before the push, like those of any screen configured through
    // Push.
    MenuScreen& ShowMenu(Input input, float requiredDelta = 0, bool canShowAd = false) {
        return Push<MenuScreen>("MenuScreen", [&](MenuScreen& s) {
            s._inputToStartGame = input;
            s._requiredMouseDeltaToStartGame = requiredDelta;
            s._canShowAdOnDismiss = canShowAd;
        });
    }
    // Past the input lock of a new menu.
    void PassTheLock() { RunSeconds(0.3f); }
    // Counts since the last raised.clear(), so a test that loops over cases must clear the record
    // before each one.
    int Starts() const { return Count("OnStartGame"); }
};

TEST_F(MenuScreenTest, EntryShowsTheLevelTheHighScoreAndTheAudioButtonAsConfigured) {
    struct Case {
        std::int32_t highScore;
        bool audioButton;
    };
    Progress().SetLevelCounter(7);
    // A high score of 0 hides the whole high score group, though its label is still filled with
    // "0"; 12345 shows it, with a thousands separator.
    for (const Case c : {Case{0, true}, Case{12345, false}}) {
        SCOPED_TRACE(c.highScore);
        Screens().Clear();
        Progress().SetHighScore(c.highScore);
        MenuScreen& menu = Push<MenuScreen>("MenuScreen", [&](MenuScreen& s) { s._toggleAudioButtonEnabled = c.audioButton; });
        EXPECT_EQ(TextOf(menu._levelLabel), "Level 7");
        EXPECT_EQ(menu._highscoreRootObj->ActiveSelf(), c.highScore > 0);
        EXPECT_EQ(TextOf(menu._highscoreLabel), c.highScore > 0 ? "12,345" : "0");
        EXPECT_EQ(menu._toggleAudioButton->ActiveSelf(), c.audioButton);
        // The other tests lean on this quarter of a second: PassTheLock runs 0.3 s to be past it.
        EXPECT_FLOAT_EQ(menu.MoveOnLockTime(), 0.25f);
    }
}

TEST_F(MenuScreenTest, ATouchDuringTheLockIsIgnoredAndOneHeldThroughItStartsRightAfter) {
    MenuScreen& menu = ShowMenu(Input::eMouse);
    input.ScriptPointerDown({270, 480});
    RunFrames(13);  // 0.22 s
    EXPECT_EQ(Starts(), 0);
    EXPECT_EQ(menu.GetState(), State::ePresenting);
    // Three more frames make 16, about 0.27 s, which is past the 0.25 s lock. The pointer has been
    // down all along, so no new press is needed: this mode reads the held state, not the edge.
    RunFrames(3);
    EXPECT_EQ(Starts(), 1);
    EXPECT_EQ(menu.GetState(), State::eDismissing);
    EXPECT_EQ(PlayingOn(menu), "Out");
    EXPECT_EQ(Cues("UI_StartGame"), 1);
    RunFrames(5);
    EXPECT_EQ(Starts(), 1) << "the held touch keeps testing, but the menu is leaving";
    input.ScriptPointerUp();
    RunFrames(1);
}

TEST_F(MenuScreenTest, PressAndReleaseModesStartOnTheirOwnEdge) {
    struct Case {
        Input mode;
        int startsAfterPress;
        int startsAfterRelease;
    };
    // The counts add up within a case: press mode has its start at the press and gains none at the
    // release, release mode goes from 0 to 1.
    for (const Case c : {Case{Input::eMouseDown, 1, 1}, Case{Input::eMouseUp, 0, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Screens().Clear();
        raised.clear();
        ShowMenu(c.mode);
        // The press must come after the lock, or press mode would miss its edge and the first case
        // would count 0.
        PassTheLock();
        input.ScriptPointerDown({270, 480});
        RunFrames(1);
        EXPECT_EQ(Starts(), c.startsAfterPress);
        input.ScriptPointerUp();
        RunFrames(1);
        EXPECT_EQ(Starts(), c.startsAfterRelease);
    }
}

TEST_F(MenuScreenTest, InPressModeATouchBegunDuringTheLockDoesNotStartTheLevel) {
    ShowMenu(Input::eMouseDown);
    RunFrames(2);
    input.ScriptPointerDown({270, 480});
    // About 0.33 s have passed by the end of this call, so the lock is over while the pointer is
    // still down. Holding it gives no second down edge, and the release is not one either.
    PassTheLock();
    EXPECT_EQ(Starts(), 0) << "its down edge fell in the lock";
    input.ScriptPointerUp();
    RunFrames(1);
    EXPECT_EQ(Starts(), 0);
}

TEST_F(MenuScreenTest, InDragModeATapDoesNothingAndADragOfTheRequiredDistanceStarts) {
    ShowMenu(Input::eMouseDelta, 50);
    PassTheLock();
    input.ScriptPointerDown({100, 100});
    RunFrames(1);
    input.ScriptPointerUp();
    RunFrames(2);
    EXPECT_EQ(Starts(), 0) << "a tap";

    input.ScriptPointerDown({100, 100});
    RunFrames(1);
    input.ScriptPointerMove({130, 120});  // 36 px
    RunFrames(1);
    EXPECT_EQ(Starts(), 0);
    // The distance is taken from where the press began: (30, 20) is about 36 and falls short, (0,
    // 50) is exactly 50 and is enough. The last step alone is about 42, so a test of single moves
    // would not start here.
    input.ScriptPointerMove({100, 150});  // 50 px
    RunFrames(1);
    EXPECT_EQ(Starts(), 1);
    input.ScriptPointerUp();
    RunFrames(1);
}

TEST_F(MenuScreenTest, InButtonModeOnlyTheStartButtonStartsTheLevel) {
    MenuScreen& menu = ShowMenu(Input::eNone);
    PassTheLock();
    input.ScriptPointerDown({270, 480});
    RunFrames(2);
    EXPECT_EQ(Starts(), 0) << "a touch elsewhere";
    input.ScriptPointerUp();
    RunFrames(1);

    // The widget is pressed directly, without the scripted pointer, so the test does not depend on
    // where the button lies on the screen. The start is looked for after the next frame.
    menu._startLevelButton->OnPointerDown({});
    RunFrames(1);
    EXPECT_EQ(Starts(), 1);
}

TEST_F(MenuScreenTest, TwoQuickStartsStartTheLevelOnce) {
    MenuScreen& menu = ShowMenu(Input::eNone);
    // Called straight after the push: the lock holds back touches, not a direct call. The first
    // call moves the menu to dismissing, which makes the second one do nothing.
    menu.TryDismiss();
    menu.TryDismiss();
    EXPECT_EQ(Starts(), 1);
    EXPECT_EQ(Cues("UI_StartGame"), 1);
}

TEST_F(MenuScreenTest, AnInterstitialDueAndReadyShowsFirstAndTheLevelStartsWhenItEnds) {
    TestAdManager& pacing = UseAds(true, true);
    MenuScreen& menu = ShowMenu(Input::eNone, 0, true);
    menu.TryDismiss();
    EXPECT_EQ(adNetwork->shown, 1);
    // The menu is already dismissing, which blocks another try, but the start event, the Out
    // animation and the cue are all held until the ad reports its end.
    EXPECT_EQ(Starts(), 0);
    EXPECT_EQ(menu.GetState(), State::eDismissing);
    EXPECT_EQ(PlayingOn(menu), "") << "the menu waits, unchanged";
    menu.TryDismiss();
    EXPECT_EQ(adNetwork->shown, 1);

    adNetwork->Complete(false);  // a failed ad ends the moment just the same
    EXPECT_EQ(Starts(), 1);
    EXPECT_EQ(PlayingOn(menu), "Out");
    EXPECT_EQ(pacing.adsSeen, 1);
    EXPECT_EQ(Cues("UI_StartGame"), 0) << "no start cue after an ad";
    adNetwork->Complete(true);
    EXPECT_EQ(Starts(), 1) << "the menu stopped listening to the ad service";
}

TEST_F(MenuScreenTest, WithoutAnInterstitialToShowTheLevelStartsAtOnce) {
    struct Case {
        const char* label;
        bool withAds, canShowAd, adDue, ready;
        int preloads;
    };
    // The row without pacing has to come first. UseAds registers its service and component for the
    // rest of the test, so no later row could be without them.
    const Case cases[] = {
        {"no pacing in the scene", false, true, true, true, 0},
        {"the menu is no ad moment", true, false, true, true, 0},
        {"no ad is due", true, true, false, true, 0},
        {"due but not ready: preload", true, true, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Screens().Clear();
        raised.clear();
        // A cue's voice plays for 5 s and no frames run between the rows, so earlier rows are
        // still counted; the difference is what this row added. The manifest gives this cue four
        // voices, just enough for the four rows.
        const int cuesBefore = Cues("UI_StartGame");
        if (c.withAds) {
            UseAds(c.adDue, c.ready);
            // The fake network is kept from row to row, so its preload count has to start again.
            // The shown count needs no reset, as it is expected to stay 0 throughout.
            adNetwork->preloads = 0;
        }
        MenuScreen& menu = ShowMenu(Input::eNone, 0, c.canShowAd);
        menu.TryDismiss();
        EXPECT_EQ(Starts(), 1);
        EXPECT_EQ(Cues("UI_StartGame"), cuesBefore + 1);
        // Null in the first row, where UseAds has not been called yet.
        if (adNetwork) {
            EXPECT_EQ(adNetwork->shown, 0);
            EXPECT_EQ(adNetwork->preloads, c.preloads);
        }
    }
}

TEST_F(MenuScreenTest, LeavingReplacesTheStackOrRemovesTheMenuUnderTheGameScreen) {
    // With this flag the menu picks the next screen itself: MenuScreenDismissed replaces the whole
    // stack with the game screen.
    MenuScreen& chooses = Push<MenuScreen>("MenuScreen", [](MenuScreen& s) { s._showGameScreenOnDismissed = true; });
    chooses.MenuScreenPresented();
    EXPECT_EQ(chooses.GetState(), State::ePresented);
    chooses.TryDismiss();
    chooses.MenuScreenDismissed();
    EXPECT_EQ(OnStack(), Stack{"GameScreen"});

    Screens().Clear();
    RunFrames(1);
    MenuScreen& pushes = ShowMenu(Input::eNone);
    pushes.TryDismiss();
    // The other way out: the game screen is pushed over the menu while it leaves, and
    // MenuScreenDismissed then removes just the menu beneath it.
    pushes.PresentGameScreen();
    EXPECT_EQ(OnStack(), (Stack{"MenuScreen", "GameScreen"}));
    pushes.MenuScreenDismissed();
    EXPECT_EQ(OnStack(), Stack{"GameScreen"});
}

TEST_F(MenuScreenTest, ThePrivacyButtonAsksForTheSettings) {
    ShowMenu(Input::eNone).ShowGdprSettings();
    EXPECT_EQ(Count("OnShowGdprSettings"), 1);
    EXPECT_EQ(Starts(), 0);
}

}  // namespace

namespace {

// The mediation network behind the moment: an ad that is due but not filled never holds the
// level up; one that is filled starts it as soon as it appears.
TEST_F(MenuScreenTest, WithTheNetworkOutOfAdsTheMomentAnswersNoAdAndTheLevelStartsAtOnce) {
    UseMediationAds(true, {.fillRate = 0});
    RunSeconds(0.5f);
    // The first of the two requests counted below. It fails for want of a fill, so TryDismiss
    // finds an ad due but not ready, starts the level and asks a second time.
    Vantorel::GetService<Vantorel::AdService>()->PreloadInterstitial();
    RunSeconds(0.5f);
    EXPECT_TRUE(env.log.Contains("Mopub: Failed to load interstitial, error: No fill"));

    MenuScreen& menu = ShowMenu(Input::eNone, 0, true);
    menu.TryDismiss();
    EXPECT_EQ(Starts(), 1);
    EXPECT_EQ(PlayingOn(menu), "Out");
    EXPECT_EQ(testNetwork->Counters().interstitialRequests, 2) << "a preload for next time";
    RunSeconds(0.5f);
    EXPECT_EQ(testNetwork->Screen().creative, platform::TestCreative::None);
    EXPECT_EQ(ads->adsSeen, 0);
}

TEST_F(MenuScreenTest, AFilledInterstitialStartsTheLevelWhenItAppearsAndItsCloseChangesNothing) {
    UseMediationAds(true);
    RunSeconds(0.5f);
    Vantorel::GetService<Vantorel::AdService>()->PreloadInterstitial();
    RunSeconds(0.5f);
    MenuScreen& menu = ShowMenu(Input::eNone, 0, true);
    menu.TryDismiss();
    // The creative is already on the network's screen, but its callback has not arrived; the
    // frames below deliver it.
    EXPECT_EQ(Starts(), 0);
    EXPECT_EQ(testNetwork->Screen().creative, platform::TestCreative::Interstitial);
    RunFrames(3);
    EXPECT_EQ(Starts(), 1) << "the ad's first completion is its appearing";
    EXPECT_EQ(ads->adsSeen, 1);
    RunSeconds(3);
    ASSERT_TRUE(testNetwork->CloseCreative());
    RunFrames(3);
    EXPECT_EQ(Starts(), 1);
    // One completion is logged when the ad appears and one when it closes. The second finds the
    // menu no longer listening, so the start count stays at 1.
    EXPECT_EQ(env.log.Count("Mopub: finishing showing interstitial: "), 2);
}

}  // namespace
