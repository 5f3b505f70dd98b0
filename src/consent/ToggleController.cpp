/*
 * Runs the switch as a small state machine: a press only raises a flag, and the frame update then
 * moves colour and handle until the slide ends. Until that moment the stored state is still the
 * old one, so the slide's start and end are both derived from it. Setting the state from code
 * cancels the slide and redraws.
 */
#include "consent/ToggleController.h"

#include "engine/core/Engine.h"

void ToggleController::Register(engine::ComponentRegistry& registry) {
    registry.Register<ToggleController>("ToggleController")
        .Field("_isOn", &ToggleController::_isOn)
        .Field("_onColorBg", &ToggleController::_onColorBg)
        .Field("_offColorBg", &ToggleController::_offColorBg)
        .Field("_toggleBgImage", &ToggleController::_toggleBgImage)
        .Field("_handleTransform", &ToggleController::_handleTransform)
        .Field("_toggle", &ToggleController::_toggle)
        .Field("_handle", &ToggleController::_handle)
        .Field("_handleOffset", &ToggleController::_handleOffset)
        .Field("_speed", &ToggleController::_speed)
        .Method("Switching", &ToggleController::Switching);
}

void ToggleController::OnCreate() {
    _handleSize = _handle ? _handle->Size().x : 0;
    const float width = _toggle ? _toggle->Size().x : 0;
    // The handle's centre stops `_handleOffset` short of the edge: width 100, handle 40 and offset
    // 4 give 50 - 20 - 4 = 26, so on is 26 and off is -26. Sizes are read once, here.
    _onPosX = (width / 2 - _handleSize / 2) - _handleOffset;
    _offPosX = -_onPosX;
}

void ToggleController::OnFirstTick() { ShowState(); }

void ToggleController::SetState(bool on) {
    // A state set from code wins over a slide under way, which would otherwise flip it back.
    const bool wasSwitching = _switching;
    _switching = false;
    _t = 0;
    // Mid-slide `_isOn` may already equal `on` while the handle stands part-way, so a cancelled
    // slide must still redraw.
    if (_isOn == on && !wasSwitching) return;
    _isOn = on;
    ShowState();
}

void ToggleController::ShowState() {
    if (engine::Image* bg = _toggleBgImage.Get()) bg->SetColor(_isOn ? _onColorBg : _offColorBg);
    if (engine::Object* handle = _handleTransform.Get()) handle->GetTransform().SetLocalPosition({PosX(_isOn), 0, 0});
}

void ToggleController::OnFrame() {
    if (!_switching) return;
    const float dt = GetEngine().GetTime().DeltaTime();
    _t += _speed * dt;
    const engine::Color from = _isOn ? _onColorBg : _offColorBg;
    const engine::Color to = _isOn ? _offColorBg : _onColorBg;
    if (engine::Image* bg = _toggleBgImage.Get()) bg->SetColor(engine::Lerp(from, to, _t));
    // Progress advances twice a frame, with the colour drawn between the steps: at speed 4 and dt
    // 0.01 the colour uses 0.04 and the handle 0.08, and a slide lasts about an eighth of a
    // second.
    _t += _speed * dt;
    if (engine::Object* handle = _handleTransform.Get())
        handle->GetTransform().SetLocalPosition({engine::Lerp(PosX(_isOn), PosX(!_isOn), _t), 0, 0});
    if (_t > 1) {
        _switching = false;
        _t = 0;
        _isOn = !_isOn;
        ShowState();  // lands exactly on the new state, not the last frame's overshoot
    }
}
