#pragma once
// Registers the cross-promotion panel and the video player it makes, for templates.
namespace engine {
class ComponentRegistry;
}

void RegisterCrossPromoComponents(engine::ComponentRegistry& registry);
