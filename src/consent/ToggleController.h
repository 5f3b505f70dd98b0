#pragma once
// An on/off switch drawn as a background image and a sliding handle. A press (Switching,
// bound to the switch's button) slides the handle across; the new state reads only once
// the slide has ended.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Templates.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class ToggleController final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    bool IsOn() const { return _isOn; }
    bool IsSwitching() const { return _switching; }
    // Shows `on` at once (no slide); nothing when already so.
    void SetState(bool on);
    void Switching() { _switching = true; }

    bool _isOn = true;
    engine::Color _onColorBg{0.22f, 0.65f, 0.36f, 1};
    engine::Color _offColorBg{0.55f, 0.55f, 0.58f, 1};
    engine::Handle<engine::Image> _toggleBgImage;
    engine::Handle<engine::Object> _handleTransform;
    engine::Handle<engine::RectTransform> _toggle;
    engine::Handle<engine::RectTransform> _handle;
    float _handleOffset = 4;
    float _speed = 4;

protected:
    void OnCreate() override;
    void OnFirstTick() override;
    void OnFrame() override;

private:
    void ShowState();
    float PosX(bool on) const { return on ? _onPosX : _offPosX; }

    float _onPosX = 0;
    float _offPosX = 0;
    float _handleSize = 0;
    bool _switching = false;
    // Slide progress. Per switch: a shared value would make two switches sliding together
    // race each other and one of them slide twice.
    float _t = 0;
};
