#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/ColliderState.h"

#include <cmath>

namespace engine {
namespace {

using physics_detail::FromBt;
using physics_detail::ToBt;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (world_) world_->DropBody(*this);
}

void Rigidbody::Register(ComponentRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass_)
        .Field("drag", &Rigidbody::drag_)
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("constraints", &Rigidbody::constraints_);
}

void Rigidbody::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::Of(GetEngine());
    if (!world) {
        LogWarning("[Physics | Rigidbody] '{}' enabled with no physics world for its engine; it stays inert",
                   GetObject().Name());
        return;
    }
    if (!(mass_ > 0) || !std::isfinite(mass_)) {
        LogWarning("[Physics | Rigidbody] '{}' mass {} is not positive; using 1", GetObject().Name(), mass_);
        mass_ = 1;
    }
    world->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::Changed() {
    if (world_) world_->RebuildBody(*this);
}

void Rigidbody::SetMass(float mass) {
    if (!(mass > 0) || !std::isfinite(mass)) {
        LogWarning("[Physics | Rigidbody] '{}' mass {} refused: it must be positive", GetObject().Name(), mass);
        return;
    }
    if (mass_ == mass) return;
    mass_ = mass;
    Changed();
}

void Rigidbody::SetDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        LogWarning("[Physics | Rigidbody] '{}' drag {} refused: it must be >= 0", GetObject().Name(), drag);
        return;
    }
    drag_ = drag;  // read at every step
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        LogWarning("[Physics | Rigidbody] '{}' angular drag {} refused: it must be >= 0", GetObject().Name(), drag);
        return;
    }
    angularDrag_ = drag;
}

void Rigidbody::SetUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    Changed();
}

void Rigidbody::SetConstraints(std::uint32_t constraints) {
    if (constraints_ == constraints) return;
    constraints_ = constraints;
    Changed();
}

Vec3 Rigidbody::Velocity() const {
    if (state_ && state_->body) return FromBt(state_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (!Finite(velocity)) {
        LogWarning("[Physics | Rigidbody] '{}' velocity must be finite; ignored", GetObject().Name());
        return;
    }
    velocity_ = velocity;
    if (state_ && state_->body && !isKinematic_) state_->body->setLinearVelocity(ToBt(velocity));
}

Vec3 Rigidbody::AngularVelocity() const {
    if (state_ && state_->body) return FromBt(state_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 velocity) {
    if (!Finite(velocity)) {
        LogWarning("[Physics | Rigidbody] '{}' angular velocity must be finite; ignored", GetObject().Name());
        return;
    }
    angularVelocity_ = velocity;
    if (state_ && state_->body && !isKinematic_) state_->body->setAngularVelocity(ToBt(velocity));
}

Vec3 Rigidbody::Position() const {
    if (state_ && state_->body) return FromBt(state_->body->getWorldTransform().getOrigin());
    return GetTransform().Position();
}

Quat Rigidbody::Rotation() const {
    if (state_ && state_->body) return FromBt(state_->body->getWorldTransform().getRotation());
    return GetTransform().Rotation();
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!Finite(force)) {
        LogWarning("[Physics | Rigidbody] '{}' force must be finite; ignored", GetObject().Name());
        return;
    }
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        case ForceMode::Acceleration: pendingVelocityChange_ += force * Time::kFixedDeltaTime; break;
        case ForceMode::Impulse: pendingImpulse_ += force; break;
        case ForceMode::VelocityChange: pendingVelocityChange_ += force; break;
    }
}

void Rigidbody::AddRelativeForce(Vec3 localForce, ForceMode mode) { AddForce(Rotate(Rotation(), localForce), mode); }

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!Finite(torque)) {
        LogWarning("[Physics | Rigidbody] '{}' torque must be finite; ignored", GetObject().Name());
        return;
    }
    switch (mode) {
        case ForceMode::Force: pendingTorque_ += torque; break;
        case ForceMode::Acceleration: pendingAngularVelocityChange_ += torque * Time::kFixedDeltaTime; break;
        case ForceMode::Impulse: pendingAngularImpulse_ += torque; break;
        case ForceMode::VelocityChange: pendingAngularVelocityChange_ += torque; break;
    }
}

void Rigidbody::AddRelativeTorque(Vec3 localTorque, ForceMode mode) {
    AddTorque(Rotate(Rotation(), localTorque), mode);
}

}  // namespace engine
