// End to end: the autopilot wins the first authored levels headless, through the real car.
#include "level_test_fixture.h"

#include "data/abtest/ABTestDataStore.h"
#include "engine/input/Input.h"
#include "gameplay/autopilot/AutoplaySession.h"
#include "gameplay/autopilot/LevelResult.h"

#include <algorithm>
#include <utility>

namespace {

// The game scene with the real car, and a session that plays it through a phone-sized screen.
class AutopilotLevels : public LevelFixture {
protected:
    AutoplaySession StartSession() {
        Progress().SetLevelCounter(1);
        LevelManager& m = CreateScene([](LevelManager& manager) { manager._carTemplate = Ref("Car/Car.json"); });
        env.RunFrames(1);
        return AutoplaySession(*env.engine, m, env.Input(), Events());
    }
};

// The balls are close enough, for the car's speed, that a clean line keeps the perfect streak.
TEST_F(AutopilotLevels, WinsLevelsOneToThreeWithinTheTimeLimitAndReachesAPerfectStage) {
    constexpr float kTimeLimit = 90;
    AutoplaySession session = StartSession();
    std::int32_t bestStage = 0;
    for (int level = 1; level <= 3; ++level) {
        const LevelResult r = session.Play(level, kTimeLimit);
        EXPECT_TRUE(r.won) << FormatLevelLine(r);
        EXPECT_LT(r.gameSeconds, kTimeLimit) << FormatLevelLine(r);
        EXPECT_EQ(r.track, "authored:" + std::to_string(level));
        EXPECT_GE(r.balls, 20);
        bestStage = std::max(bestStage, r.bestStage);
    }
    EXPECT_GE(bestStage, 1) << "no perfect stage on levels 1 to 3";
}

// Tight corners where a ball inside the car's turning circle once kept it orbiting until the
// time limit, and a lane it once left over a curb.
TEST_F(AutopilotLevels, WinsLevelsWithTightCornersWithinTheTimeLimit) {
    constexpr float kTimeLimit = 120;
    AutoplaySession session = StartSession();
    for (int level : {10, 66}) {
        const LevelResult r = session.Play(level, kTimeLimit);
        EXPECT_TRUE(r.won) << FormatLevelLine(r);
        EXPECT_LT(r.gameSeconds, kTimeLimit) << FormatLevelLine(r);
    }
}

// A level plays from its number and the inputs alone: first thing in the session, and again
// after other levels (an authored one and a generated one), it takes the same frames and ends
// with the same score and grade.
TEST_F(AutopilotLevels, ALevelPlaysTheSameAloneAndAfterOthers) {
    constexpr float kTimeLimit = 120;
    AutoplaySession session = StartSession();
    const LevelResult alone5 = session.Play(5, kTimeLimit);
    const LevelResult alone13 = session.Play(13, kTimeLimit);
    session.Play(4, kTimeLimit);
    const LevelResult after13 = session.Play(13, kTimeLimit);
    const LevelResult after5 = session.Play(5, kTimeLimit);
    for (const auto& [alone, after] : {std::pair{alone5, after5}, std::pair{alone13, after13}}) {
        EXPECT_TRUE(alone.won) << FormatLevelLine(alone);
        EXPECT_EQ(after.frames, alone.frames) << FormatLevelLine(alone) << "\n" << FormatLevelLine(after);
        EXPECT_EQ(after.score, alone.score) << alone.level;
        EXPECT_EQ(after.grade, alone.grade) << alone.level;
        EXPECT_EQ(after.resets, alone.resets) << alone.level;
    }
}

// The report names the track the level's plan built: an A/B group's authored list where the
// default list has none, and a generated loop where the authored track cannot be built.
TEST_F(AutopilotLevels, TheReportedTrackIsTheOneThePlanBuilt) {
    AutoplaySession session = StartSession();
    manager->_fullTracks = {Ref("Tracks/Full/Missing.json")};
    manager->_experimentTracks = {{"B", {Ref("Tracks/Full/Track01.json"), Ref("Tracks/Full/Track02.json")}}};
    auto* groups = PlayerImpl::CurrentPlayer()->Get<Vantorel::ABTestDataStore>();
    struct Case {
        const char* name;
        bool inGroupB;
        int level;
        const char* track;
    };
    const Case cases[] = {
        {"the group's second track", true, 2, "authored:2"},
        {"an authored track that cannot be built", false, 1, "generated:seed 0"},
        {"beyond every list", true, 3, "generated:seed 2"},
    };
    Vantorel::ABTestDefines::TestID = "T";
    Vantorel::ABTestDefines::TESTGROUPS = {"A", "B"};
    for (const Case& c : cases) {
        groups->Reset();
        if (c.inGroupB) groups->SetGroupForTest("T", "B");
        const LevelResult r = session.Play(c.level, 0.1f);
        EXPECT_EQ(r.track, c.track) << c.name;
        EXPECT_GT(r.balls, 0) << c.name;
    }
}

TEST(AutopilotReport, JsonCarriesEveryLevelAndTheSummary) {
    LevelResult won{1, true, true, "authored:1", 27, 24, "Okay", 13, 35.5, 2131, 12.3, 2};
    LevelResult lost{2, false, false, "authored:2", 34, 0, "", 0, 120, 7200, 50, 0};
    LevelResult perfect{3, true, true, "authored:3", 30, 90, "Perfect", 0, 20, 1200, 10, 3};
    LevelResult great{4, true, true, "authored:4", 30, 80, "Great", 2, 21, 1260, 10, 3};
    const auto json = ReportJson({won, lost}, 0.6f);
    ASSERT_EQ(json["levels"].size(), 2u);
    EXPECT_EQ(json["levels"][0]["track"], "authored:1");
    EXPECT_EQ(json["levels"][0]["grade"], "Okay");
    EXPECT_EQ(json["levels"][1]["won"], false);
    EXPECT_EQ(json["summary"]["won"], 1);
    EXPECT_EQ(json["summary"]["failed"], 1);
    EXPECT_EQ(json["levels"][0]["best_stage"], 2);
    EXPECT_EQ(json["levels"][1]["best_stage"], 0);
    EXPECT_EQ(json["summary"]["levels_with_stage"], 1);
    EXPECT_EQ(json["summary"]["best_stage_counts"], nlohmann::ordered_json({1, 0, 1, 0}));
    EXPECT_NE(FormatLevelLine(won).find("stage 2"), std::string::npos) << FormatLevelLine(won);
    EXPECT_NE(FormatSummaryLine({won, lost}).find("perfect stage reached on 1"), std::string::npos);
    EXPECT_EQ(json.begin().key(), "levels");
    EXPECT_NE(FormatLevelLine(lost).find("FAILED"), std::string::npos);

    // The grades as a histogram (a level without a grade apart), and the streak breaks.
    const auto graded = ReportJson({won, lost, perfect, great, great});
    EXPECT_EQ(graded["summary"]["grade_counts"],
              nlohmann::ordered_json({{"Perfect", 1}, {"Great", 2}, {"Good", 0}, {"Okay", 1}, {"none", 1}}));
    EXPECT_EQ(graded["summary"]["streak_breaks"], 13 + 2 + 2);
    EXPECT_EQ(graded["summary"]["levels_with_streak_breaks"], 3);
    EXPECT_EQ(json["summary"]["autopilot_skill"], 0.6);
    const std::string summary = FormatSummaryLine({won, lost, perfect, great, great}, 0.6f);
    EXPECT_NE(summary.find("grades Perfect/Great/Good/Okay: 1/2/0/1 (1 ungraded)  17 streak breaks on 3 levels  skill 0.60"),
              std::string::npos) << summary;
}

// Below full skill the driver makes mistakes, the same ones on every run of a level: more
// streak breaks than the perfect driver, and the level still won.
TEST_F(AutopilotLevels, AHumanDriverBreaksMoreStreaksTheSameWayEveryRun) {
    constexpr float kTimeLimit = 120;
    Progress().SetLevelCounter(1);
    LevelManager& m = CreateScene([](LevelManager& manager) { manager._carTemplate = Ref("Car/Car.json"); });
    env.RunFrames(1);
    const auto play = [&](float skill, int level) {
        Autopilot::Settings driver;
        driver.skill = skill;
        AutoplaySession session(*env.engine, m, env.Input(), Events(), driver);
        return session.Play(level, kTimeLimit);
    };
    int perfectBreaks = 0, humanBreaks = 0;
    for (int level : {2, 3, 13}) {
        const LevelResult perfect = play(1.0f, level);
        const LevelResult human = play(0.4f, level);
        const LevelResult again = play(0.4f, level);
        EXPECT_TRUE(human.won) << FormatLevelLine(human);
        EXPECT_GT(human.frames, perfect.frames) << FormatLevelLine(human);
        EXPECT_EQ(again.frames, human.frames) << FormatLevelLine(again);
        EXPECT_EQ(again.resets, human.resets) << level;
        EXPECT_EQ(again.score, human.score) << level;
        perfectBreaks += perfect.resets;
        humanBreaks += human.resets;
    }
    EXPECT_GT(humanBreaks, perfectBreaks);
}

}  // namespace
