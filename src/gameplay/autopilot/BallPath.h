#pragma once
// The line the autopilot drives: the level's paint balls chained into a closed loop, nearest
// neighbour by nearest neighbour from the car's start, first one ahead of the car. Balls
// sit evenly along the lane, well under a metre apart, so the chain follows the track.
#include "engine/core/Math.h"

#include <cstddef>
#include <vector>

class BallPath {
public:
    // Reserves once; Build allocates nothing after the first level of the same size.
    void Build(const std::vector<engine::Vec3>& balls, engine::Vec3 start, engine::Vec3 forward);

    std::size_t Size() const { return _points.size(); }
    const engine::Vec3& Point(std::size_t i) const { return _points[i % _points.size()]; }
    // Index into Build's `balls` of path point i.
    std::size_t BallIndex(std::size_t i) const { return _order[i % _order.size()]; }
    std::size_t Progress() const { return _progress; }

    // The point to aim at: `lookAhead` metres or more from `position`, walking the loop from
    // the closest point near `progress` (kept, so the car never aims backwards).
    engine::Vec3 Target(engine::Vec3 position, float lookAhead);

private:
    std::vector<engine::Vec3> _points;
    std::vector<std::size_t> _order;
    std::vector<bool> _used;
    std::size_t _progress = 0;
};
