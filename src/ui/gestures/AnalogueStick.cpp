/*
 * Polls the first touch in the input's list once per frame and keeps a moving origin for it.
 * OnFrame follows the touch's phases and passes movement to Move, the one place where the
 * direction changes.
 */
#include "ui/gestures/AnalogueStick.h"

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"

#include <cmath>

namespace Vantorel {

void AnalogueStick::Register(engine::ComponentRegistry& registry) { registry.Register<AnalogueStick>("AnalogueStick"); }

void AnalogueStick::Recentre() {
    if (_isTouching) _originLocation = _currentLocation;
}

void AnalogueStick::OnFrame() {
    const engine::Input* input = GetEngine().Input();
    if (!input || input->TouchCount() == 0) return;
    const engine::Touch& touch = input->Touches().front();
    const engine::Vec3 position{touch.position.x, touch.position.y, 0.0f};
    switch (touch.phase) {
    case engine::TouchPhase::Began:
        _originLocation = _currentLocation = position;
        _isTouching = true;
        _hasMoved = false;
        break;
    case engine::TouchPhase::Moved:
        Move(position);
        break;
    case engine::TouchPhase::Stationary:
        // After a registered move, a resting finger becomes the new centre. Before one, the origin
        // stays put, so small steps can still add up past the dead zone.
        if (_hasMoved) _originLocation = _currentLocation = position;
        break;
    case engine::TouchPhase::Ended:
        _currentLocation = position;
        _isTouching = false;
        break;
    case engine::TouchPhase::Canceled:
        _isTouching = false;
        break;
    }
}

void AnalogueStick::Move(engine::Vec3 position) {
    _currentLocation = position;
    const float dx = _currentLocation.x - _originLocation.x;
    const float dy = _currentLocation.y - _originLocation.y;
    // From (100, 100), a move to (115, 115) gives 450 and is ignored; (120, 112) gives 544 and
    // sets right. Equal distances count as horizontal.
    if (dx * dx + dy * dy <= static_cast<float>(kDeadZone)) return;
    _hasMoved = true;
    if (std::fabs(dy) > std::fabs(dx))
        _direction = dy > 0.0f ? eDirection::eUp : eDirection::eDown;
    else
        _direction = dx > 0.0f ? eDirection::eRight : eDirection::eLeft;
    _originLocation = _currentLocation;
}

}  // namespace Vantorel
