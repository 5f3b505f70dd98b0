/*
 * Stores a triangle mesh and describes it to the physics code as a shape. SetMesh checks new data
 * before it replaces both arrays and calls Changed, so a refused mesh leaves the collider as it
 * was.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"

#include <cmath>

namespace engine {

void MeshCollider::Register(ComponentRegistry& registry) {
    auto registration = registry.Register<MeshCollider>("MeshCollider");
    RegisterCommonFields(registration);
    registration.Field("vertices", &MeshCollider::_vertices).Field("indices", &MeshCollider::_indices);
}

// Two empty arrays pass. With 4 vertices, indices {0, 1, 2} pass, {0, 1} is not a whole triangle
// and {0, 1, 4} points past the end.
bool MeshCollider::IsValidMesh(const std::vector<Vec3>& vertices, const std::vector<std::int32_t>& indices) {
    if (indices.size() % 3 != 0) return false;
    for (const std::int32_t i : indices)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) return false;
    for (const Vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    return true;
}

bool MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<std::int32_t> indices) {
    if (!IsValidMesh(vertices, indices)) {
        LogWarning("[Physics | MeshCollider] '{}': {} indices over {} vertices are not whole, in-range triangles; "
                   "mesh unchanged",
                   GetObject().Name(), indices.size(), vertices.size());
        return false;
    }
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    Changed();
    return true;
}

// The shape points at this collider's own vectors instead of copying them, so it must not outlive
// the collider.
ColliderShape MeshCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Mesh;
    shape.vertices = &_vertices;
    shape.indices = &_indices;
    return shape;
}

}  // namespace engine
