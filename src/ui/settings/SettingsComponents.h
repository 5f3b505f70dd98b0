#pragma once
// Registers the settings panel's component type for templates. The engine's UI and animator
// types are registered separately (RegisterUiComponents, Animator::Register).
namespace engine {
class ComponentRegistry;
}

namespace Vantorel {

void RegisterSettingsComponents(engine::ComponentRegistry& registry);

}  // namespace Vantorel
