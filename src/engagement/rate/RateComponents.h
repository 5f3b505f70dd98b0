#pragma once
// Registers the rate prompt's component types for templates (RateGameHelper, RateGamePopup).
namespace engine {
class ComponentRegistry;
}

void RegisterRateComponents(engine::ComponentRegistry& registry);
