/*
 * Hands the physics world a box's full extents and asks for a rebuild when they change.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Templates.h"

namespace engine {

void BoxCollider::Register(ComponentRegistry& registry) {
    auto registration = registry.Register<BoxCollider>("BoxCollider");
    RegisterCommonFields(registration);
    registration.Field("size", &BoxCollider::_size);
}

void BoxCollider::SetSize(Vec3 size) {
    // An equal size costs no rebuild.
    if (_size == size) return;
    _size = size;
    Changed();
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    // The capsule and mesh fields keep their defaults.
    shape.kind = ColliderShape::Kind::Box;
    shape.size = _size;
    return shape;
}

}  // namespace engine
