#include "engine/physics/SphereCollider.h"

#include "engine/core/Templates.h"

namespace engine {

void SphereCollider::Register(ComponentRegistry& registry) {
    auto registration = registry.Register<SphereCollider>("SphereCollider");
    RegisterCommonFields(registration);
    registration.Field("radius", &SphereCollider::radius_);
}

void SphereCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    Changed();
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = radius_;
    return shape;
}

}  // namespace engine
