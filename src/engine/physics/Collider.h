#pragma once
// Base of the colliders. A collider on an object with a Rigidbody becomes part of that
// body (unless it is a trigger); otherwise it is static. Triggers report overlaps and
// push nothing. Parameters are read when the collider is enabled; setters rebuild it.
// The object's scale at that moment scales the shape.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsMaterial.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class ComponentRegistry;
class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderState;
class ContactTracker;
}  // namespace physics_detail

// What the world builds a Bullet shape from.
struct ColliderShape {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};  // box: full extents
    float radius = 0.5f; // sphere, capsule
    float height = 2.0f; // capsule: total height, caps included
    int axis = 1;        // capsule: 0 = x, 1 = y, 2 = z
    const std::vector<Vec3>* vertices = nullptr;        // mesh
    const std::vector<std::int32_t>* indices = nullptr; // mesh: three per triangle
};

class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    Vec3 Center() const { return _center; }  // offset in the object's local space
    void SetCenter(Vec3 center);
    PhysicsMaterial Material() const { return {_friction, _bounciness}; }
    void SetMaterial(PhysicsMaterial material);

    // The body this collider moves with, or nullptr when static.
    Rigidbody* AttachedRigidbody() const;

    virtual ColliderShape Shape() const = 0;

protected:
    Collider();
    // Rebuilds the Bullet side after a parameter change.
    void Changed();
    template <class T>
    static void RegisterCommonFields(T& registration);

    void OnEnable() override;
    void OnDisable() override;

    bool _isTrigger = false;
    Vec3 _center{};
    float _friction = PhysicsMaterial{}.friction;
    float _bounciness = PhysicsMaterial{}.bounciness;

private:
    friend class PhysicsWorld;
    friend class physics_detail::ContactTracker;
    PhysicsWorld* _world = nullptr;
    std::unique_ptr<physics_detail::ColliderState> _state;
};

template <class T>
void Collider::RegisterCommonFields(T& registration) {
    registration.Field("isTrigger", &Collider::_isTrigger)
        .Field("center", &Collider::_center)
        .Field("friction", &Collider::_friction)
        .Field("bounciness", &Collider::_bounciness);
}

}  // namespace engine
