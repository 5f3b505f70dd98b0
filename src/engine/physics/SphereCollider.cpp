/*
 * A ball-shaped collider that registers its radius next to the common collider fields and
 * describes itself through Shape().
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Templates.h"

namespace engine {

void SphereCollider::Register(ComponentRegistry& registry) {
    auto registration = registry.Register<SphereCollider>("SphereCollider");
    RegisterCommonFields(registration);
    registration.Field("radius", &SphereCollider::_radius);
}

void SphereCollider::SetRadius(float radius) {
    // An equal radius returns early, so Changed() runs for real changes only.
    if (_radius == radius) return;
    _radius = radius;
    Changed();
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = _radius;
    return shape;
}

}  // namespace engine
