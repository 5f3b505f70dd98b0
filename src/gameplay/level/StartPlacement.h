#pragma once
// Geometry of the car's start: turning to face a direction, the nearest other ball, and
// which headings count as facing along the track's start.
#include "engine/core/Math.h"

#include <cstdint>
#include <span>

// A rotation whose forward (+z) is `forward`, keeping the world up; a vertical forward
// pitches straight up or down.
engine::Quat LookRotation(engine::Vec3 forward);

// Index of the position nearest to positions[i] other than i itself (the lower index on
// equal distances), or -1 when there is no other.
std::int32_t NearestOther(std::span<const engine::Vec3> positions, std::int32_t i);

// A heading (degrees about the vertical, 0 to 360) above 310 or below 50.
inline bool IsAcceptedStartHeading(float headingDegrees) { return headingDegrees > 310.0f || headingDegrees < 50.0f; }

// How far a heading is from straight ahead (0), in degrees.
inline float HeadingOffset(float headingDegrees) {
    return headingDegrees > 180.0f ? 360.0f - headingDegrees : headingDegrees;
}
