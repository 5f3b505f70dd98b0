#pragma once
// The perfect streak of one level: steps with new bursts build it, a pause breaks it. Plain
// state, advanced once per fixed step by the level progress observer, which does the effects.
#include <array>
#include <cstdint>

struct PerfectStreakSettings {
    float timeToReset = 0.5f;
    std::int32_t minRequiredToTrigger = 5;
    float baseMultiplier = 2.0f;
    float multiplierIncreasePerHit = 0.1f;
    std::array<std::int32_t, 3> stageRequirements{10, 20, 30};
};

class PerfectStreak {
public:
    struct StepResult {
        bool scored = false;         // new bursts: one more streak step
        bool streakBroken = false;   // the pause outlasted the reset time
        bool announceReset = false;  // broken at a length that had reached the trigger
        std::int32_t stageEntered = 0;  // 1 to 3 when this step reached a stage, else 0
    };

    // Back to the start values with these settings.
    void Restart(const PerfectStreakSettings& settings);
    // `burstCount`: balls burst since observing began; `elapsed`: the step's seconds.
    StepResult Step(std::int32_t burstCount, float elapsed);

    std::int32_t NumberOfInactiveSplats() const { return _numberOfInactiveSplats; }
    std::int32_t CurrentPerfectCount() const { return _currentPerfectCount; }
    float CurrentPerfectResetTime() const { return _currentPerfectResetTime; }
    float CurrentScoreMultiplier() const { return _currentScoreMultiplier; }
    std::int32_t NumberOfResets() const { return _numberOfResets; }
    const PerfectStreakSettings& Settings() const { return _settings; }

private:
    PerfectStreakSettings _settings;
    std::int32_t _numberOfInactiveSplats = -1;
    std::int32_t _currentPerfectCount = 0;
    float _currentPerfectResetTime = 0;
    float _currentScoreMultiplier = 1;
    std::int32_t _numberOfResets = 0;
};
