/*
 * Turns a collider's parameters and its object's scale into a Bullet shape, or logs a warning and
 * gives nullptr when they make none. Boxes, spheres and capsules take the scale's magnitude into
 * their own dimensions. A mesh hands the signed scale to Bullet and leaves its vertex and index
 * arrays in the ColliderState, which must therefore outlive the shape.
 */
#include "engine/physics/internal/ShapeBuilder.h"

#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/ColliderState.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxOf(float a, float b) { return a > b ? a : b; }
// The finite test is needed for infinity, which would pass v > 0; NaN fails either way.
bool Positive(float v) { return std::isfinite(v) && v > 0; }

// Expects `s` already made non-negative. With axis 1, radius 0.5, height 2 and scale (1, 3, 2),
// the radius becomes 0.5 * 2 = 1 and the whole length 6, leaving a cylinder of 4. A height below
// twice the radius clamps to 0, which leaves a sphere.
std::unique_ptr<btCollisionShape> Capsule(const ColliderShape& shape, Vec3 s, std::string_view name) {
    const int axis = shape.axis;
    if (axis < 0 || axis > 2) {
        LogWarning("[Physics | CapsuleCollider] '{}' direction {} is not 0, 1 or 2; no shape", name, axis);
        return nullptr;
    }
    const float along = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
    const float across = axis == 0 ? MaxOf(s.y, s.z) : (axis == 1 ? MaxOf(s.x, s.z) : MaxOf(s.x, s.y));
    const float radius = shape.radius * across;
    // Bullet's height is between the cap centres; ours is the whole length.
    const float cylinder = std::max(0.0f, shape.height * along - 2 * radius);
    if (!Positive(radius)) {
        LogWarning("[Physics | CapsuleCollider] '{}' needs a positive radius; no shape", name);
        return nullptr;
    }
    // Bullet's plain capsule stands along y, so axis 1 falls through to it.
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

std::unique_ptr<btCollisionShape> Mesh(const ColliderShape& shape, Vec3 scale, ColliderState& state,
                                       std::string_view name) {
    if (!shape.vertices || !shape.indices || shape.indices->empty() ||
        !MeshCollider::IsValidMesh(*shape.vertices, *shape.indices)) {
        LogWarning("[Physics | MeshCollider] '{}' has no valid triangles; no shape", name);
        return nullptr;
    }
    // Refilling invalidates whatever an earlier mesh shape built on this state still points to.
    state.meshVertices.clear();
    state.meshVertices.reserve(shape.vertices->size() * 3);
    for (const Vec3& v : *shape.vertices) state.meshVertices.insert(state.meshVertices.end(), {v.x, v.y, v.z});
    state.meshIndices.assign(shape.indices->begin(), shape.indices->end());
    // Bullet keeps these pointers and copies nothing, so both arrays must be full by now and not
    // resized later. Four vertices and six indices give 2 triangles over 12 scalars.
    state.meshArray = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(state.meshIndices.size() / 3), state.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(shape.vertices->size()), state.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    auto mesh = std::make_unique<btBvhTriangleMeshShape>(state.meshArray.get(), true);
    mesh->setLocalScaling(ToBt(scale));
    return mesh;
}

}  // namespace

std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& shape, Vec3 scale, ColliderState& state,
                                             std::string_view objectName) {
    const Vec3 s = Abs(scale);
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            // Bullet wants half extents: size (2, -4, 1) at scale (1, 1, -3) gives (1, 2, 1.5).
            const Vec3 half = Scale(Abs(shape.size), s) * 0.5f;
            if (!Positive(half.x) || !Positive(half.y) || !Positive(half.z)) {
                LogWarning("[Physics | BoxCollider] '{}' needs a positive size; no shape", objectName);
                return nullptr;
            }
            return std::make_unique<btBoxShape>(ToBt(half));
        }
        case ColliderShape::Kind::Sphere: {
            // A sphere can't stretch, so the largest axis wins: radius 0.5 at scale (1, 3, 2)
            // gives 1.5.
            const float radius = shape.radius * MaxOf(s.x, MaxOf(s.y, s.z));
            if (!Positive(radius)) {
                LogWarning("[Physics | SphereCollider] '{}' needs a positive radius; no shape", objectName);
                return nullptr;
            }
            return std::make_unique<btSphereShape>(radius);
        }
        case ColliderShape::Kind::Capsule: return Capsule(shape, s, objectName);
        // Gets the signed scale, since a mesh, unlike the symmetric shapes, changes when mirrored.
        case ColliderShape::Kind::Mesh: return Mesh(shape, scale, state, objectName);
    }
    return nullptr;
}

}  // namespace engine::physics_detail
