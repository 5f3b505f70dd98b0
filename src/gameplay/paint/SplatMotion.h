#pragma once
// Where a splat is in its animation. The pools step every moving splat from two long-lived
// routines, so a burst starts no routine (a routine's frame would be an allocation per splat).
#include "engine/core/Math.h"

#include <cstdint>

struct SplatMotion {
    enum class Phase : std::uint8_t {
        Still,      // idle, or shown at a fixed size (an overlay)
        Growing,    // stepped at the end of each frame
        Returning,  // goes back to its pool after the next fixed step
    };
    Phase phase = Phase::Still;
    float t = 0;
    float duration = 0;
    engine::Vec3 from{};
    engine::Vec3 to{};
    std::uint64_t returnAfterStep = 0;  // the fixed-step count that must have passed
};
