#pragma once
// Position, rotation and scale relative to the parent, with world-space reads and writes.
#include "engine/core/Math.h"

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}

    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    void SetLocalRotation(Quat q) { localRotation_ = q; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation_ = Quat::Euler(degrees); }
    Vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }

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

    Object& GetObject() const { return *owner_; }
    Transform* Parent() const;

private:
    Object* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
