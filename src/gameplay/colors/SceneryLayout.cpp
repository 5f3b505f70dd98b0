/*
 * Scatters prop spots over a jittered grid round the floor rectangles. Each grid point's position,
 * turn, size and prop choice come from hashes of its indices and the seed, so no state carries
 * over from one point to the next and the same input gives the same layout.
 */
#include "gameplay/colors/SceneryLayout.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint32_t Mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// A repeatable value in [0, 1) for one grid point and one use of it.
float Unit(std::int32_t i, std::int32_t j, std::uint32_t seed, std::uint32_t use) {
    // Negative indices wrap as unsigned values, which is well defined; use separates the values
    // drawn for one point.
    const std::uint32_t h = Mix(static_cast<std::uint32_t>(i) * 0x9e3779b1u ^ Mix(static_cast<std::uint32_t>(j) + seed) ^
                                (use * 0x85ebca6bu));
    // Keeps the top 24 bits, which a float holds exactly, so the result cannot round up to 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float Distance(const SceneryRect& r, float x, float z) {
    // Zero when x lies within the rectangle's span, so a point inside has distance 0.
    const float dx = std::max({r.minX - x, 0.0f, x - r.maxX});
    const float dz = std::max({r.minZ - z, 0.0f, z - r.maxZ});
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

float VisibleHalfWidth(float verticalFovDegrees, float aspect, float distance) {
    const float halfVertical = verticalFovDegrees * 0.5f * 3.14159265f / 180.0f;
    return distance * std::tan(halfVertical) * std::max(aspect, 0.0f);
}

void LayOutScenery(std::span<const SceneryRect> floors, const SceneryLayoutSettings& settings,
                   std::vector<ScenerySpot>& out) {
    out.clear();
    // Written as a negated comparison so that a NaN spacing is refused too.
    if (floors.empty() || !(settings.spacing > 0.1f)) return;
    SceneryRect bounds = floors.front();
    for (const SceneryRect& r : floors) {
        bounds.minX = std::min(bounds.minX, r.minX), bounds.minZ = std::min(bounds.minZ, r.minZ);
        bounds.maxX = std::max(bounds.maxX, r.maxX), bounds.maxZ = std::max(bounds.maxZ, r.maxZ);
    }
    const float step = settings.spacing;
    const float reach = std::max(settings.reach, 0.0f);
    const auto first = [&](float v) { return static_cast<std::int32_t>(std::floor((v - reach) / step)); };
    const auto last = [&](float v) { return static_cast<std::int32_t>(std::ceil((v + reach) / step)); };
    for (std::int32_t j = first(bounds.minZ); j <= last(bounds.maxZ); ++j)
        for (std::int32_t i = first(bounds.minX); i <= last(bounds.maxX); ++i) {
            // Jitter moves a point at most 0.35 of a step from its cell's centre, so neighbours in
            // a row stay at least about 0.3 of a step apart.
            const float x = (static_cast<float>(i) + 0.5f + (Unit(i, j, settings.seed, 0) - 0.5f) * 0.7f) * step;
            const float z = (static_cast<float>(j) + 0.5f + (Unit(i, j, settings.seed, 1) - 0.5f) * 0.7f) * step;
            // Drops the grid's far corners before the costlier loop over every floor.
            if (Distance(bounds, x, z) > reach) continue;
            float nearest = Distance(floors.front(), x, z);
            for (const SceneryRect& r : floors) nearest = std::min(nearest, Distance(r, x, z));
            if (nearest < settings.clearance) continue;
            const bool cameraSide = z < bounds.minZ;
            const bool tall = nearest >= settings.nearBand && !cameraSide;
            // Density 0 keeps nothing, since the value is never below 0; density 1 keeps every
            // point.
            if (Unit(i, j, settings.seed, 2) >= (tall ? settings.tallDensity : settings.nearDensity)) continue;
            ScenerySpot spot;
            spot.position = {x, 0, z};
            spot.yawDegrees = Unit(i, j, settings.seed, 3) * 360.0f;
            spot.size = Unit(i, j, settings.seed, 4);
            spot.tall = tall;
            spot.pick = Mix(static_cast<std::uint32_t>(i) * 31u + static_cast<std::uint32_t>(j) * 7919u + settings.seed);
            out.push_back(spot);
        }
}
