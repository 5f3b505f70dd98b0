#pragma once
// Small pure rules of the scoring: rounding, points per step, the level's grade.
#include "data/ProgressDataStore.h"

#include <cmath>
#include <cstdint>
#include <limits>

// Nearest integer, an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4); clamped to int32.
inline std::int32_t RoundHalfEven(float value) {
    const float rounded = std::nearbyint(value);
    if (!(rounded > static_cast<float>(std::numeric_limits<std::int32_t>::min()))) return std::numeric_limits<std::int32_t>::min();
    if (!(rounded < static_cast<float>(std::numeric_limits<std::int32_t>::max()))) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

// A scoring step's points: the multiplier times the level number, rounded.
inline std::int32_t StepPoints(float multiplier, std::int32_t levelCounter) {
    return RoundHalfEven(multiplier * static_cast<float>(levelCounter));
}

struct GradeLimits {
    std::int32_t perfect = 0;  // most breaks for Perfect
    std::int32_t great = 2;
    std::int32_t good = 5;     // more gives Okay
};

inline ProgressDataStore::LevelOutcome GradeForResets(std::int32_t resets, const GradeLimits& limits) {
    using Outcome = ProgressDataStore::LevelOutcome;
    if (resets <= limits.perfect) return Outcome::Perfect;
    if (resets <= limits.great) return Outcome::Great;
    if (resets <= limits.good) return Outcome::Good;
    return Outcome::Okay;
}
