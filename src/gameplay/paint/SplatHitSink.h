#pragma once
// Where a splat manager reports the bursts that score (the motor running): the level
// builder installs its scoring here, so the paint knows nothing of the level.
#include "engine/core/Math.h"

class SplatHitSink {
public:
    virtual void IncreaseScore(engine::Vec3 position) = 0;

protected:
    ~SplatHitSink() = default;
};
