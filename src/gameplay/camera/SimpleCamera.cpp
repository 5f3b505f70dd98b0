/*
 * Keeps a camera at an offset from a target and, if asked, turned towards it. The clamp entries
 * from the template become ClampInfo records on creation; each frame then works out the wanted
 * position, moves there at once or by a limited step, and only afterwards turns, so the rotation
 * is taken from the new position. The auxiliary look-at object is created on the first tick,
 * follows the looked-at point and is destroyed along with the component.
 */
#include "gameplay/camera/SimpleCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "gameplay/level/StartPlacement.h"

#include <cmath>

namespace {
// Reads each entry as (axis, min, max): (1, -2, 5) holds y between -2 and 5. Results are appended,
// so clamps already in the list stay and apply first.
void AppendClamps(const std::vector<engine::Vec3>& entries, std::vector<ClampInfo>& into, const char* field) {
    for (const engine::Vec3& e : entries) {
        const float axis = std::nearbyint(e.x);
        if (axis != e.x) engine::LogWarning("[SimpleCamera | Awake] {}: axis {} is not a whole number; ignored", field, e.x);
        else into.push_back({static_cast<std::int32_t>(axis), e.y, e.z});
    }
}

// Moves `from` towards `to` by at most `maxDistance`.
engine::Vec3 MoveTowards(engine::Vec3 from, engine::Vec3 to, float maxDistance) {
    const engine::Vec3 d = to - from;
    const float length = engine::Length(d);
    // A distance of 10 with a step of 4 scales d by 0.4; a target within reach is taken exactly,
    // so the camera doesn't overshoot. The zero test guards the division when maxDistance is
    // negative.
    if (length <= maxDistance || length == 0) return to;
    return from + d * (maxDistance / length);
}
}  // namespace

void SimpleCamera::Register(engine::ComponentRegistry& registry) {
    registry.Register<SimpleCamera>("SimpleCamera")
        .Field("_target", &SimpleCamera::_target)
        .Field("_useOffsetFromPlayer", &SimpleCamera::_useOffsetFromPlayer)
        .Field("_cameraOffsetFromTarget", &SimpleCamera::_cameraOffsetFromTarget)
        .Field("_instantMoveToOffset", &SimpleCamera::_instantMoveToOffset)
        .Field("_moveSpeedToOffset", &SimpleCamera::_moveSpeedToOffset)
        .Field("_snapToTargetPositionOnTargetChanged", &SimpleCamera::_snapToTargetPositionOnTargetChanged)
        .Field("_positionClamps", &SimpleCamera::_positionClampEntries)
        .Field("_ignoreXForPos", &SimpleCamera::_ignoreXForPos)
        .Field("_ignoreYForPos", &SimpleCamera::_ignoreYForPos)
        .Field("_ignoreZForPos", &SimpleCamera::_ignoreZForPos)
        .Field("_lookAtTarget", &SimpleCamera::_lookAtTarget)
        .Field("_rotationClamps", &SimpleCamera::_rotationClampEntries)
        .Field("_ignoreXForRot", &SimpleCamera::_ignoreXForRot)
        .Field("_ignoreYForRot", &SimpleCamera::_ignoreYForRot)
        .Field("_ignoreZForRot", &SimpleCamera::_ignoreZForRot);
}

void SimpleCamera::OnCreate() {
    AppendClamps(_positionClampEntries, _positionClamps, "_positionClamps");
    AppendClamps(_rotationClampEntries, _rotationClamps, "_rotationClamps");
}

void SimpleCamera::OnFirstTick() {
    _fakeLookAtTarget = &GetEngine().CreateObject("FakeLookAtTarget");
}

void SimpleCamera::OnDestroy() {
    // The handle is still empty when the component goes before its first tick.
    if (engine::Object* fake = _fakeLookAtTarget.Get()) GetEngine().Destroy(*fake);
}

void SimpleCamera::SetTarget(engine::Object* target) {
    _target = target;
    // Without _useOffsetFromPlayer, GetTargetPosition returns the camera's own position and the
    // snap moves nothing.
    if (_snapToTargetPositionOnTargetChanged && target) GetTransform().SetPosition(GetTargetPosition());
}

engine::Vec3 SimpleCamera::GetTargetPosition() const {
    const engine::Vec3 own = GetTransform().Position();
    const engine::Object* target = _target.Get();
    if (!_useOffsetFromPlayer || !target) return own;
    // The clamp limits the target, not the camera: target x 12 with a maximum of 10 and an offset
    // of 3 gives 13.
    engine::Vec3 p = ClampVector(target->GetTransform().Position(), _positionClamps) + _cameraOffsetFromTarget;
    // Ignored axes come last and keep the camera's own coordinate, so neither clamp nor offset
    // reaches them.
    if (_ignoreXForPos) p.x = own.x;
    if (_ignoreYForPos) p.y = own.y;
    if (_ignoreZForPos) p.z = own.z;
    return p;
}

engine::Vec3 SimpleCamera::GetTargetPositionForRotation() const {
    const engine::Vec3 own = GetTransform().Position();
    const engine::Object* target = _target.Get();
    if (!_lookAtTarget || !target) return own;
    engine::Vec3 p = ClampVector(target->GetTransform().Position(), _rotationClamps);
    if (_ignoreXForRot) p.x = own.x;
    // Taking the camera's own height here keeps the view level.
    if (_ignoreYForRot) p.y = own.y;
    if (_ignoreZForRot) p.z = own.z;
    return p;
}

void SimpleCamera::OnFrame() {
    if (!_target) return;
    engine::Transform& camera = GetTransform();
    if (_useOffsetFromPlayer)
        camera.SetPosition(_instantMoveToOffset ? GetTargetPosition()
                                                : MoveTowards(camera.Position(), GetTargetPosition(), _moveSpeedToOffset));
    if (_lookAtTarget) {
        const engine::Vec3 lookAt = GetTargetPositionForRotation();
        if (engine::Object* fake = _fakeLookAtTarget.Get()) fake->GetTransform().SetPosition(lookAt);
        // Looking at its own position leaves the rotation as it is.
        if (lookAt != camera.Position()) camera.SetRotation(LookRotation(lookAt - camera.Position()));
    }
}
