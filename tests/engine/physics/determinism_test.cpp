// Same inputs, same bits; and a running world allocates nothing per step.
#include "physics_fixture.h"

#include "support/CountingAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <bit>
#include <cstdlib>

namespace physics_test {
namespace {

using engine::Vec3;

// Bullet allocates through its own hooks (malloc), not operator new: count those too.
std::atomic<std::size_t> g_bulletAllocations{0};
void* CountingBulletAlloc(std::size_t size) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void BulletFree(void* memory) { std::free(memory); }
const bool kBulletHooked = [] {
    btAlignedAllocSetCustom(CountingBulletAlloc, BulletFree);
    return true;
}();

// A small track: ground and walls, a driven body, tumbling blocks and trigger balls.
struct BusyScene : PhysicsScene {
    explicit BusyScene(bool countOnly = false) {
        Ground();
        Box("WallN", {0, 1, 10}, {20, 2, 0.5f});
        Box("WallS", {0, 1, -10}, {20, 2, 0.5f});
        Box("WallE", {10, 1, 0}, {0.5f, 2, 20});
        Box("WallW", {-10, 1, 0}, {0.5f, 2, 20});
        car = &Box("Car", {0, 0.6f, 0}, {1, 0.5f, 2}).AddComponent<engine::Rigidbody>();
        car->SetMass(800);
        car->SetDrag(0.2f);
        carProbe = &car->GetObject().AddComponent<ContactProbe>();
        carProbe->countOnly = countOnly;
        moving.push_back(&car->GetObject());
        for (int i = 0; i < 6; ++i) {
            engine::Object& block = Box("Block", {-6.0f + 2 * i, 3.0f + 0.5f * i, 4}, {0.8f, 0.8f, 0.8f});
            block.GetTransform().SetEulerAngles({10.0f * i, 25.0f * i, 5});
            block.AddComponent<engine::Rigidbody>().SetAngularVelocity({0.3f * i, 1, 0});
            moving.push_back(&block);
        }
        for (int i = 0; i < 20; ++i)
            Sphere("Paint", {-8.0f + 0.8f * i, 0.5f, 2.0f * (i % 3) - 2}, 0.4f, true);
        // A ball at rest inside a trigger: a stay on every step.
        resting = &Ball("Resting", {6, 0.5f, -6}).GetObject();
        poolProbe = &Sphere("Pool", {6, 0.5f, -6}, 1.5f, true).AddComponent<ContactProbe>();
        poolProbe->countOnly = countOnly;
        moving.push_back(resting);
    }
    // Drives in circles: a force each fixed step, steering by torque.
    void Drive(int step) {
        car->AddRelativeForce({0, 0, 4000});
        car->AddTorque({0, (step / 100) % 2 ? 300.0f : -300.0f, 0});
    }
    engine::Rigidbody* car;
    ContactProbe* carProbe;
    engine::Object* resting;
    ContactProbe* poolProbe;
    std::vector<engine::Object*> moving;
};

std::vector<std::uint32_t> RunAndRecord(int steps) {
    BusyScene scene;
    std::vector<std::uint32_t> bits;
    bits.reserve(static_cast<std::size_t>(steps) * scene.moving.size() * 7 + 3);
    for (int i = 0; i < steps; ++i) {
        scene.Drive(i);
        scene.Frames(1);
        for (const engine::Object* o : scene.moving) {
            const Vec3 p = o->GetTransform().Position();
            const engine::Quat q = o->GetTransform().Rotation();
            for (const float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) bits.push_back(std::bit_cast<std::uint32_t>(f));
        }
    }
    bits.push_back(static_cast<std::uint32_t>(scene.carProbe->collisionCount));
    bits.push_back(static_cast<std::uint32_t>(scene.carProbe->enterCount));
    bits.push_back(static_cast<std::uint32_t>(scene.carProbe->stayCount));
    return bits;
}

TEST(Determinism, TwoFreshWorldsGiveBitIdenticalRuns) {
    const std::vector<std::uint32_t> first = RunAndRecord(1000);
    const std::vector<std::uint32_t> second = RunAndRecord(1000);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "value " << i;
    EXPECT_GT(first[first.size() - 2], 0u) << "the car met at least one paint ball";
    EXPECT_GT(first[first.size() - 3], 0u) << "and collided with something";
}

// A level's worth of objects built into a running world: ground and walls, tumbling blocks,
// paint-ball triggers and a driven body; `offset` and `blocks` make different levels differ.
struct LevelSet {
    std::vector<engine::Object*> objects;
    std::vector<engine::Object*> moving;
    engine::Rigidbody* car = nullptr;
};

LevelSet BuildLevelSet(PhysicsScene& scene, Vec3 offset = {}, int blocks = 8) {
    LevelSet set;
    set.objects.push_back(&scene.Ground());
    set.objects.push_back(&scene.Box("WallN", {0, 1, 10}, {20, 2, 0.5f}));
    set.objects.push_back(&scene.Box("WallE", {10, 1, 0}, {0.5f, 2, 20}));
    set.car = &scene.Box("Car", {0, 0.6f, 0}, {1, 0.5f, 2}).AddComponent<engine::Rigidbody>();
    set.car->SetMass(800);
    set.objects.push_back(&set.car->GetObject());
    set.moving.push_back(&set.car->GetObject());
    for (int i = 0; i < blocks; ++i) {
        const float column = static_cast<float>(i % 8), row = static_cast<float>(i / 8);
        engine::Object& block = scene.Box("Block", offset + Vec3{-4.0f + column, 1.0f + 0.6f * column, 3.0f - 1.5f * row},
                                          {0.8f, 0.8f, 0.8f});
        block.GetTransform().SetEulerAngles({12.0f * static_cast<float>(i), 20.0f * static_cast<float>(i), 5});
        block.AddComponent<engine::Rigidbody>();
        set.objects.push_back(&block);
        set.moving.push_back(&block);
    }
    for (int i = 0; i < 20; ++i) {
        engine::Object& ball = scene.Sphere("Paint", offset + Vec3{-8.0f + 0.8f * static_cast<float>(i), 0.5f, 1.5f}, 0.4f, true);
        ball.AddComponent<ContactProbe>().deactivateOnTriggerEnter = true;  // burst on touch, as paint balls are
        set.objects.push_back(&ball);
    }
    return set;
}

std::vector<std::uint32_t> PlayLevelSet(PhysicsScene& scene, const LevelSet& set, int steps) {
    std::vector<std::uint32_t> bits;
    for (int i = 0; i < steps; ++i) {
        set.car->AddRelativeForce({0, 0, 4000});
        set.car->AddTorque({0, (i / 80) % 2 ? 300.0f : -300.0f, 0});
        scene.Frames(1);
        for (const engine::Object* o : set.moving) {
            const Vec3 p = o->GetTransform().Position();
            for (const float f : {p.x, p.y, p.z}) bits.push_back(std::bit_cast<std::uint32_t>(f));
        }
    }
    return bits;
}

// Bullet's broadphase keeps its tree and stage counters across removals: a level built after
// another steps differently unless the world restarts under it. A level built first, in a
// world that ran nothing else, is the reference.
TEST(Determinism, AfterARestartALevelStepsTheSameWhateverRanBefore) {
    PhysicsScene fresh;
    fresh.Box("Stays", {0, 0.5f, -8}, {4, 1, 1});
    const LevelSet level = BuildLevelSet(fresh);
    fresh.world.RestartBeforeNextStep();
    const std::vector<std::uint32_t> expected = PlayLevelSet(fresh, level, 400);

    struct Earlier {
        Vec3 offset;
        int blocks;
        int steps;
    };
    for (const Earlier& e : {Earlier{{}, 8, 400}, Earlier{{1.5f, 0, -2}, 30, 301}, Earlier{{-2, 0, 1}, 3, 137}}) {
        PhysicsScene reused;
        reused.Box("Stays", {0, 0.5f, -8}, {4, 1, 1});
        const LevelSet earlier = BuildLevelSet(reused, e.offset, e.blocks);
        PlayLevelSet(reused, earlier, e.steps);
        for (engine::Object* o : earlier.objects) reused.engine.Destroy(*o);
        reused.Frames(1);
        const LevelSet again = BuildLevelSet(reused);
        reused.world.RestartBeforeNextStep();
        const std::vector<std::uint32_t> played = PlayLevelSet(reused, again, 400);
        ASSERT_EQ(played.size(), expected.size());
        std::size_t firstDifference = played.size();
        for (std::size_t i = 0; i < played.size() && firstDifference == played.size(); ++i)
            if (played[i] != expected[i]) firstDifference = i;
        EXPECT_EQ(firstDifference, played.size()) << "after " << e.blocks << " blocks for " << e.steps << " steps: first differs at step "
                                              << firstDifference / (3 * again.moving.size());
    }
}

TEST(Allocation, SteadyStepsAllocateNothing) {
    ASSERT_TRUE(kBulletHooked);
    BusyScene scene(true);
    for (int i = 0; i < 300; ++i) {
        scene.Drive(i);
        scene.world.Step(kStep);  // the world alone: the frame loop is the core's to prove
    }
    const std::size_t bulletBefore = g_bulletAllocations.load();
    const int staysBefore = scene.poolProbe->stayCount;
    test::AllocationScope scope;
    for (int i = 300; i < 400; ++i) {
        scene.Drive(i);
        scene.world.Step(kStep);
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(g_bulletAllocations.load() - bulletBefore, 0u);
    EXPECT_EQ(scene.poolProbe->stayCount - staysBefore, 100) << "contacts were reported meanwhile";
}

// A level's colliders and body go and the next level's come: their world states are the
// last ones' again, so only Bullet's own memory (hooked apart) is involved, and the ball
// taken back falls and lands as a new one would.
TEST(Allocation, CollidersAndBodiesAddedAfterOthersWentTakeTheirStatesBack) {
    PhysicsScene scene;
    engine::Object& ground = scene.Ground();
    engine::Rigidbody& ball = scene.Ball("Ball", {0, 3, 0});
    scene.Frames(2);
    ball.GetObject().SetActive(false);
    ground.SetActive(false);
    scene.Frames(1);
    {
        test::AllocationScope scope;
        ground.SetActive(true);
        ball.GetObject().SetActive(true);
        EXPECT_EQ(scope.Count(), 0u);
    }
    scene.Frames(150);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.05f) << "the ball taken back lands on the ground";
}


}  // namespace
}  // namespace physics_test
