#pragma once
// Spins its object about its own axes at a constant rate.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class ComponentRegistry;
}

class ConstantRotation final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    void Setup(engine::Vec3 degreesPerSecond) { rotationPerSecond = degreesPerSecond; }

    // Configuration (template data): degrees per second about x, y and z.
    engine::Vec3 rotationPerSecond{};

protected:
    // No immediate-mode hook: the overlay pass skips it.
    void OnFrame() override;
};
