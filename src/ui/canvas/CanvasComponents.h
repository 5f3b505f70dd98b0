#pragma once
// Registers the canvas fitting component types for templates.
namespace engine {
class ComponentRegistry;
}

namespace Vantorel {

void RegisterCanvasComponents(engine::ComponentRegistry& registry);

}  // namespace Vantorel
