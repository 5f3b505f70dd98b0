#pragma once
// Shared by the physics tests: an engine with a physics world, scene helpers, and a
// component that records the contact calls it receives with the step they came in.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace physics_test {

inline constexpr float kStep = engine::Time::kFixedDeltaTime;

class ContactProbe : public engine::Component {
public:
    struct TriggerCall {
        std::uint64_t step;
        engine::Collider* other;
    };
    // Every contact call in order: "CollisionEnter", "TriggerExit", ...
    struct Call {
        std::string kind;
        std::uint64_t step;
        engine::Collider* other;
    };
    std::vector<engine::Collision> collisions;
    std::vector<TriggerCall> enters;
    std::vector<TriggerCall> stays;
    std::vector<Call> calls;
    // Counts only: the allocation test must not allocate in its own hooks.
    bool countOnly = false;
    int collisionCount = 0, enterCount = 0, stayCount = 0;
    bool deactivateOnTriggerEnter = false;

    // The calls of one kind, or the kinds in order with repeats of a kind folded into one.
    std::vector<Call> CallsOf(const std::string& kind) const {
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.kind == kind) found.push_back(call);
        return found;
    }
    std::vector<std::string> Sequence() const {
        std::vector<std::string> kinds;
        for (const Call& call : calls)
            if (kinds.empty() || kinds.back() != call.kind) kinds.push_back(call.kind);
        return kinds;
    }

protected:
    void OnCollisionEnter(const engine::Collision& collision) override {
        ++collisionCount;
        if (!countOnly) collisions.push_back(collision);
        Record("CollisionEnter", collision.collider);
    }
    void OnCollisionStay(const engine::Collision& collision) override { Record("CollisionStay", collision.collider); }
    void OnCollisionExit(const engine::Collision& collision) override { Record("CollisionExit", collision.collider); }
    void OnTriggerEnter(engine::Collider& other) override {
        ++enterCount;
        if (!countOnly) enters.push_back({Step(), &other});
        Record("TriggerEnter", &other);
        if (deactivateOnTriggerEnter) GetObject().SetActive(false);
    }
    void OnTriggerStay(engine::Collider& other) override {
        ++stayCount;
        if (!countOnly) stays.push_back({Step(), &other});
        Record("TriggerStay", &other);
    }
    void OnTriggerExit(engine::Collider* other) override { Record("TriggerExit", other); }

private:
    void Record(const char* kind, engine::Collider* other) {
        if (!countOnly) calls.push_back({kind, Step(), other});
    }
    std::uint64_t Step() const { return GetEngine().Physics()->StepCount(); }
};

// An engine and its world; one RunFrame of a fixed step runs exactly one physics step.
class PhysicsScene {
public:
    engine::Engine engine;
    engine::PhysicsWorld world{engine};

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame(kStep);
    }

    engine::Object& Box(std::string name, engine::Vec3 position, engine::Vec3 size) {
        engine::Object& object = engine.CreateObject(std::move(name));
        object.GetTransform().SetPosition(position);
        object.AddComponent<engine::BoxCollider>().SetSize(size);
        return object;
    }
    engine::Object& Ground() { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }

    engine::Object& Sphere(std::string name, engine::Vec3 position, float radius, bool trigger = false) {
        engine::Object& object = engine.CreateObject(std::move(name));
        object.GetTransform().SetPosition(position);
        auto& collider = object.AddComponent<engine::SphereCollider>();
        collider.SetRadius(radius);
        collider.SetIsTrigger(trigger);
        return object;
    }
    engine::Rigidbody& Ball(std::string name, engine::Vec3 position, float radius = 0.5f) {
        engine::Object& object = Sphere(std::move(name), position, radius);
        return object.AddComponent<engine::Rigidbody>();
    }
};

}  // namespace physics_test
