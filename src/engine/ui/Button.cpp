#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Button::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
    ApplyTint();
}

bool Button::IsInteractable() const { return interactable_ && CanvasGroup::EffectiveState(GetObject()).interactable; }

Button::State Button::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    return pressed_ ? State::Pressed : State::Normal;
}

Graphic* Button::TargetGraphic() const {
    if (Graphic* g = targetGraphic_.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::SetColors(Color normal, Color pressed, Color disabled) {
    normalColor_ = normal;
    pressedColor_ = pressed;
    disabledColor_ = disabled;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* graphic = TargetGraphic();
    if (!graphic) return;
    switch (CurrentState()) {
        case State::Normal: graphic->SetTint(normalColor_); break;
        case State::Pressed: graphic->SetTint(pressedColor_); break;
        case State::Disabled: graphic->SetTint(disabledColor_); break;
    }
}

void Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick_.Invoke();
    InvokePersistentCalls();
}

void Button::InvokePersistentCalls() {
    for (std::size_t i = 0; i < onClickTargets_.size() && i < onClickMethods_.size(); ++i) {
        Component* target = onClickTargets_[i].Get();
        const std::string_view call = onClickMethods_[i];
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
    pressed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::OnEnable() { ApplyTint(); }

void Button::OnDisable() {
    pressed_ = false;
    if (Graphic* graphic = TargetGraphic()) graphic->SetTint({});
}

// Canvas groups above may change at any time; the tint follows once per frame.
void Button::OnLateFrame() { ApplyTint(); }

void Button::Register(ComponentRegistry& registry) {
    registry.Register<Button>("Button")
        .Field("interactable", &Button::interactable_)
        .Field("targetGraphic", &Button::targetGraphic_)
        .Field("normalColor", &Button::normalColor_)
        .Field("pressedColor", &Button::pressedColor_)
        .Field("disabledColor", &Button::disabledColor_)
        .Field("onClickTargets", &Button::onClickTargets_)
        .Field("onClickMethods", &Button::onClickMethods_)
        .Method("Click", &Button::Click);
}

}  // namespace engine
