/*
 * Ties a component's enabled state to membership in the physics world and rebuilds the physics
 * side when a parameter changes. The world pointer is the shared switch: while it is null, setters
 * only store values.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/ColliderState.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    // Normally OnDisable has already left the world; this covers teardown without hooks.
    if (_world) _world->DropCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    Changed();
}

void Collider::SetCenter(Vec3 center) {
    if (_center == center) return;
    _center = center;
    Changed();
}

void Collider::SetMaterial(PhysicsMaterial material) {
    _friction = material.friction;
    _bounciness = material.bounciness;
    // Nothing is compared here, so each call rebuilds, even with the same material.
    Changed();
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (!_state) return nullptr;
    // A body the collider is part of comes first; otherwise the proxy's body counts, but only
    // while a collision object exists.
    return _state->member ? _state->member : (_state->object ? _state->proxy.body : nullptr);
}

void Collider::Changed() {
    if (_world) _world->RebuildCollider(*this);
}

void Collider::OnEnable() {
    PhysicsWorld* world = GetEngine().Physics();
    if (!world) {
        LogWarning("[Physics | Collider] '{}' enabled with no physics world for its engine; it stays inert",
                   GetObject().Name());
        // With no world joined, later setters and OnDisable do nothing.
        return;
    }
    world->AddCollider(*this);
}

void Collider::OnDisable() {
    if (_world) _world->RemoveCollider(*this);
}

}  // namespace engine
