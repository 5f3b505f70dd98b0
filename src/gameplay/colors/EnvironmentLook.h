#pragma once
// On an environment's root: when the level is built with this environment, paints the parts
// every environment shares in its own colours: the track's floor tiles, their curbs, the
// border walls, and the sky (the main camera's clear colour and the sun's sky and ground
// light). A colour with alpha 0 leaves that part as it is.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class ComponentRegistry;
}
class ColorTarget;

class EnvironmentLook final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    // Applies the colours through `target` (the materials) and to the scene's camera and sun.
    void Apply(ColorTarget& target);

    engine::Color _trackColor{};
    engine::Color _curbColor{};
    engine::Color _borderColor{};
    engine::Color _skyColor{};
    engine::Color _ambientSky{};
    engine::Color _ambientGround{};

protected:
    void OnCreate() override;
};
