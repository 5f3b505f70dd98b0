// The scoring's pure rules: the perfect streak step by step, rounding, grades, cue choice.
#include "gameplay/scoring/PerfectStreak.h"
#include "gameplay/scoring/ScoreCue.h"
#include "gameplay/scoring/ScoreMath.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Outcome = ProgressDataStore::LevelOutcome;
// The time passed with each call of Step. The pause test's count of 25 idle steps rests on this
// length, so changing it shifts that window.
constexpr float kStep = 0.02f;

// The halves listed are exact in binary floating point, so they are true ties: 2.5 goes down to 2
// while 3.5 goes up to 4. The tie at -2.5 shows that the rule is the same below zero.
TEST(ScoringRulesTest, RoundingTakesHalvesToTheEvenNeighbour) {
    struct Case {
        float value;
        std::int32_t expected;
    };
    for (const Case c : std::vector<Case>{{2.5f, 2}, {3.5f, 4}, {4.5f, 4}, {2.4f, 2}, {2.6f, 3}, {0.5f, 0}, {1.5f, 2}, {-2.5f, -2}})
        EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
    // Converting a float outside the integer's range is undefined behaviour in C++, so the
    // function has to limit the value before it converts.
    EXPECT_EQ(RoundHalfEven(1e20f), std::numeric_limits<std::int32_t>::max()) << "clamped, not undefined";
}

// One burst per step with the defaults: the multiplier, the stage entered, the points at level 10.
TEST(ScoringRulesTest, StreakStepsFollowTheDefaults) {
    // The first four steps stay at 1.0, step 5 jumps to 2.0 and each later step adds 0.1: step 10
    // gives 2.0 + 5 * 0.1 = 2.5, which is 25 points at level 10. The reported number rounds ties
    // to even, so 2.5 reports 2, 3.5 and 4.5 both report 4, and only step 31 reaches 5.
    struct Row {
        std::int32_t step;
        float multiplier;
        std::int32_t stage;
        std::int32_t pointsAtLevel10;
        std::int32_t reported;
    };
    const std::vector<Row> rows{
        {1, 1.0f, 0, 10, 1},  {4, 1.0f, 0, 10, 1},  {5, 2.0f, 0, 20, 2},  {6, 2.1f, 0, 21, 2},
        {10, 2.5f, 1, 25, 2}, {11, 2.6f, 0, 26, 3}, {15, 3.0f, 0, 30, 3}, {20, 3.5f, 2, 35, 4},
        {25, 4.0f, 0, 40, 4}, {30, 4.5f, 3, 45, 4}, {31, 4.6f, 0, 46, 5},
    };
    PerfectStreak streak;
    streak.Restart({});
    std::size_t next = 0;
    // The step number doubles as the running total of bursts, so each call brings exactly one new
    // burst.
    for (std::int32_t step = 1; step <= 31; ++step) {
        const auto result = streak.Step(step, kStep);
        ASSERT_TRUE(result.scored) << step;
        EXPECT_EQ(streak.CurrentPerfectCount(), step);
        // One cursor walks the rows, so they must stay sorted by step. Steps without a row are
        // still checked: they must enter no stage.
        if (next < rows.size() && rows[next].step == step) {
            const Row& row = rows[next++];
            EXPECT_NEAR(streak.CurrentScoreMultiplier(), row.multiplier, 1e-5f) << step;
            EXPECT_EQ(result.stageEntered, row.stage) << step;
            EXPECT_EQ(StepPoints(streak.CurrentScoreMultiplier(), 10), row.pointsAtLevel10) << step;
            // This is stricter than the tolerance above: a multiplier a hair over 2.5 at step 10
            // would report 3, and one a hair under 3.5 at step 20 would also report 3 instead of
            // 4.
            EXPECT_EQ(RoundHalfEven(streak.CurrentScoreMultiplier()), row.reported) << step;
        } else {
            EXPECT_EQ(result.stageEntered, 0) << step;
        }
    }
    // A row out of order would stall the cursor and leave the rows after it unchecked; this
    // catches it.
    EXPECT_EQ(next, rows.size());
}

// Step takes the total of bursts so far and compares it with the total it knew. Going from 0 to 3
// raises the streak by one, while the count of splats keeps all three.
TEST(ScoringRulesTest, SeveralBurstsSinceTheLastStepAreOneStreakStep) {
    PerfectStreak streak;
    streak.Restart({});
    EXPECT_TRUE(streak.Step(3, kStep).scored);
    EXPECT_EQ(streak.CurrentPerfectCount(), 1);
    EXPECT_EQ(streak.NumberOfInactiveSplats(), 3);
    EXPECT_FALSE(streak.Step(3, kStep).scored) << "no new burst";
    EXPECT_FALSE(streak.Step(2, kStep).scored) << "a count that went down is not a burst";
    EXPECT_FALSE(streak.Step(0, kStep).scored);
}

TEST(ScoringRulesTest, APauseBreaksTheStreakAndAnnouncesItOnlyFromTheTrigger) {
    struct Case {
        std::int32_t length;
        bool announced;
    };
    // Lengths 4 and 5 sit on either side of the trigger, which is also the step where the
    // multiplier first rises. The break itself happens at every length; only the announcement
    // differs.
    for (const Case c : std::vector<Case>{{1, false}, {4, false}, {5, true}, {12, true}}) {
        PerfectStreak streak;
        streak.Restart({});
        for (std::int32_t i = 1; i <= c.length; ++i) streak.Step(i, kStep);
        int breaks = 0;
        int announced = 0;
        int idleStepsToBreak = 0;
        // Forty idle steps are 0.8 s, well past the 0.5 s limit, so a streak that broke again
        // while still idle would show up as a second break.
        for (int idle = 1; idle <= 40; ++idle) {
            const auto r = streak.Step(c.length, kStep);
            // The counter moves only on a break, because the second operand is not evaluated
            // otherwise, and only the first break stores its step.
            if (r.streakBroken && breaks++ == 0) idleStepsToBreak = idle;
            announced += r.announceReset ? 1 : 0;
        }
        EXPECT_EQ(breaks, 1) << c.length;
        EXPECT_EQ(announced, c.announced ? 1 : 0) << c.length;
        // 0.5 s of 0.02 s steps: the 25th idle step (float sums may need the 26th).
        EXPECT_GE(idleStepsToBreak, 25) << c.length;
        EXPECT_LE(idleStepsToBreak, 26) << c.length;
        EXPECT_EQ(streak.NumberOfResets(), 1);
        EXPECT_EQ(streak.CurrentPerfectCount(), 0);
        EXPECT_EQ(streak.CurrentScoreMultiplier(), 1.0f);
    }
}

TEST(ScoringRulesTest, GradesFollowTheNumberOfBreaks) {
    struct Case {
        std::int32_t resets;
        Outcome expected;
    };
    // The rows sit on the edges of each grade: no break, then up to 2, then up to 5, then anything
    // above.
    for (const Case c : std::vector<Case>{{0, Outcome::Perfect},
                                          {1, Outcome::Great},
                                          {2, Outcome::Great},
                                          {3, Outcome::Good},
                                          {5, Outcome::Good},
                                          {6, Outcome::Okay},
                                          {40, Outcome::Okay}})
        EXPECT_EQ(GradeForResets(c.resets, {}), c.expected) << c.resets;
    // The limits are inclusive: with 1, 3 and 4, one break is still Perfect and four are still
    // Good.
    EXPECT_EQ(GradeForResets(1, {1, 3, 4}), Outcome::Perfect) << "the limits are configuration";
    EXPECT_EQ(GradeForResets(4, {1, 3, 4}), Outcome::Good);
}

TEST(ScoringRulesTest, TheStepCuePrefersTheNewBestThenTheStageEnteredThenTheStageReached) {
    const std::array<std::int32_t, 3> stages{10, 20, 30};
    struct Case {
        bool newHighScore;
        std::int32_t stageEntered;
        std::int32_t count;
        ScoreCue expected;
    };
    // The first row enters a stage and sets a new best at once, so it proves which wins. Counts 9
    // and 11 lie around the first stage: below it there is no cue, past it the increase cue plays
    // although no stage was entered on that step.
    for (const Case c : std::vector<Case>{
             {true, 1, 10, ScoreCue::NewHighscore},
             {true, 0, 1, ScoreCue::NewHighscore},
             {false, 1, 10, ScoreCue::NiceComboAppear},
             {false, 2, 20, ScoreCue::GreatComboAppear},
             {false, 3, 30, ScoreCue::PerfectComboAppear},
             {false, 0, 9, ScoreCue::None},
             {false, 0, 11, ScoreCue::NiceComboScoreIncrease},
             {false, 0, 21, ScoreCue::GreatComboScoreIncrease},
             {false, 0, 31, ScoreCue::PerfectComboScoreIncrease},
         })
        EXPECT_EQ(ChooseStepCue(c.newHighScore, c.stageEntered, c.count, stages), c.expected)
            << c.newHighScore << " " << c.stageEntered << " " << c.count;
}

}  // namespace
