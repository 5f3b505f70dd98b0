// The lose screen: the score it shows and its one button, taken once, to a retry or the menu.
#include "screens_fixture.h"

#include "screens/LoseScreen.h"

namespace {

using Action = LoseScreen::DismissAction;
using Stack = std::vector<std::string>;

class LoseScreenTest : public ScreensFixture {
protected:
    // Both flags are set before the push, because Push runs this lambda between loading and
    // pushing; the screen enters already configured.
    LoseScreen& ShowLose(bool showNextScreenOnDismissed, bool backToMenu) {
        return Push<LoseScreen>("LoseScreen", [&](LoseScreen& s) {
            s._showNextScreenOnDismissed = showNextScreenOnDismissed;
            s._backToMenuOnDismissed = backToMenu;
        });
    }
};

// The template's label text is "Score: {0}", so the label is its own format: 12345 takes the place
// of {0}, without a thousands separator.
TEST_F(LoseScreenTest, TheLabelShowsTheLastScoreInPlainDecimal) {
    Progress().SetLastScore(12345);
    EXPECT_EQ(TextOf(ShowLose(true, false)._scoreLabel), "Score: 12345");
}

TEST_F(LoseScreenTest, AnEmptyLabelStaysEmpty) {
    Progress().SetLastScore(12345);
    // The label is emptied before the push, so on entry there is no format left to fill and the
    // score must not appear in it.
    LoseScreen& screen = Push<LoseScreen>("LoseScreen", [](LoseScreen& s) { s._scoreLabel.Get()->SetText(""); });
    EXPECT_EQ(TextOf(screen._scoreLabel), "");
}

// The retry goes into the level: the rebuild is asked for at the tap, the start as the
// screen leaves (a game screen reached without a start never arms the car).
TEST_F(LoseScreenTest, RetryRaisesOnRetryOnceAndStartsTheLevelOnAFreshGameScreen) {
    LoseScreen& screen = ShowLose(true, false);
    screen.OnNextScreen();
    // The second tap comes while the screen is already leaving and must add nothing to the counts
    // below.
    screen.OnNextScreen();
    EXPECT_EQ(Count("OnRetry"), 1);
    EXPECT_EQ(Count("OnBackToMenu"), 0);
    EXPECT_EQ(Count("OnStartGame"), 0) << "not before the screen leaves";
    EXPECT_EQ(screen.GetDismissAction(), Action::eBackToLevel);
    EXPECT_EQ(PlayingOn(screen), "Out");
    screen.ScreenDismissed();
    EXPECT_EQ(OnStack(), Stack{"GameScreen"});
    EXPECT_NE(Screens().CurrentScreen(), &screen);
    EXPECT_EQ(raised, (Stack{"OnRetry", "OnStartGame"}));
}

TEST_F(LoseScreenTest, TheButtonLeadsWhereTheScreenIsConfiguredTo) {
    struct Case {
        const char* label;
        bool showNextScreenOnDismissed, backToMenu;
        const char* event;
        Stack afterPresentNext, afterDismissed;
    };
    // The first row's empty afterPresentNext is not compared: PresentNextScreen is called just in
    // the rows whose screen does not choose the next one itself.
    const Case cases[] = {
        {"menu, the screen chooses", true, true, "OnBackToMenu", {}, {"MenuScreen"}},
        {"menu, pushed during the animation", false, true, "OnBackToMenu", {"LoseScreen", "MenuScreen"}, {"MenuScreen"}},
        {"retry, pushed during the animation", false, false, "OnRetry", {"LoseScreen", "GameScreen"}, {"GameScreen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Screens().Clear();
        RunFrames(1);
        // Cleared after the old screens have gone, since leaving screens raise events of their own
        // that would otherwise count for this row.
        raised.clear();
        Progress().SetCurrentLevelAttempts(2);
        LoseScreen& screen = ShowLose(c.showNextScreenOnDismissed, c.backToMenu);
        screen.OnNextScreen();
        EXPECT_EQ(raised, Stack{c.event});
        EXPECT_EQ(Progress().CurrentLevelAttempts(), 2) << "the lose screen keeps the attempts";
        if (!c.showNextScreenOnDismissed) {
            // Puts the next screen on top of the lose screen, so two are on the stack;
            // ScreenDismissed then takes away the lower one.
            screen.PresentNextScreen();
            EXPECT_EQ(OnStack(), c.afterPresentNext);
        }
        screen.ScreenDismissed();
        EXPECT_EQ(OnStack(), c.afterDismissed);
        EXPECT_EQ(Count("OnStartGame"), c.afterDismissed == Stack{"GameScreen"} ? 1 : 0) << "only a retry starts the level";
    }
}

}  // namespace
