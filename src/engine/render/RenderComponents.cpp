/*
 * Hands one ComponentRegistry to the static Register of each render component type, so a new type
 * needs its call added here.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    MeshRenderer::Register(registry);
    Camera::Register(registry);
    DirectionalLight::Register(registry);
    ParticleSystem::Register(registry);
}

}  // namespace engine
