#pragma once
// A general follow-and-look-at camera: moves to the target plus an offset (at once or at
// a fixed distance per frame), with per-axis limits and ignored axes, and can turn to look
// at the target through an auxiliary "FakeLookAtTarget" object.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "gameplay/camera/ClampInfo.h"

#include <span>
#include <vector>

namespace engine {
class ComponentRegistry;
class Object;
}  // namespace engine

class SimpleCamera final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    engine::Object* Target() const { return _target.Get(); }
    // With _snapToTargetPositionOnTargetChanged, a non-empty target moves the camera at once.
    void SetTarget(engine::Object* target);

    engine::Vec3 GetTargetPosition() const;
    engine::Vec3 GetTargetPositionForRotation() const;
    static engine::Vec3 ClampVector(engine::Vec3 val, std::span<const ClampInfo> clampInfos) {
        return ::ClampVector(val, clampInfos);
    }
    engine::Object* FakeLookAtTarget() const { return _fakeLookAtTarget.Get(); }

    // --- configuration (defaults as the component's)
    engine::Handle<engine::Object> _target;
    bool _useOffsetFromPlayer = true;
    engine::Vec3 _cameraOffsetFromTarget{};
    bool _instantMoveToOffset = false;
    float _moveSpeedToOffset = 0;
    bool _snapToTargetPositionOnTargetChanged = true;
    std::vector<ClampInfo> _positionClamps;
    bool _ignoreXForPos = false;
    bool _ignoreYForPos = false;
    bool _ignoreZForPos = false;
    bool _lookAtTarget = false;
    std::vector<ClampInfo> _rotationClamps;
    bool _ignoreXForRot = false;
    bool _ignoreYForRot = false;
    bool _ignoreZForRot = false;
    // Template form of the clamps: one (axis, minValue, maxValue) per entry, read on creation.
    std::vector<engine::Vec3> _positionClampEntries;
    std::vector<engine::Vec3> _rotationClampEntries;

protected:
    void OnCreate() override;
    void OnFirstTick() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    engine::Handle<engine::Object> _fakeLookAtTarget;
};
