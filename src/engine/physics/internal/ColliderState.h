#pragma once
// The Bullet side of a Collider and of a Rigidbody (engine-internal).
#include "engine/core/Math.h"
#include "engine/physics/internal/Proxy.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::physics_detail {

struct ColliderState {
    std::uint32_t id = 0;  // unique for the world's lifetime: pairs are keyed by it
    std::unique_ptr<btCollisionShape> shape;
    std::vector<btScalar> meshVertices;  // a mesh shape points into these
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btCollisionObject> object;  // set while standalone
    Rigidbody* member = nullptr;                // the body whose compound holds `shape`
    Proxy proxy;
    Vec3 lastPosition{};  // the Transform pose last given to Bullet
    Quat lastRotation{};
    std::uint32_t lastVersion = 0;  // the Transform's version when that pose was read
};

struct BodyState {
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> members;
    Proxy proxy;
    Vec3 lastPosition{};  // the Transform pose last written by the world or given to Bullet
    Quat lastRotation{};
    std::uint32_t lastVersion = 0;  // the Transform's version when that pose was read
};

}  // namespace engine::physics_detail
