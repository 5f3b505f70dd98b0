#include "gameplay/camera/ClampInfo.h"

#include <algorithm>

namespace {
// std::clamp needs min <= max; a reversed entry pins the value to its max, as the
// min-then-max order would.
float ClampOne(float v, float minValue, float maxValue) { return std::min(std::max(v, minValue), maxValue); }
}  // namespace

engine::Vec3 ClampVector(engine::Vec3 val, std::span<const ClampInfo> clampInfos) {
    for (const ClampInfo& c : clampInfos) {
        switch (c.axis) {
            case 0: val.x = ClampOne(val.x, c.minValue, c.maxValue); break;
            case 1: val.y = ClampOne(val.y, c.minValue, c.maxValue); break;
            case 2: val.z = ClampOne(val.z, c.minValue, c.maxValue); break;
            default: break;
        }
    }
    return val;
}
