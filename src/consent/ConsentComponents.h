#pragma once
// Registers the consent flow's component types for templates (GdprManager, the three
// popups and the switch).
namespace engine {
class ComponentRegistry;
}

void RegisterConsentComponents(engine::ComponentRegistry& registry);
