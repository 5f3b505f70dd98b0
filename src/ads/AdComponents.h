#pragma once
// The ad layer's scene components: the pacing and its developer panel.
namespace engine {
class ComponentRegistry;
}

void RegisterAdComponents(engine::ComponentRegistry& registry);
