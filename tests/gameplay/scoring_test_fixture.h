#pragma once
// A level for the scoring: an authored straight row of paint balls, the first one the car's
// start (burst there), the rest 3 apart so that none bursts with it. Tests burst balls the way
// the car does and advance one fixed step at a time; events and cues are recorded.
#include "level_test_fixture.h"

#include "engagement/platform/GamePlatformService.h"
#include "engagement/platform/LeaderboardService.h"
#include "gameplay/scorepopups/ScoreEffectManager.h"
#include "gameplay/scoring/ScoreCue.h"

#include <fmt/format.h>

#include <vector>

class ScoringFixture : public LevelFixture {
protected:
    ScoringFixture() {
        recordedCues = &cues;
        // The recorders must not allocate inside the allocation checks.
        for (auto* v : {&scores, &multipliers}) v->reserve(256);
        progress.reserve(256);
        cues.reserve(256);
        stages.reserve(16);
    }
    ~ScoringFixture() override { recordedCues = nullptr; }

    static void RecordCue(ScoreCue cue) {
        if (recordedCues) recordedCues->push_back(cue);
    }

    // `balls` paint balls, of which the first is burst at the start; level `levelCounter`.
    template <class Configure>
    LevelManager& BuildRow(int balls, int levelCounter, Configure&& configure) {
        std::string children;
        for (int i = 0; i < balls; ++i)
            children += fmt::format(R"({}{{"name": "Ball{}", "tag": "SplatIt", "position": [0, 0.5, {}], {} "components": [
                {{"type": "SphereCollider", "fields": {{"isTrigger": true, "radius": 0.35}}}},
                {{"type": "PaintBall", "fields": {{"_isStartSplat": {}}}}}]}})",
                                    i ? ", " : "", i, 3 * i, i == 0 ? R"("rotation": [90, 0, 0],)" : "",
                                    i == 0 ? "true" : "false");
        WriteTemplate("Test/Row.json", R"({"name": "Row", "children": [)" + children + "]}");
        Progress().SetLevelCounter(levelCounter);
        LevelManager& m = CreateScene([&](LevelManager& lm) {
            lm._fullTracks.assign(50, Ref("Test/Row.json"));
            lm._playCue = &RecordCue;
            configure(lm);
        });
        env.RunFrames(1);
        Subscribe();
        return m;
    }
    LevelManager& BuildRow(int balls, int levelCounter) {
        return BuildRow(balls, levelCounter, [](LevelManager&) {});
    }

    void Subscribe() {
        GameEventService& e = Events();
        e.OnScoreUpdated.Add([this](IntCallbackData* d) { scores.push_back(d->Value()); });
        e.OnProgressUpdated.Add([this](FloatCallbackData* d) { progress.push_back(d->Value()); });
        e.OnPerfectMultiplierUpdated.Add([this](IntCallbackData* d) { multipliers.push_back(d->Value()); });
        e.OnPerfectStage1Triggered.Add([this](CallbackData*) { stages.push_back(1); });
        e.OnPerfectStage2Triggered.Add([this](CallbackData*) { stages.push_back(2); });
        e.OnPerfectStage3Triggered.Add([this](CallbackData*) { stages.push_back(3); });
        e.OnPerfectReset.Add([this](CallbackData*) { ++perfectResets; });
        e.OnGameWon.Add([this](CallbackData*) { ++wins; });
    }
    using CallbackData = Vantorel::Patterns::Observer::CallbackData;

    void Start() { Events().OnStartGame.Call(nullptr); }
    // One frame of exactly one fixed step.
    void Step() {
        const auto before = env.engine->GetTime().FixedStepCount();
        env.engine->RunFrame(engine::Time::kFixedDeltaTime);
        ASSERT_EQ(env.engine->GetTime().FixedStepCount(), before + 1);
    }
    void Idle(int steps) {
        for (int i = 0; i < steps; ++i) Step();
    }
    // Bursts the next `count` balls not yet burst, as the car does; false when too few are left.
    bool Burst(int count) {
        for (const auto& ball : manager->CurrentPaintBalls()) {
            if (count == 0) break;
            if (PaintBall* b = ball.Get(); b && !b->IsBurst()) {
                b->Burst();
                --count;
            }
        }
        return count == 0;
    }
    // Burst `count` balls, then one fixed step.
    void BurstAndStep(int count = 1) {
        ASSERT_TRUE(Burst(count));
        Step();
    }
    int RemainingBalls() const {
        int left = 0;
        for (const auto& ball : manager->CurrentPaintBalls())
            if (const PaintBall* b = ball.Get(); b && !b->IsBurst()) ++left;
        return left;
    }
    // Score added by each scoring step.
    std::vector<std::int32_t> StepPoints() const {
        std::vector<std::int32_t> out;
        std::int32_t last = 0;
        for (const std::int32_t s : scores) out.push_back(s - std::exchange(last, s));
        return out;
    }

    static inline std::vector<ScoreCue>* recordedCues = nullptr;
    std::vector<ScoreCue> cues;
    std::vector<std::int32_t> scores;
    std::vector<float> progress;
    std::vector<std::int32_t> multipliers;
    std::vector<int> stages;
    int perfectResets = 0;
    int wins = 0;
};
