#pragma once
// Reports whether the pointer is held down on its object (a start button read each frame).
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class ComponentRegistry;
}

class ButtonPressedState final : public engine::Component, public engine::PointerDownHandler, public engine::PointerUpHandler {
public:
    static void Register(engine::ComponentRegistry& registry);

    bool IsPressed() const { return _isPressed; }

    void OnPointerDown(const engine::PointerEventData&) override { _isPressed = true; }
    void OnPointerUp(const engine::PointerEventData&) override { _isPressed = false; }

private:
    bool _isPressed = false;
};
