/*
 * Turns pointer events into a state tint and click calls. Pointer down and up set and clear the
 * pressed flag, while a click goes through Click(), which runs the listeners added in code before
 * the calls set in the template. The state is worked out afresh on each query rather than stored,
 * so a change to a flag or colour is followed by ApplyTint().
 */
#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Button::SetInteractable(bool on) {
    _interactable = on;
    // Drops a press in progress, so enabling again before the pointer is released does not bring
    // back the pressed colour.
    if (!on) _pressed = false;
    ApplyTint();
}

bool Button::IsInteractable() const { return _interactable && CanvasGroup::EffectiveState(GetObject()).interactable; }

Button::State Button::CurrentState() const {
    // Disabled wins over pressed, as a canvas group can block the button while _pressed is still
    // set.
    if (!IsInteractable()) return State::Disabled;
    return _pressed ? State::Pressed : State::Normal;
}

Graphic* Button::TargetGraphic() const {
    // Falls back to a graphic on the same object, which may be missing too, so callers check for
    // null.
    if (Graphic* g = _targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::SetColors(Color normal, Color pressed, Color disabled) {
    _normalColor = normal;
    _pressedColor = pressed;
    _disabledColor = disabled;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* graphic = TargetGraphic();
    if (!graphic) return;
    switch (CurrentState()) {
        case State::Normal: graphic->SetTint(_normalColor); break;
        case State::Pressed: graphic->SetTint(_pressedColor); break;
        case State::Disabled: graphic->SetTint(_disabledColor); break;
    }
}

void Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    _onClick.Invoke();
    InvokePersistentCalls();
}

void Button::InvokePersistentCalls() {
    // The lists are paired by index and the shorter one ends the loop. A bad entry is logged and
    // skipped, and later ones still run.
    for (std::size_t i = 0; i < _onClickTargets.size() && i < _onClickMethods.size(); ++i) {
        Component* target = _onClickTargets[i].Get();
        const std::string_view call = _onClickMethods[i];
        // Splits at the last dot: "Door.Open" gives type "Door" and method "Open".
        const std::size_t dot = call.rfind('.');
        if (!target || dot == std::string_view::npos) {
            LogWarning("[UI | Button] '{}': click call {} '{}' has no target or is not \"Type.Method\"", GetObject().Name(), i,
                       call);
            continue;
        }
        GetEngine().Components().Invoke(*target, call.substr(0, dot), call.substr(dot + 1));
    }
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    _pressed = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    // Cleared even when not interactable, or a button blocked during a press would stay pressed.
    _pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::OnEnable() { ApplyTint(); }

void Button::OnDisable() {
    _pressed = false;
    if (Graphic* graphic = TargetGraphic()) graphic->SetTint({});
}

// Canvas groups above may change at any time; the tint follows once per frame.
void Button::OnLateFrame() { ApplyTint(); }

void Button::Register(ComponentRegistry& registry) {
    registry.Register<Button>("Button")
        .Field("interactable", &Button::_interactable)
        .Field("targetGraphic", &Button::_targetGraphic)
        .Field("normalColor", &Button::_normalColor)
        .Field("pressedColor", &Button::_pressedColor)
        .Field("disabledColor", &Button::_disabledColor)
        .Field("onClickTargets", &Button::_onClickTargets)
        .Field("onClickMethods", &Button::_onClickMethods)
        .Method("Click", &Button::Click);
}

}  // namespace engine
