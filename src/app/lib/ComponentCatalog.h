#pragma once
namespace engine {
class ComponentRegistry;
}

namespace app {
// Every component type that scenes and templates may name.
void RegisterGameComponents(engine::ComponentRegistry& registry);
}  // namespace app
