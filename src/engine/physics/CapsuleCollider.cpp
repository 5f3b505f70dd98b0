/*
 * Describes a capsule to the physics world by radius, total height and axis, and asks for a
 * rebuild when a setter changes one of them.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Templates.h"

namespace engine {

void CapsuleCollider::Register(ComponentRegistry& registry) {
    auto registration = registry.Register<CapsuleCollider>("CapsuleCollider");
    RegisterCommonFields(registration);
    registration.Field("radius", &CapsuleCollider::_radius)
        .Field("height", &CapsuleCollider::_height)
        .Field("direction", &CapsuleCollider::_direction);
}

void CapsuleCollider::SetRadius(float radius) {
    if (_radius == radius) return;
    _radius = radius;
    Changed();
}

void CapsuleCollider::SetHeight(float height) {
    if (_height == height) return;
    _height = height;
    Changed();
}

void CapsuleCollider::SetDirection(int axis) {
    if (_direction == axis) return;
    _direction = axis;
    Changed();
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.radius = _radius;
    // The caps are included: the defaults, height 2 and radius 0.5, leave 2 - 2 * 0.5 = 1 for the
    // straight part.
    shape.height = _height;
    shape.axis = _direction;
    return shape;
}

}  // namespace engine
