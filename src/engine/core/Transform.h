#pragma once
// Position, rotation and scale relative to the parent, with world-space reads and writes.
#include "engine/core/Math.h"

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : _owner(&owner) {}

    Vec3 LocalPosition() const { return _localPosition; }
    Quat LocalRotation() const { return _localRotation; }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalPosition(Vec3 p) { _localPosition = p; }
    void SetLocalRotation(Quat q) { _localRotation = q; }
    void SetLocalScale(Vec3 s) { _localScale = s; }
    void SetLocalEulerAngles(Vec3 degrees) { _localRotation = Quat::Euler(degrees); }
    Vec3 LocalEulerAngles() const { return ToEuler(_localRotation); }

    Vec3 Position() const;       // world
    Quat Rotation() const;       // world
    Vec3 LossyScale() const;     // world scale, ignoring skew
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }

    // Unit axes of the world rotation: +z forward, +y up, +x right.
    Vec3 Forward() const { return Rotate(Rotation(), {0, 0, 1}); }
    Vec3 Up() const { return Rotate(Rotation(), {0, 1, 0}); }
    Vec3 Right() const { return Rotate(Rotation(), {1, 0, 0}); }

    Vec3 TransformPoint(Vec3 local) const;         // local -> world
    Vec3 InverseTransformPoint(Vec3 world) const;  // world -> local
    Vec3 TransformDirection(Vec3 local) const { return Rotate(Rotation(), local); }

    Object& GetObject() const { return *_owner; }
    Transform* Parent() const;

private:
    Object* _owner;
    Vec3 _localPosition{};
    Quat _localRotation{};
    Vec3 _localScale{1, 1, 1};
};

}  // namespace engine
