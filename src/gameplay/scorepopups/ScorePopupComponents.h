#pragma once
// Registers the score pop-up components for templates.
namespace engine {
class ComponentRegistry;
}

void RegisterScorePopupComponents(engine::ComponentRegistry& registry);
