#pragma once
// The physics world of one engine: a Bullet dynamics world stepped once per fixed step
// (exactly one 0.02 s step, no sub-stepping), then contacts turned into component calls.
//
// Ownership: the application creates it after its Engine and destroys it before; it
// registers itself as the engine's fixed-step system and physics world. Colliders and
// Rigidbodies find it through Engine::Physics() when they are enabled; one enabled with no
// world stays inert (with a log line).
//
// After each step, in a deterministic order:
//   OnCollisionEnter  once, on the step two solid colliders start touching (both objects);
//   OnTriggerEnter    on the first step a trigger overlaps a collider (distance <= 0);
//   OnTriggerStay     on every later step while they still overlap.
// Each call goes to every active and enabled component of the object.
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/LayerMatrix.h"

#include <cstdint>
#include <memory>
#include <optional>

class btCollisionObject;

namespace engine {

class Collider;
class Object;
class Rigidbody;
namespace physics_detail {
struct Proxy;
}

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

enum class TriggerHits : std::uint8_t { Ignore, Collide };

class PhysicsWorld final : public FixedStepSystem {
public:
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Step(float fixedDeltaTime) override;

    Vec3 Gravity() const { return _gravity; }
    void SetGravity(Vec3 gravity);

    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const { return _layers.Collide(layerA, layerB); }
    const LayerMatrix& Layers() const { return _layers; }

    // Objects' layers are read at every step; a changed layer or matrix re-filters their pairs.
    // Closest hit along the ray within maxDistance, over colliders whose layer is in layerMask.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      std::uint32_t layerMask = kAllLayers,
                                      TriggerHits triggers = TriggerHits::Ignore) const;

    Engine& GetEngine() const { return _engine; }
    std::uint64_t StepCount() const { return _stepCount; }

    // Before the next step, drops what Bullet carries from step to step (the broadphase tree
    // and its counters, the pairs and their contact points) and adds every object again in
    // registration order: from then on the simulation depends on the objects alone, not on
    // what was simulated before (a new level plays the same after any other).
    void RestartBeforeNextStep() { _restartPending = true; }

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    // Called by the components when they are enabled, disabled or changed.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RebuildCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void RebuildBody(Rigidbody& body);
    // Removal without touching the object's other components (their destructors run).
    void DropCollider(Collider& collider);
    void DropBody(Rigidbody& body);

    Rigidbody* OwnerBody(const Object& object) const;
    void Rehome(Object& object);
    void CreateStandalone(Collider& collider, Rigidbody* owner);
    void TearDownBody(Rigidbody& body);
    void BuildBody(Rigidbody& body);
    void Readd(btCollisionObject& object);
    void SyncLayer(const Object& object, physics_detail::Proxy& proxy, btCollisionObject& bulletObject);
    void PushPoses(float dt);
    void PullPoses();
    void Restart();

    Engine& _engine;
    std::unique_ptr<Impl> _impl;
    LayerMatrix _layers;
    Vec3 _gravity{0, -9.81f, 0};
    std::uint64_t _stepCount = 0;
    bool _restartPending = false;
};

}  // namespace engine
