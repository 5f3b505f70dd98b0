/*
 * Hands one registry to the body type and then to each collider type; a new physics component
 * needs its own line here to be registered with them.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    Rigidbody::Register(registry);
    BoxCollider::Register(registry);
    SphereCollider::Register(registry);
    CapsuleCollider::Register(registry);
    MeshCollider::Register(registry);
}

}  // namespace engine
