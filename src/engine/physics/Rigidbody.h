#pragma once
// A simulated body. Its shape is the union of the non-trigger colliders on its object.
//
// Forces: AddForce/AddTorque accumulate and act at the next fixed step (Bullet clears its
// forces after every step). Every mode is applied at that step, so reading the velocity
// right after an impulse still shows the old value.
// Drag: at the start of every step v *= 1 / (1 + drag * dt) (angular likewise), before the
// step's forces and gravity are integrated.
// Bodies never fall asleep: an idle body would otherwise stop reacting to forces.
// Moving the object's Transform from code teleports the body at the next step; a kinematic
// body follows its Transform every step and is moved by nothing else.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>

namespace engine {

class ComponentRegistry;
class PhysicsWorld;
namespace physics_detail {
struct BodyState;
}

enum class ForceMode : std::uint8_t {
    Force,           // N, over the step: dv = F / m * dt
    Acceleration,    // m/s², over the step, mass ignored
    Impulse,         // N*s, at once: dv = J / m
    VelocityChange,  // m/s, at once, mass ignored
};

// Bit flags freezing motion along or about world axes.
enum RigidbodyConstraints : std::uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 0,
    kFreezePositionY = 1u << 1,
    kFreezePositionZ = 1u << 2,
    kFreezeRotationX = 1u << 3,
    kFreezeRotationY = 1u << 4,
    kFreezeRotationZ = 1u << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;
    static void Register(ComponentRegistry& registry);

    float Mass() const { return _mass; }
    void SetMass(float mass);  // > 0; bad values are refused with a log line
    float Drag() const { return _drag; }
    void SetDrag(float drag);  // >= 0
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    std::uint32_t Constraints() const { return _constraints; }
    void SetConstraints(std::uint32_t constraints);

    Vec3 Velocity() const;
    void SetVelocity(Vec3 velocity);
    Vec3 AngularVelocity() const;  // rad/s, world axes
    void SetAngularVelocity(Vec3 velocity);
    // The body's pose after the last step (or the Transform's when not simulated yet).
    Vec3 Position() const;
    Quat Rotation() const;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);

private:
    friend class PhysicsWorld;
    void OnEnable() override;
    void OnDisable() override;
    void Changed();  // rebuilds the Bullet body with the new settings

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    std::uint32_t _constraints = kFreezeNone;
    Vec3 _velocity{};         // held while no Bullet body exists
    Vec3 _angularVelocity{};
    // Queued for the next step, world space.
    Vec3 _pendingForce{};
    Vec3 _pendingTorque{};
    Vec3 _pendingImpulse{};
    Vec3 _pendingAngularImpulse{};
    Vec3 _pendingVelocityChange{};  // VelocityChange, and Acceleration times the step
    Vec3 _pendingAngularVelocityChange{};

    PhysicsWorld* _world = nullptr;
    std::unique_ptr<physics_detail::BodyState> _state;
};

}  // namespace engine
