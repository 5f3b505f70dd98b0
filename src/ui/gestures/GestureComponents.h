#pragma once
// Registers the touch-gesture components for templates.
namespace engine {
class ComponentRegistry;
}

namespace Vantorel {

void RegisterGestureComponents(engine::ComponentRegistry& registry);

}  // namespace Vantorel
