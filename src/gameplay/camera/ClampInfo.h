#pragma once
// A limit on one axis of a position: axis 0 = x, 1 = y, 2 = z (other values are ignored).
#include "engine/core/Math.h"

#include <cstdint>
#include <span>

struct ClampInfo {
    std::int32_t axis = 0;
    float minValue = 0;
    float maxValue = 0;
};

// Each entry in order clamps the component its axis names to [minValue, maxValue].
engine::Vec3 ClampVector(engine::Vec3 val, std::span<const ClampInfo> clampInfos);
