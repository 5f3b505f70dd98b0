#pragma once
// Where a chosen colour profile is applied: the shared materials and the burst effect. The
// renderer provides it; the gameplay layer does not reach the renderer itself.
#include "engine/core/Math.h"

#include <string_view>

namespace engine {
class Object;
}

class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    // Sets a colour property ("_Color", "_SplatColor") of the shared material named `material`.
    virtual void SetMaterialColor(std::string_view material, std::string_view property, engine::Color color) = 0;
    // The particle system on `system` (and below it) starts with this single colour.
    virtual void SetParticleStartColor(engine::Object& system, engine::Color color) = 0;
};
