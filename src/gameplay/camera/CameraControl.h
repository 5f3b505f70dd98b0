#pragma once
// The main camera's follow component: it keeps the camera at an offset from the car and
// blends between a slow-speed and a fast-speed framing (offset and rotation) by the car's
// speed, smoothed from frame to frame.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class ComponentRegistry;
class Object;
}  // namespace engine
class DriveSystem;

class CameraControl final : public engine::Component {
public:
    // Registers this and the other camera components (StopColorClearing, SimpleCamera).
    static void Register(engine::ComponentRegistry& registry);

    // nullptr stops the following; a body restarts the blend at the slow-speed framing.
    void SetElementToFollow(engine::Rigidbody* rb);
    engine::Rigidbody* ElementToFollow() const { return _followElementRb.Get(); }
    float CurrentLerpValue() const { return _currentLerpValue; }

    void PositionOffsetFrom(engine::Vec3 offset) { _positionOffsetFrom = offset; }
    void PositionOffsetTo(engine::Vec3 offset) { _positionOffsetTo = offset; }
    void RotationFrom(engine::Vec3 degrees) { _rotationFrom = degrees; }
    void RotationTo(engine::Vec3 degrees) { _rotationTo = degrees; }
    void VelocityFrom(float speed) { _velocityFrom = speed; }
    void VelocityTo(float speed) { _velocityTo = speed; }
    void AdjustmentFactor(float factor) { _adjustmentFactor = factor; }

    // --- configuration (defaults as the component's)
    engine::Handle<engine::Object> _followElement;
    engine::Vec3 _positionOffsetFrom{};
    engine::Vec3 _positionOffsetTo{};
    engine::Vec3 _rotationFrom{};
    engine::Vec3 _rotationTo{};
    float _velocityFrom = 0;
    float _velocityTo = 0;
    float _adjustmentFactor = 0.3f;

protected:
    void OnFirstTick() override;
    void OnFrame() override;

private:
    // The speed's place between _velocityFrom and _velocityTo, 0 to 1.
    float SpeedFraction(float speed) const;

    engine::Handle<engine::Rigidbody> _followElementRb;
    engine::Handle<DriveSystem> _driveSystem;
    float _currentLerpValue = 0;
};
