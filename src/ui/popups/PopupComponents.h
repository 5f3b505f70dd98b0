#pragma once
// Registers the popup layer's component types (Popup, QuitPopup) for templates. The engine's
// UI and animator types are registered separately (RegisterUiComponents, Animator::Register).
namespace engine {
class ComponentRegistry;
}

namespace Vantorel {

void RegisterPopupComponents(engine::ComponentRegistry& registry);

}  // namespace Vantorel
