#pragma once
// Position, rotation and scale relative to the parent, with world-space reads and writes.
//
// The world position, rotation and scale are cached: computed on the first read after a
// change, with exactly the operations an uncached read would do, so the results do not
// depend on when they are read. A local change or a reparent marks the subtree stale.
#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec3 LocalPosition() const { return _localPosition; }
    Quat LocalRotation() const { return _localRotation; }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalPosition(Vec3 p) {
        _localPosition = p;
        MarkStale();
    }
    void SetLocalRotation(Quat q) {
        _localRotation = q;
        MarkStale();
    }
    void SetLocalScale(Vec3 s) {
        _localScale = s;
        MarkStale();
    }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
    Vec3 LocalEulerAngles() const { return ToEuler(_localRotation); }

    Vec3 Position() const { return World()._position; }     // world
    Quat Rotation() const { return World()._rotation; }     // world
    Vec3 LossyScale() const { return World()._scale; }      // world scale, ignoring skew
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

    // Changes whenever the world pose may have changed (this transform's or an ancestor's
    // local values, or the parent). Equal versions mean an unchanged world pose, so a
    // consumer that copies the pose elsewhere can skip the copy. Reading it refreshes the
    // cache, so that the next change counts.
    std::uint32_t Version() const { return World()._version; }

private:
    friend class Object;               // reparenting
    friend class ComponentLifecycle;   // detaching a destroyed subtree

    const Transform& World() const {
        if (_stale) Refresh();
        return *this;
    }
    void Refresh() const;
    // Marks this transform and its subtree stale. A stale transform's subtree is stale
    // already (a transform refreshes only after its parent), so the walk stops there.
    void MarkStale();

    Object* _owner;
    Vec3 _localPosition{};
    Quat _localRotation{};
    Vec3 _localScale{1, 1, 1};
    std::uint32_t _version = 0;
    mutable bool _stale = true;
    mutable Vec3 _position{};
    mutable Quat _rotation{};
    mutable Vec3 _scale{1, 1, 1};
};

}  // namespace engine
