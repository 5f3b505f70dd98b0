/*
 * Splits a scoring step's sound into a pure choice and its playback. ChooseStepCue ranks the
 * candidates and returns a single value, and PlayScoreCue maps such a value to one AudioHelper
 * call.
 */
#include "gameplay/scoring/ScoreCue.h"

#include "audio/cues/AudioHelper.h"

ScoreCue ChooseStepCue(bool newHighScore, std::int32_t stageEntered, std::int32_t perfectCount,
                       const std::array<std::int32_t, 3>& stageRequirements) {
    if (newHighScore) return ScoreCue::NewHighscore;
    // Entering a stage outranks being in it, so the appear cue replaces the increase cue in that
    // step; 0 falls through to the thresholds.
    switch (stageEntered) {
        case 1: return ScoreCue::NiceComboAppear;
        case 2: return ScoreCue::GreatComboAppear;
        case 3: return ScoreCue::PerfectComboAppear;
        default: break;
    }
    // Highest threshold first: with 10, 20 and 30, a count of 25 fails the first test and gets the
    // Great cue.
    if (perfectCount >= stageRequirements[2]) return ScoreCue::PerfectComboScoreIncrease;
    if (perfectCount >= stageRequirements[1]) return ScoreCue::GreatComboScoreIncrease;
    if (perfectCount >= stageRequirements[0]) return ScoreCue::NiceComboScoreIncrease;
    return ScoreCue::None;
}

void PlayScoreCue(ScoreCue cue) {
    switch (cue) {
        case ScoreCue::None: return;
        case ScoreCue::NewHighscore: AudioHelper::PlayNewHighscore(); return;
        case ScoreCue::NiceComboAppear: AudioHelper::PlayNiceComboAppear(); return;
        case ScoreCue::GreatComboAppear: AudioHelper::PlayGreatComboAppear(); return;
        case ScoreCue::PerfectComboAppear: AudioHelper::PlayPerfectComboAppear(); return;
        case ScoreCue::NiceComboScoreIncrease: AudioHelper::PlayNiceComboScoreIncrease(); return;
        case ScoreCue::GreatComboScoreIncrease: AudioHelper::PlayGreatComboScoreIncrease(); return;
        case ScoreCue::PerfectComboScoreIncrease: AudioHelper::PlayPerfectComboScoreIncrease(); return;
        // ChooseStepCue never returns this one; a caller has to pass it directly.
        case ScoreCue::WinScreenConfetti: AudioHelper::PlayWinScreenConfetti(); return;
    }
}
