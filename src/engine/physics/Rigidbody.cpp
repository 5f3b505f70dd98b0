/*
 * Holds a body's settings, velocity and queued forces, and tells the physics world when they
 * change. Enabling and disabling add the body to the world and take it out again, and a setting
 * that Bullet holds in its own body goes through Changed(), which has that body rebuilt. Velocity
 * and pose are read from the Bullet body while there is one, otherwise from the fields here or the
 * Transform. Forces and torques never reach Bullet from here: they add up in the pending fields
 * for the next step.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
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

// One NaN or infinite component is enough to fail. The setters need this check because a NaN added
// to a pending sum would survive every later addition.
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Defined here because the header only forward-declares BodyState, and unique_ptr needs the full
// type to delete it.
Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (_world) _world->DropBody(*this);
}

void Rigidbody::Register(ComponentRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::_mass)
        .Field("drag", &Rigidbody::_drag)
        .Field("angularDrag", &Rigidbody::_angularDrag)
        .Field("useGravity", &Rigidbody::_useGravity)
        .Field("isKinematic", &Rigidbody::_isKinematic)
        .Field("constraints", &Rigidbody::_constraints);
}

void Rigidbody::OnEnable() {
    PhysicsWorld* world = GetEngine().Physics();
    if (!world) {
        LogWarning("[Physics | Rigidbody] '{}' enabled with no physics world for its engine; it stays inert",
                   GetObject().Name());
        return;
    }
    // The registry writes the field directly, past the check in SetMass, so the mass is checked
    // again. The form !(x > 0) also catches NaN, which fails every comparison: 0, -2 and NaN all
    // become 1.
    if (!(_mass > 0) || !std::isfinite(_mass)) {
        LogWarning("[Physics | Rigidbody] '{}' mass {} is not positive; using 1", GetObject().Name(), _mass);
        _mass = 1;
    }
    world->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (_world) _world->RemoveBody(*this);
}

void Rigidbody::Changed() {
    if (_world) _world->RebuildBody(*this);
}

void Rigidbody::SetMass(float mass) {
    if (!(mass > 0) || !std::isfinite(mass)) {
        LogWarning("[Physics | Rigidbody] '{}' mass {} refused: it must be positive", GetObject().Name(), mass);
        return;
    }
    // An equal mass returns early, which spares a rebuild of the Bullet body.
    if (_mass == mass) return;
    _mass = mass;
    Changed();
}

void Rigidbody::SetDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        LogWarning("[Physics | Rigidbody] '{}' drag {} refused: it must be >= 0", GetObject().Name(), drag);
        return;
    }
    _drag = drag;  // read at every step
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        LogWarning("[Physics | Rigidbody] '{}' angular drag {} refused: it must be >= 0", GetObject().Name(), drag);
        return;
    }
    // No rebuild is needed, as with drag. The default 0.05 scales the spin by 1 / (1 + 0.05 *
    // 0.02), about 0.999, at each step.
    _angularDrag = drag;
}

void Rigidbody::SetUseGravity(bool use) {
    if (_useGravity == use) return;
    _useGravity = use;
    Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    Changed();
}

// Replaces the whole mask instead of adding to it: after kFreezeRotation (56), passing
// kFreezePositionY (2) frees the rotation again. Pass 58 to keep both.
void Rigidbody::SetConstraints(std::uint32_t constraints) {
    if (_constraints == constraints) return;
    _constraints = constraints;
    Changed();
}

Vec3 Rigidbody::Velocity() const {
    if (_state && _state->body) return FromBt(_state->body->getLinearVelocity());
    return _velocity;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (!Finite(velocity)) {
        LogWarning("[Physics | Rigidbody] '{}' velocity must be finite; ignored", GetObject().Name());
        return;
    }
    _velocity = velocity;
    // A kinematic body follows its Transform, so the velocity is only stored and not given to
    // Bullet.
    if (_state && _state->body && !_isKinematic) _state->body->setLinearVelocity(ToBt(velocity));
}

Vec3 Rigidbody::AngularVelocity() const {
    if (_state && _state->body) return FromBt(_state->body->getAngularVelocity());
    return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vec3 velocity) {
    if (!Finite(velocity)) {
        LogWarning("[Physics | Rigidbody] '{}' angular velocity must be finite; ignored", GetObject().Name());
        return;
    }
    _angularVelocity = velocity;
    if (_state && _state->body && !_isKinematic) _state->body->setAngularVelocity(ToBt(velocity));
}

Vec3 Rigidbody::Position() const {
    if (_state && _state->body) return FromBt(_state->body->getWorldTransform().getOrigin());
    return GetTransform().Position();
}

Quat Rigidbody::Rotation() const {
    if (_state && _state->body) return FromBt(_state->body->getWorldTransform().getRotation());
    return GetTransform().Rotation();
}

// There is no test for a Bullet body, so calls add up even before one exists.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!Finite(force)) {
        LogWarning("[Physics | Rigidbody] '{}' force must be finite; ignored", GetObject().Name());
        return;
    }
    switch (mode) {
        case ForceMode::Force: _pendingForce += force; break;
        // Turned into a velocity change right away, since mass plays no part: 10 m/s² over the
        // 0.02 s step adds 0.2 m/s. Force and Impulse have sums of their own because they still
        // depend on the mass.
        case ForceMode::Acceleration: _pendingVelocityChange += force * Time::kFixedDeltaTime; break;
        case ForceMode::Impulse: _pendingImpulse += force; break;
        case ForceMode::VelocityChange: _pendingVelocityChange += force; break;
    }
}

// The direction is fixed with the rotation at the time of the call; the queued world-space force
// does not turn with the body afterwards.
void Rigidbody::AddRelativeForce(Vec3 localForce, ForceMode mode) { AddForce(Rotate(Rotation(), localForce), mode); }

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!Finite(torque)) {
        LogWarning("[Physics | Rigidbody] '{}' torque must be finite; ignored", GetObject().Name());
        return;
    }
    switch (mode) {
        case ForceMode::Force: _pendingTorque += torque; break;
        // As in AddForce, 5 rad/s² over the step becomes a change of 0.1 rad/s.
        case ForceMode::Acceleration: _pendingAngularVelocityChange += torque * Time::kFixedDeltaTime; break;
        case ForceMode::Impulse: _pendingAngularImpulse += torque; break;
        case ForceMode::VelocityChange: _pendingAngularVelocityChange += torque; break;
    }
}

void Rigidbody::AddRelativeTorque(Vec3 localTorque, ForceMode mode) {
    AddTorque(Rotate(Rotation(), localTorque), mode);
}

}  // namespace engine
