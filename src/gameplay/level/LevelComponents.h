#pragma once
// Registers the level builder's and the colour/environment components for templates.
namespace engine {
class ComponentRegistry;
}

void RegisterLevelComponents(engine::ComponentRegistry& registry);
