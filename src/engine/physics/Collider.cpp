#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/ColliderState.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    // Normally OnDisable has already left the world; this covers teardown without hooks.
    if (world_) world_->DropCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    Changed();
}

void Collider::SetCenter(Vec3 center) {
    if (center_ == center) return;
    center_ = center;
    Changed();
}

void Collider::SetMaterial(PhysicsMaterial material) {
    friction_ = material.friction;
    bounciness_ = material.bounciness;
    Changed();
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (!state_) return nullptr;
    return state_->member ? state_->member : (state_->object ? state_->proxy.body : nullptr);
}

void Collider::Changed() {
    if (world_) world_->RebuildCollider(*this);
}

void Collider::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::Of(GetEngine());
    if (!world) {
        LogWarning("[Physics | Collider] '{}' enabled with no physics world for its engine; it stays inert",
                   GetObject().Name());
        return;
    }
    world->AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

}  // namespace engine
