#pragma once
// One colour profile of a level: paint balls, splats, the burst effect and the progress bar.
#include "engine/core/Math.h"

struct ColorProfile {
    engine::Color paintBallColor;
    engine::Color splatColor;
    engine::Color splatHitParticleColor;
    engine::Color progressBarColor;
};
