#include "gameplay/autopilot/BallPath.h"

#include <cmath>
#include <limits>

namespace {
constexpr std::size_t kProgressWindow = 6;  // points searched ahead for the closest one
constexpr float kAheadCosine = 0.1f;       // a link within about 84 degrees of the heading goes on ahead

float FlatDistance(engine::Vec3 a, engine::Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

void BallPath::Build(const std::vector<engine::Vec3>& balls, engine::Vec3 start, engine::Vec3 forward) {
    _points.clear();
    _order.clear();
    _used.assign(balls.size(), false);
    _progress = 0;
    engine::Vec3 at = start;
    engine::Vec3 heading = forward;
    for (std::size_t n = 0; n < balls.size(); ++n) {
        // The nearest ball that keeps the line going the way it goes; a turn back only when
        // nothing lies ahead (so a burst start ball behind the car is not the next link).
        std::size_t best = balls.size();
        float bestDistance = std::numeric_limits<float>::max();
        for (int pass = 0; pass < 2 && best == balls.size(); ++pass)
            for (std::size_t i = 0; i < balls.size(); ++i) {
                if (_used[i]) continue;
                const engine::Vec3 link{balls[i].x - at.x, 0, balls[i].z - at.z};
                const float d = engine::Length(link);
                if (pass == 0 && engine::Dot(link, heading) <= kAheadCosine * d) continue;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
        _used[best] = true;
        _points.push_back(balls[best]);
        _order.push_back(best);
        const engine::Vec3 link{balls[best].x - at.x, 0, balls[best].z - at.z};
        if (engine::Length(link) > 1e-3f) heading = engine::Normalized(link);
        at = balls[best];
    }
}

engine::Vec3 BallPath::Target(engine::Vec3 position, float lookAhead) {
    if (_points.empty()) return position;
    std::size_t closest = _progress;
    float closestDistance = FlatDistance(Point(_progress), position);
    for (std::size_t k = 1; k <= kProgressWindow; ++k) {
        const float d = FlatDistance(Point(_progress + k), position);
        if (d < closestDistance) {
            closestDistance = d;
            closest = _progress + k;
        }
    }
    _progress = closest % _points.size();
    for (std::size_t k = 0; k < _points.size(); ++k) {
        const engine::Vec3& p = Point(_progress + k);
        if (FlatDistance(p, position) >= lookAhead) return p;
    }
    return Point(_progress + 1);
}
