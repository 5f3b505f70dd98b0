#pragma once
// Registers the render components for templates: MeshRenderer (a procedural mesh and a
// library material by name), Camera, DirectionalLight, ParticleSystem. Instantiating them
// needs no GL context: a renderer, when there is one, resolves what they name on first draw,
// and particles simulate without one.
namespace engine {

class ComponentRegistry;

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
