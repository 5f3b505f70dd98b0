/*
 * Turns a running total of bursts into a streak length and a score multiplier, and reports per
 * step what changed.
 */
#include "gameplay/scoring/PerfectStreak.h"

void PerfectStreak::Restart(const PerfectStreakSettings& settings) {
    *this = PerfectStreak{};
    _settings = settings;
}

PerfectStreak::StepResult PerfectStreak::Step(std::int32_t burstCount, float elapsed) {
    StepResult result;
    // Only a count above the last one is new: a ball that came back does not score again.
    if (burstCount <= 0 || burstCount <= _numberOfInactiveSplats) {
        // A total of 0 also lands here, although it is above the initial -1.
        _currentPerfectResetTime -= elapsed;
        // Clearing the count below makes one pause report one break, however long it lasts.
        if (_currentPerfectResetTime <= 0 && _currentPerfectCount > 0) {
            ++_numberOfResets;
            result.streakBroken = true;
            result.announceReset = _currentPerfectCount >= _settings.minRequiredToTrigger;
            _currentScoreMultiplier = 1;
            _currentPerfectCount = 0;
        }
        return result;
    }
    result.scored = true;
    ++_currentPerfectCount;
    _currentPerfectResetTime = _settings.timeToReset;
    // With the defaults the 5th step gives 2.0 and the 7th 2.0 + 0.1 * 2 = 2.2; shorter streaks
    // keep 1.
    if (_currentPerfectCount >= _settings.minRequiredToTrigger)
        _currentScoreMultiplier =
            _settings.baseMultiplier +
            _settings.multiplierIncreasePerHit * static_cast<float>(_currentPerfectCount - _settings.minRequiredToTrigger);
    // Equality, not >=, reports a stage only in the step that reaches it.
    for (std::int32_t stage = 0; stage < 3; ++stage)
        if (_currentPerfectCount == _settings.stageRequirements[static_cast<std::size_t>(stage)]) result.stageEntered = stage + 1;
    _numberOfInactiveSplats = burstCount;
    return result;
}
