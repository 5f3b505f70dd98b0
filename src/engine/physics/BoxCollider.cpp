#include "engine/physics/BoxCollider.h"

#include "engine/core/Templates.h"

namespace engine {

void BoxCollider::Register(ComponentRegistry& registry) {
    auto registration = registry.Register<BoxCollider>("BoxCollider");
    RegisterCommonFields(registration);
    registration.Field("size", &BoxCollider::size_);
}

void BoxCollider::SetSize(Vec3 size) {
    if (size_ == size) return;
    size_ = size;
    Changed();
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.size = size_;
    return shape;
}

}  // namespace engine
