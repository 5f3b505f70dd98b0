// One fixed physics step of a level's worth of scene: ground, four walls, the car (a
// driven dynamic body) and 200 paint balls (trigger spheres), contacts delivered; then the
// same with the balls on track pieces under a level root, as a built level holds them.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPaintBalls = 200;

engine::Object& StaticBox(engine::Engine& engine, engine::Vec3 position, engine::Vec3 size) {
    engine::Object& object = engine.CreateObject("Static");
    object.GetTransform().SetPosition(position);
    object.AddComponent<engine::BoxCollider>().SetSize(size);
    return object;
}

void BM_PhysicsStep_200Triggers(benchmark::State& state) {
    engine::Engine engine;
    engine::PhysicsWorld world(engine);
    StaticBox(engine, {0, -0.5f, 0}, {60, 1, 60});
    StaticBox(engine, {0, 1, 30}, {60, 2, 1});
    StaticBox(engine, {0, 1, -30}, {60, 2, 1});
    StaticBox(engine, {30, 1, 0}, {1, 2, 60});
    StaticBox(engine, {-30, 1, 0}, {1, 2, 60});

    engine::Object& car = StaticBox(engine, {0, 0.4f, 0}, {1.2f, 0.6f, 2.2f});
    auto& body = car.AddComponent<engine::Rigidbody>();
    body.SetMass(900);
    body.SetDrag(0.3f);

    for (int i = 0; i < kPaintBalls; ++i) {
        engine::Object& ball = engine.CreateObject("Paint");
        ball.GetTransform().SetPosition({-25.0f + 2.5f * static_cast<float>(i % 20), 0.6f,
                                         -25.0f + 5.0f * static_cast<float>(i / 20)});
        auto& sphere = ball.AddComponent<engine::SphereCollider>();
        sphere.SetRadius(0.5f);
        sphere.SetIsTrigger(true);
    }

    int step = 0;
    const auto drive = [&] {
        body.AddRelativeForce({0, 0, 6000});
        body.AddTorque({0, (step / 150) % 2 ? 500.0f : -500.0f, 0});
        ++step;
    };
    for (int i = 0; i < 100; ++i) {  // settle on the ground and get moving
        drive();
        world.Step(engine::Time::kFixedDeltaTime);
    }
    for (auto _ : state) {
        drive();
        world.Step(engine::Time::kFixedDeltaTime);
    }
    state.counters["bodies"] = 1;
    state.counters["triggers"] = kPaintBalls;
}
BENCHMARK(BM_PhysicsStep_200Triggers)->Unit(benchmark::kMicrosecond);

// Twenty static track pieces under a turned level root, ten trigger balls on each: nothing
// of it moves, so the step's pose push should cost next to nothing beside Bullet's own work.
void BM_PhysicsStep_LevelHierarchy(benchmark::State& state) {
    engine::Engine engine;
    engine::PhysicsWorld world(engine);
    StaticBox(engine, {0, -0.5f, 0}, {80, 1, 80});
    engine::Object& levelRoot = engine.CreateObject("LevelRoot");
    levelRoot.GetTransform().SetLocalEulerAngles({0, 15, 0});
    for (int p = 0; p < 20; ++p) {
        engine::Object& piece = StaticBox(engine, {0, 0.05f, 0}, {6, 0.1f, 6});
        piece.SetParent(&levelRoot, false);
        piece.GetTransform().SetLocalPosition({-27.0f + 6.0f * static_cast<float>(p % 10), 0.05f,
                                              -6.0f + 12.0f * static_cast<float>(p / 10)});
        piece.GetTransform().SetLocalEulerAngles({0, 90.0f * static_cast<float>(p % 4), 0});
        for (int b = 0; b < kPaintBalls / 20; ++b) {
            engine::Object& ball = engine.CreateObject("Paint");
            ball.SetParent(&piece, false);
            ball.GetTransform().SetLocalPosition({-2.5f + 0.55f * static_cast<float>(b), 0.6f, 0});
            auto& sphere = ball.AddComponent<engine::SphereCollider>();
            sphere.SetRadius(0.25f);
            sphere.SetIsTrigger(true);
        }
    }
    engine::Object& car = StaticBox(engine, {0, 0.4f, -20}, {1.2f, 0.6f, 2.2f});
    auto& body = car.AddComponent<engine::Rigidbody>();
    body.SetMass(900);
    body.SetDrag(0.3f);

    int step = 0;
    const auto drive = [&] {
        body.AddRelativeForce({0, 0, 6000});
        body.AddTorque({0, (step / 150) % 2 ? 500.0f : -500.0f, 0});
        ++step;
    };
    for (int i = 0; i < 100; ++i) {
        drive();
        world.Step(engine::Time::kFixedDeltaTime);
    }
    for (auto _ : state) {
        drive();
        world.Step(engine::Time::kFixedDeltaTime);
    }
    state.counters["pieces"] = 20;
    state.counters["triggers"] = kPaintBalls;
}
BENCHMARK(BM_PhysicsStep_LevelHierarchy)->Unit(benchmark::kMicrosecond);

}  // namespace
