// What the authored templates rely on: every field and method of the screens reachable by
// name, and animation events of real clips calling them.
#include "screens_fixture.h"

#include "engine/core/Templates.h"
#include "screens/GameScreen.h"
#include "screens/WinScreen.h"

namespace {

using Stack = std::vector<std::string>;

class ScreenTemplatesTest : public ScreensFixture {};

TEST_F(ScreenTemplatesTest, EveryFieldAndMethodOfTheScreensAndWidgetsIsRegisteredByName) {
    struct Type {
        const char* name;
        std::vector<const char*> fields;
        std::vector<const char*> methods;
    };
    // The names are strings that templates and clips use, so renaming a member breaks them without
    // a compile error; a new field or method belongs in its row here. Empty lists, as for
    // ButtonPressedState, check just that the type itself is registered.
    const Type types[] = {
        {"GameScreen",
         {"_blocksVisibility", "_screenOutAnimationName", "_scoreLabel", "_currentLevelLabel", "_nextLevelLabel",
          "_progressBar", "_showNextScreenOnDismissed", "_sliderFillImage", "_bottomUI", "_stickyUntilLevel",
          "_fadeOutAfterSeconds", "_reappearSecondsOfInactivity", "_inGameDisappearTimeOut", "_bottomAnimator",
          "_bottomIdleAnimation", "_bottomTurnLeftAnimation", "_bottomTurnRightAnimation", "_stage1Animator",
          "_stage2Animator", "_stage3Animator", "_stage1Root", "_stage2Root", "_stage3Root", "_stage1MultiplierLabel",
          "_stage2MultiplierLabel", "_stage3MultiplierLabel", "_comboInAnimationName", "_comboOutAnimationName",
          "_comboPulseAnimationName", "_comboInAnimationDuration", "_highScoreRootObjects"},
         {"GameScreenPresented", "GameScreenDismissed", "PresentNextScreen", "ReplayLevel"}},
        {"MenuScreen",
         {"_blocksVisibility", "_levelLabel", "_startLevelButton", "_menuOutAnimationName", "_inputToStartGame",
          "_requiredMouseDeltaToStartGame", "_showGameScreenOnDismissed", "_toggleAudioButton",
          "_toggleAudioButtonEnabled", "_minPresentationTimeBeforeMovingOn", "_highscoreRootObj", "_highscoreLabel",
          "_canShowAdOnDismiss"},
         {"MenuScreenPresented", "MenuScreenDismissed", "PresentGameScreen", "TryDismiss", "ShowGdprSettings"}},
        {"WinScreen",
         {"_blocksVisibility", "_screenOutAnimationName", "_screenSkipAnimationName", "_scoreLabel",
          "_showNextScreenOnDismissed", "_backToMenuOnDismissed", "_perfectScoreElements", "_greatScoreElements",
          "_goodScoreElements", "_highscoreObjects", "_canShowAdOnDismiss"},
         {"InSfx", "StartCountUpAnimation", "PlayOutcomeSfx", "AnimationFinished", "OutSfx", "PresentNextScreen",
          "ScreenDismissed", "OnNextScreen", "OnNextScreenWithSkipGuard", "Replay"}},
        {"LoseScreen",
         {"_blocksVisibility", "_screenOutAnimationName", "_scoreLabel", "_showNextScreenOnDismissed",
          "_backToMenuOnDismissed"},
         {"OnNextScreen", "PresentNextScreen", "ScreenDismissed"}},
        {"CountIntUp", {"_from", "_to", "_duration"}, {"StartCountUp", "SkipCountUp"}},
        {"CountUpNumber", {"_from", "_to", "_duration"}, {"StartCountUp"}},
        {"ButtonPressedState", {}, {}},
    };
    const engine::ComponentRegistry& registry = env.engine->Components();
    for (const Type& type : types) {
        SCOPED_TRACE(type.name);
        const auto* info = registry.Find(type.name);
        // Fatal, because info is dereferenced below; the names use EXPECT, so one run reports each
        // missing one.
        ASSERT_NE(info, nullptr);
        for (const char* field : type.fields) EXPECT_TRUE(info->fields.contains(field)) << field;
        for (const char* method : type.methods) EXPECT_TRUE(info->methods.contains(method)) << method;
    }
}

TEST_F(ScreenTemplatesTest, TheWinScreensInAnimationPresentsTheLevelThroughItsEvents) {
    // Written before the first load, as the fixture asks. Score and outcome are set before the
    // screen enters too, since its In animation starts the count and picks the outcome sound from
    // them.
    WriteScreenTemplate("WinScreen", kWinEventsController);
    Progress().SetLastScore(800);
    Progress().SetLastLevelOutcome(ProgressDataStore::LevelOutcome::Great);
    Screens().ReplaceAll("WinScreen");
    auto* screen = dynamic_cast<WinScreen*>(Screens().CurrentScreen());
    ASSERT_NE(screen, nullptr);
    // At 0.3 s the events at 0 and 0.1 s have fired and those at 0.4 and 0.5 s have not: the entry
    // sound has played and the count is running, but the outcome is still to come. A tap now would
    // skip.
    RunSeconds(0.3f);
    EXPECT_EQ(Cues("WinScreenSfxIn"), 1);
    EXPECT_GT(Cues("WinScreenCounter"), 0) << "the count runs";
    EXPECT_EQ(screen->CurrentTouchResult(), WinScreen::TouchResult::eSkipAnimation);
    // Now at 0.7 s, past the last event at 0.5 s. The Great outcome has played its own cue with
    // one heavy haptic, and a tap moves on.
    RunSeconds(0.4f);
    EXPECT_EQ(Cues("WinScreenGreatScore"), 1);
    EXPECT_EQ(HeavyHaptics(), 1);
    EXPECT_EQ(screen->CurrentTouchResult(), WinScreen::TouchResult::eMoveOn) << "the last event ends the presentation";
}

TEST_F(ScreenTemplatesTest, TheGameScreensOutAnimationMovesTheStackOnWhenItEnds) {
    WriteScreenTemplate("GameScreen", kGameEventsController);
    // With this flag the screen itself chooses what follows; here that is the win screen, because
    // the game was won.
    Push<GameScreen>("GameScreen", [](GameScreen& s) { s._showNextScreenOnDismissed = true; });
    Raise(&GameEventService::OnGameWon);
    // Two frames are about 0.03 s, well before the event at 0.2 s that calls GameScreenDismissed,
    // so the stack must not have moved. The further 0.3 s carry the clip past its end.
    RunFrames(2);
    EXPECT_EQ(OnStack(), Stack{"GameScreen"});
    RunSeconds(0.3f);
    EXPECT_EQ(OnStack(), Stack{"WinScreen"});
}

}  // namespace
