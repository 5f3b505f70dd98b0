#pragma once
// The ColorTarget of a drawn game: profile colours go to the renderer's shared materials by
// name, and to the particle systems on an effect. Each call finds the engine's renderer
// afresh, so a headless run (no renderer) only colours the particles.
#include "gameplay/colors/ColorTarget.h"

namespace engine {
class Engine;
}

class RendererColorTarget final : public ColorTarget {
public:
    explicit RendererColorTarget(const engine::Engine& engine) : _engine(&engine) {}

    void SetMaterialColor(std::string_view material, std::string_view property, engine::Color color) override;
    void SetParticleStartColor(engine::Object& system, engine::Color color) override;

private:
    const engine::Engine* _engine;
};
