#pragma once
// Builds the Bullet shape of a collider, with the object's scale baked in.
#include "engine/physics/Collider.h"

#include <memory>
#include <string_view>

class btCollisionShape;

namespace engine::physics_detail {

struct ColliderState;

// nullptr (and a log line naming the object) when the parameters make no shape; a mesh
// shape points into `state`'s mesh arrays, which it fills.
std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& shape, Vec3 scale, ColliderState& state,
                                             std::string_view objectName);

}  // namespace engine::physics_detail
