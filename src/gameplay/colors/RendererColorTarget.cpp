/*
 * Passes colours on to shared materials through the renderer and to particle systems through a
 * walk of the object tree.
 */
#include "gameplay/colors/RendererColorTarget.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace {
// Depth first over the object and its descendants, so an effect built from nested systems is
// coloured whole; objects without a particle system are passed through.
void SetStartColors(engine::Object& object, engine::Color color) {
    for (const auto& component : object.Components())
        if (auto* system = dynamic_cast<engine::ParticleSystem*>(component.get())) system->SetStartColor(color, false);
    for (engine::Object* child : object.Children()) SetStartColors(*child, color);
}
}  // namespace

void RendererColorTarget::SetMaterialColor(std::string_view material, std::string_view property, engine::Color color) {
    engine::Renderer* renderer = engine::Renderer::Find(*_engine);
    if (!renderer) return;  // nothing is drawn
    // A false result is only logged, so one bad material name does not stop the caller's other
    // colours.
    if (!renderer->Materials().SetColor(material, property, color))
        engine::LogWarning("[ColorManager | ApplyProfile] No material '{}' to colour", material);
}

void RendererColorTarget::SetParticleStartColor(engine::Object& system, engine::Color color) {
    SetStartColors(system, color);
}
