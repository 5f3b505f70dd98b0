// Level progress and scoring through the level manager: balls burst as the car bursts them,
// one fixed step at a time.
#include "scoring_test_fixture.h"

#include "foundation/services/ServiceManager.h"

#include <memory>

namespace {

using Outcome = ProgressDataStore::LevelOutcome;
using ScoringLevelTest = ScoringFixture;

TEST_F(ScoringLevelTest, StartBallsCountNeitherForProgressNorForTheStreak) {
    BuildRow(5, 1);
    ASSERT_EQ(RemainingBalls(), 4) << "the start ball is burst when the level is built";
    Start();
    // Gives the running observer three steps in which it would report the start ball if it took it
    // for a new burst.
    Idle(3);
    EXPECT_TRUE(scores.empty()) << "the start burst is no scoring step";
    for (int i = 0; i < 4; ++i) BurstAndStep();
    // The start ball is left out of the total as well: four balls remain, so each is worth a
    // quarter.
    EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(manager->Streak().CurrentPerfectCount(), 4);
}

// A 40-ball streak at level 10: points, multiplier reports and stages per step.
TEST_F(ScoringLevelTest, TheStreakScalesThePointsAndPassesThreeStages) {
    // The row leaves 41 balls after the start ball, so 31 steps end well short of a win.
    BuildRow(42, 10);
    Start();
    for (int i = 0; i < 31; ++i) BurstAndStep();
    const std::vector<std::int32_t> points = StepPoints();
    ASSERT_EQ(points.size(), 31u);
    struct Row {
        int step;
        std::int32_t points;
        std::int32_t multiplier;
    };
    // From step 5 on, the rows fit a factor of 1.5 + step / 10 on the level number: step 11 gives
    // 2.6, so 26 points. The reported multiplier is that factor rounded, with halves going to the
    // even number: 2.5 is reported as 2, 3.5 as 4 and 4.5 as 4.
    for (const Row r : std::vector<Row>{{1, 10, 1}, {4, 10, 1}, {5, 20, 2}, {10, 25, 2}, {11, 26, 3},
                                        {20, 35, 4}, {30, 45, 4}, {31, 46, 5}}) {
        EXPECT_EQ(points[static_cast<std::size_t>(r.step - 1)], r.points) << "step " << r.step;
        EXPECT_EQ(multipliers[static_cast<std::size_t>(r.step - 1)], r.multiplier) << "step " << r.step;
    }
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3})) << "each stage once";
    EXPECT_EQ(manager->CurrentScore(), scores.back());
    // The stored last score follows during play; it does not wait for the win.
    EXPECT_EQ(Progress().LastScore(), scores.back());
    EXPECT_EQ(wins, 0);
}

TEST_F(ScoringLevelTest, StageCuesFollowTheStreakAfterTheFirstNewBest) {
    Progress().SetHighScore(1000000);  // never beaten here: only combo cues
    BuildRow(40, 1);
    Start();
    for (int i = 0; i < 32; ++i) BurstAndStep();
    // Each step raises a cue, None included, so the cue of step n is at index n - 1.
    ASSERT_EQ(cues.size(), 32u);
    EXPECT_EQ(cues[0], ScoreCue::None);
    EXPECT_EQ(cues[8], ScoreCue::None) << "step 9";
    EXPECT_EQ(cues[9], ScoreCue::NiceComboAppear) << "step 10";
    EXPECT_EQ(cues[10], ScoreCue::NiceComboScoreIncrease) << "step 11";
    EXPECT_EQ(cues[19], ScoreCue::GreatComboAppear) << "step 20";
    EXPECT_EQ(cues[20], ScoreCue::GreatComboScoreIncrease) << "step 21";
    EXPECT_EQ(cues[29], ScoreCue::PerfectComboAppear) << "step 30";
    EXPECT_EQ(cues[31], ScoreCue::PerfectComboScoreIncrease) << "step 32";
}

TEST_F(ScoringLevelTest, TwoBurstsInOneStepAreOneStreakStepAndOneShareOfPoints) {
    BuildRow(8, 3);
    Start();
    BurstAndStep(2);
    // The level number, 3, is paid once per step however many balls burst in it. Progress still
    // counts both, 2 of the 7 that remained.
    EXPECT_EQ(scores, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(manager->Streak().CurrentPerfectCount(), 1);
    EXPECT_EQ(progress, (std::vector<float>{2.0f / 7.0f}));
}

TEST_F(ScoringLevelTest, APauseBreaksTheStreakAnnouncingItOnlyFromFive) {
    BuildRow(20, 1);
    Start();
    for (int i = 0; i < 4; ++i) BurstAndStep();
    Idle(20);
    EXPECT_EQ(manager->Streak().NumberOfResets(), 0) << "0.4 s is no break";
    // Ten more steps bring the pause to 0.6 s, past the limit that the 0.4 s above stayed under.
    Idle(10);
    // Two separate counts: NumberOfResets includes short streaks and feeds the grade, while the
    // reset event is raised from a streak of 5.
    EXPECT_EQ(manager->Streak().NumberOfResets(), 1) << "a streak of 4 breaks";
    EXPECT_EQ(perfectResets, 0) << "but raises no reset";
    for (int i = 0; i < 5; ++i) BurstAndStep();
    // At level 1 the first four steps pay 1 and the fifth pays 2, so a 2 exactly here shows that
    // the count began again after the break.
    EXPECT_EQ(StepPoints().back(), 2) << "a fresh streak reaches the multiplier at 5";
    Idle(30);
    EXPECT_EQ(manager->Streak().NumberOfResets(), 2);
    EXPECT_EQ(perfectResets, 1) << "a streak of 5 announces its break";
    BurstAndStep();
    EXPECT_EQ(StepPoints().back(), 1) << "the multiplier is back at 1";
    EXPECT_EQ(multipliers.back(), 1);
    EXPECT_EQ(Progress().LastNumberOfResets(), 2);
}

TEST_F(ScoringLevelTest, TheGradeFollowsTheBreaks) {
    BuildRow(9, 1);
    struct Case {
        int breaks;
        Outcome grade;
    };
    // The cases sit on the edges between grades: 2 breaks are still Great, 3 to 5 are Good and 6
    // are Okay.
    for (const Case c : std::vector<Case>{{0, Outcome::Perfect}, {2, Outcome::Great}, {3, Outcome::Good},
                                          {5, Outcome::Good}, {6, Outcome::Okay}}) {
        SCOPED_TRACE(c.breaks);
        Events().OnReplay.Call(nullptr);  // a fresh build of the same level
        env.RunFrames(1);
        // The fixture's counter runs on across replays, so it is cleared to count this round's win
        // alone.
        wins = 0;
        Start();
        // Each round bursts one ball and waits 0.6 s, which breaks a streak of one. Eight balls
        // are available, so even 6 breaks leave 2 for the final step that wins.
        for (int i = 0; i < c.breaks; ++i) {
            BurstAndStep();
            Idle(30);
        }
        BurstAndStep(RemainingBalls());
        EXPECT_EQ(wins, 1);
        EXPECT_EQ(Progress().LastNumberOfResets(), c.breaks);
        EXPECT_EQ(Progress().LastLevelOutcome(), c.grade);
    }
}

TEST_F(ScoringLevelTest, AForcedWinGradesWhatWasPlayed) {
    LevelManager& level = BuildRow(9, 1);
    struct Case {
        int burstFirst;  // balls burst in one streak before the win is forced
        Outcome grade;
    };
    // Only 8 balls remain after the start ball, so 9 stands for playing the level out without
    // forcing. Bursting 7 and then forcing gives Great although no streak broke, so balls left
    // over lower the grade too.
    for (const Case c : std::vector<Case>{{9, Outcome::Perfect}, {7, Outcome::Great}, {0, Outcome::Okay}}) {
        SCOPED_TRACE(c.burstFirst);
        Events().OnReplay.Call(nullptr);
        env.RunFrames(1);
        wins = 0;
        Start();
        if (c.burstFirst > 0 && c.burstFirst < 9) BurstAndStep(c.burstFirst);
        if (c.burstFirst < 9) level.ForceWin();
        else BurstAndStep(RemainingBalls());
        // Further steps give the observer the chance to raise a second win after the forced one.
        Idle(5);
        EXPECT_EQ(wins, 1) << "one win, forced or played";
        EXPECT_EQ(Progress().LastLevelOutcome(), c.grade);
    }
}

TEST_F(ScoringLevelTest, AFirstPlaySetsTheNewBestAtItsFirstStepAndCuesItOnce) {
    BuildRow(15, 1);
    ASSERT_EQ(Progress().HighScore(), 0);
    Start();
    for (int i = 0; i < 10; ++i) BurstAndStep();
    ASSERT_EQ(cues.size(), 10u);
    // The stored best is 0, so the single point of the first step already beats it.
    EXPECT_EQ(cues[0], ScoreCue::NewHighscore);
    EXPECT_EQ(std::count(cues.begin(), cues.end(), ScoreCue::NewHighscore), 1);
    EXPECT_EQ(cues[9], ScoreCue::NiceComboAppear);
    EXPECT_TRUE(Progress().IsNewHighScore());
    // Ten of the 14 remaining balls are burst, so the level is still open: the new best is flagged
    // but not yet written.
    EXPECT_EQ(Progress().HighScore(), 0) << "the best score is stored at the win";
}

TEST_F(ScoringLevelTest, ANewBestIsCuedAtTheStepThatBeatsIt) {
    Progress().SetHighScore(3);
    BuildRow(10, 1);
    Start();
    for (int i = 0; i < 5; ++i) BurstAndStep();
    // At level 1 the total runs 1, 2, 3, 4. Equalling the best of 3 brings no cue, the fourth step
    // beats it, and the fifth does not cue it again.
    EXPECT_EQ(cues, (std::vector<ScoreCue>{ScoreCue::None, ScoreCue::None, ScoreCue::None, ScoreCue::NewHighscore,
                                           ScoreCue::None}));
}

TEST_F(ScoringLevelTest, AReplayScoresWithTheReplayedLevelsNumber) {
    // Set before the build, so the level number is worked out with the flag in place.
    Progress().SetIsReplay(true);
    BuildRow(6, 5);  // the level reached is 5; the replay is of level 4
    EXPECT_EQ(manager->LevelNumber(), 4);
    Start();
    BurstAndStep();
    EXPECT_EQ(scores, (std::vector<std::int32_t>{4}));
}

// The builder installs itself as every level's splat sink: a burst with the motor running is
// a pop-up position for the next scoring step, one with the motor off is none.
TEST_F(ScoringLevelTest, EachLevelsSplatManagerReportsScoringBurstsToTheBuilder) {
    BuildRow(6, 1);
    for (int build = 0; build < 2; ++build) {
        const std::string what = build ? "after a replay" : "first build";
        Start();
        // Fetched again in each round, because the replay at the end of the loop rebuilds the
        // level and its splat manager.
        SplatManager* splats = manager->CurrentSplatManager();
        ASSERT_NE(splats, nullptr) << what;
        EXPECT_EQ(splats->GetLevelManager(), manager) << what;
        PaintBall& driven = *manager->CurrentPaintBalls()[1];
        PaintBall& coasted = *manager->CurrentPaintBalls()[2];
        driven.Burst();
        splats->SpawnSplats(driven.GetTransform(), true);
        coasted.Burst();
        splats->SpawnSplats(coasted.GetTransform(), false);
        // Both balls burst, but just the one sprayed with the motor on is queued. Both still fall
        // into the single scoring step that follows.
        EXPECT_EQ(manager->PendingScores(), std::vector<engine::Vec3>{driven.GetTransform().Position()}) << what;
        const std::size_t before = scores.size();
        Step();
        EXPECT_TRUE(manager->PendingScores().empty()) << what << ": taken by the scoring step";
        EXPECT_EQ(scores.size(), before + 1) << what;
        Events().OnReplay.Call(nullptr);
        env.RunFrames(1);
    }
}

TEST_F(ScoringLevelTest, TheWinIsRaisedOnceAndStoresTheRecord) {
    BuildRow(4, 1);
    Start();
    for (int i = 0; i < 3; ++i) BurstAndStep();
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(Progress().LastScore(), 3);
    EXPECT_EQ(Progress().HighScore(), 3);
    EXPECT_EQ(Progress().LastLevelOutcome(), Outcome::Perfect);
    // Compared as exact text, so a change to a key, its order or a number's format fails here.
    EXPECT_EQ(env.store.GetString("pds"), R"({"lc":1,"ls":3,"la":0,"cl":0,"ir":false,"hs":3,"ta":0})");
    // The 0.8 s are longer than the pause that breaks a streak, so an observer still running would
    // have had time to act.
    Idle(40);
    EXPECT_EQ(wins, 1) << "the observer ended with the win";
    EXPECT_EQ(scores.size(), 3u);
    EXPECT_EQ(perfectResets, 0);
}

TEST_F(ScoringLevelTest, TheEndEffectGoesWithTheLevelAndCuesTheConfetti) {
    WriteTemplate("Test/EndVfx.json", R"({"name": "EndVfx"})");
    BuildRow(3, 1, [&](LevelManager& lm) { lm._gameEndVfx = Ref("Test/EndVfx.json"); });
    Start();
    // Two balls remain after the start ball, so this one step wins the level.
    BurstAndStep(2);
    ASSERT_EQ(wins, 1);
    EXPECT_EQ(ElementNames().back(), "EndVfx");
    EXPECT_EQ(cues.back(), ScoreCue::WinScreenConfetti);
}

TEST_F(ScoringLevelTest, ANewBestIsReportedToTheLeaderboardOnce) {
    auto* registry = Vantorel::ServiceManager::GetInstance(true);
    // The registry takes ownership; the returned pointer is kept only to read the report count and
    // is valid while the service stays registered.
    auto* platform = registry->AddService(std::make_unique<Vantorel::GamePlatformService>());
    registry->AddService(std::make_unique<Vantorel::LeaderboardService>());
    BuildRow(6, 2);
    Start();
    for (int i = 0; i < 5; ++i) BurstAndStep();
    ASSERT_EQ(wins, 1);
    EXPECT_EQ(platform->ScoreReportCount(), 1);
    EXPECT_EQ(Progress().HighScore(), 12) << "2, 2, 2, 2, then 4 at the multiplied fifth step";

    // The same level again, scoring less than the best: no report.
    Events().OnReplay.Call(nullptr);
    env.RunFrames(1);
    Start();
    // This run pays 2 for the first ball, loses the streak in the pause and pays 2 for the other
    // four in one step. Its total of 4 stays under 12.
    BurstAndStep();
    Idle(30);
    BurstAndStep(RemainingBalls());
    ASSERT_EQ(wins, 2);
    EXPECT_FALSE(Progress().IsNewHighScore());
    EXPECT_EQ(Progress().HighScore(), 12) << "the best stays";
    EXPECT_EQ(platform->ScoreReportCount(), 1);
}

TEST_F(ScoringLevelTest, ASecondStartRestartsTheOneObserver) {
    BuildRow(6, 1);
    Start();
    BurstAndStep();
    Start();
    BurstAndStep();
    // A second observer beside the first would add entries, and a score carried over would make
    // the second one 2. The streak also begins again at 1.
    EXPECT_EQ(scores, (std::vector<std::int32_t>{1, 1})) << "one observer, its score started again";
    EXPECT_EQ(manager->Streak().CurrentPerfectCount(), 1);
}

TEST_F(ScoringLevelTest, ARebuildStopsTheObserver) {
    BuildRow(6, 1);
    Start();
    BurstAndStep();
    Events().OnReplay.Call(nullptr);
    env.RunFrames(1);
    // Every remaining ball is burst, which would win the level if an observer were watching.
    // Without a Start after the rebuild, neither a score nor a win may follow.
    ASSERT_TRUE(Burst(RemainingBalls()));
    Idle(5);
    EXPECT_EQ(scores.size(), 1u) << "no observer runs until the next start";
    EXPECT_EQ(wins, 0);
}

}  // namespace
