/*
 * Finds the car's start direction from plain vectors: one function turns a direction into pitch
 * and yaw, the other scans the ball positions for the closest neighbour.
 */
#include "gameplay/level/StartPlacement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

engine::Quat LookRotation(engine::Vec3 forward) {
    const engine::Vec3 f = engine::Normalized(forward);
    if (f == engine::Vec3{}) return engine::Quat::Identity();
    constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
    // Rounding can leave y just beyond 1, where asin gives NaN, hence the clamp. Forward (0, 1, 0)
    // becomes pitch -90, and (1, 0, 0) becomes yaw 90.
    const float pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRadToDeg;
    const float yaw = std::atan2(f.x, f.z) * kRadToDeg;
    return engine::Quat::Euler({pitch, yaw, 0});
}

std::int32_t NearestOther(std::span<const engine::Vec3> positions, std::int32_t i) {
    std::int32_t best = -1;
    float bestDistance = 0;
    for (std::size_t j = 0; j < positions.size(); ++j) {
        if (static_cast<std::int32_t>(j) == i) continue;
        const float d = engine::Length(positions[j] - positions[static_cast<std::size_t>(i)]);
        // The first candidate is taken whatever its distance; the strict comparison then keeps the
        // lower index on a tie.
        if (best < 0 || d < bestDistance) {
            best = static_cast<std::int32_t>(j);
            bestDistance = d;
        }
    }
    return best;
}
