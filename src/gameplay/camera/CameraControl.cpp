/*
 * Moves the camera along with a followed body each frame, placing and turning it by a blend value
 * that trails the body's speed. The body and its DriveSystem come either from SetElementToFollow
 * or, for an element set on the template, from the first tick. OnFrame does nothing while the body
 * handle is empty, so the camera then stays where it is.
 */
#include "gameplay/camera/CameraControl.h"

#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "gameplay/camera/SimpleCamera.h"
#include "gameplay/camera/StopColorClearing.h"
#include "gameplay/car/DriveSystem.h"

#include <algorithm>

void CameraControl::Register(engine::ComponentRegistry& registry) {
    registry.Register<CameraControl>("CameraControl")
        .Field("_followElement", &CameraControl::_followElement)
        .Field("_positionOffsetFrom", &CameraControl::_positionOffsetFrom)
        .Field("_positionOffsetTo", &CameraControl::_positionOffsetTo)
        .Field("_rotationFrom", &CameraControl::_rotationFrom)
        .Field("_rotationTo", &CameraControl::_rotationTo)
        .Field("_velocityFrom", &CameraControl::_velocityFrom)
        .Field("_velocityTo", &CameraControl::_velocityTo)
        .Field("_adjustmentFactor", &CameraControl::_adjustmentFactor);
    StopColorClearing::Register(registry);
    SimpleCamera::Register(registry);
}

void CameraControl::SetElementToFollow(engine::Rigidbody* rb) {
    // Only the body handle is cleared; that alone makes OnFrame return early.
    if (!rb) {
        _followElementRb.Reset();
        return;
    }
    _followElement = &rb->GetObject();
    _followElementRb = rb;
    _driveSystem = rb->GetComponent<DriveSystem>();
    _currentLerpValue = 0;
}

void CameraControl::OnFirstTick() {
    if (engine::Object* element = _followElement.Get()) {
        _followElementRb = element->GetComponent<engine::Rigidbody>();
        _driveSystem = element->GetComponent<DriveSystem>();
    }
}

// With bounds 5 and 25, speed 10 gives 0.25, and speed 40 is clamped to 25 and gives 1.
float CameraControl::SpeedFraction(float speed) const {
    // Equal (or crossed) bounds would divide by zero: the framing switches at the bound.
    if (_velocityTo <= _velocityFrom) return speed >= _velocityTo ? 1.0f : 0.0f;
    const float s = std::clamp(speed, _velocityFrom, _velocityTo);
    return (s - _velocityFrom) / (_velocityTo - _velocityFrom);
}

void CameraControl::OnFrame() {
    const engine::Rigidbody* rb = _followElementRb.Get();
    if (!rb) return;
    const DriveSystem* drive = _driveSystem.Get();
    // Each frame closes part of the gap: with a factor of 0.3 and a steady fraction of 1, the
    // value goes 0, 0.3, 0.51. Without an enabled DriveSystem the fast framing applies at once.
    if (drive && drive->Enabled())
        _currentLerpValue = SpeedFraction(engine::Length(rb->Velocity())) * _adjustmentFactor +
                            _currentLerpValue * (1 - _adjustmentFactor);
    else
        _currentLerpValue = 1;
    // A factor outside 0 to 1 can overshoot, so the blend is held to that range.
    const float t = engine::Clamp01(_currentLerpValue);
    const engine::Object* element = _followElement.Get();
    const engine::Vec3 followed = (element ? element->GetTransform() : rb->GetTransform()).Position();
    engine::Transform& camera = GetTransform();
    camera.SetPosition(followed + engine::Lerp(_positionOffsetFrom, _positionOffsetTo, t));
    camera.SetLocalEulerAngles(engine::Lerp(_rotationFrom, _rotationTo, t));
}
