#pragma once
// The sound cues of the level progress, as values, so the choice can be checked apart from
// the audio it plays.
#include <array>
#include <cstdint>

enum class ScoreCue : std::int32_t {
    None,
    NewHighscore,
    NiceComboAppear,
    GreatComboAppear,
    PerfectComboAppear,
    NiceComboScoreIncrease,
    GreatComboScoreIncrease,
    PerfectComboScoreIncrease,
    WinScreenConfetti,
};

// The cue of a scoring step: the new best score first, else the stage entered in the step,
// else the stage the streak has reached.
ScoreCue ChooseStepCue(bool newHighScore, std::int32_t stageEntered, std::int32_t perfectCount,
                       const std::array<std::int32_t, 3>& stageRequirements);

// Plays a cue through AudioHelper; None plays nothing.
void PlayScoreCue(ScoreCue cue);

using ScoreCuePlayer = void (*)(ScoreCue);
