#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Templates.h"

namespace engine {

void CapsuleCollider::Register(ComponentRegistry& registry) {
    auto registration = registry.Register<CapsuleCollider>("CapsuleCollider");
    RegisterCommonFields(registration);
    registration.Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    Changed();
}

void CapsuleCollider::SetHeight(float height) {
    if (height_ == height) return;
    height_ = height;
    Changed();
}

void CapsuleCollider::SetDirection(int axis) {
    if (direction_ == axis) return;
    direction_ = axis;
    Changed();
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.radius = radius_;
    shape.height = height_;
    shape.axis = direction_;
    return shape;
}

}  // namespace engine
