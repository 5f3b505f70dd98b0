// Raycasts, layers and the collider shapes they see.
#include "physics_fixture.h"

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"

#include <ostream>

namespace physics_test {
namespace {

using engine::TriggerHits;
using engine::Vec3;

constexpr int kBallLayer = 8;

// Three static shapes stacked on the y axis, with their tops at 0 (ground), 2.5 (ball) and 6
// (zone, a trigger). A ray straight down from y 10 meets the zone first, then the ball, then the
// ground.
struct RayScene : PhysicsScene {
    RayScene() {
        Ground();
        ball = &Sphere("Ball", {0, 2, 0}, 0.5f);
        ball->SetLayer(kBallLayer);
        zone = &Sphere("Zone", {0, 5, 0}, 1.0f, true);
    }
    engine::Object* ball;
    engine::Object* zone;
};

struct RayCase {
    const char* name;
    // Bit n stands for layer n, so the ball on layer 8 answers to 1 << 8 = 256.
    std::uint32_t layerMask;
    TriggerHits triggers;
    const char* expectedObject;  // nullptr: no hit
    float expectedY;
    // GoogleTest finds this by argument lookup and prints the case's name in its messages instead
    // of the raw bytes.
    friend void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }
};

class Raycast : public ::testing::TestWithParam<RayCase> {};

TEST_P(Raycast, FindsTheClosestMatchingCollider) {
    RayScene scene;
    const RayCase& c = GetParam();
    // The direction has length 3 on purpose. The distance checked below is in metres, 10 - 2.5 =
    // 7.5 for the ball, and would come out as 2.5 if it were counted in direction lengths. No
    // frame has run, so queries don't need a step first.
    const auto hit = scene.world.Raycast({0, 10, 0}, {0, -3, 0}, 50, c.layerMask, c.triggers);
    if (!c.expectedObject) {
        EXPECT_FALSE(hit.has_value());
        // Leaves before the lines that read the hit, which is empty here.
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->GetObject().Name(), c.expectedObject);
    EXPECT_NEAR(hit->point.y, c.expectedY, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit->distance, 10.0f - c.expectedY, 1e-4f);
}

constexpr std::uint32_t kAll = engine::PhysicsWorld::kAllLayers;
// Each case takes away one reason to hit: triggers ignored leaves the ball, the ball's bit cleared
// leaves the ground, and an empty mask leaves nothing even with triggers on. The names become part
// of the test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Physics, Raycast,
    ::testing::Values(RayCase{"SolidsOnly", kAll, TriggerHits::Ignore, "Ball", 2.5f},
                      RayCase{"WithTriggers", kAll, TriggerHits::Collide, "Zone", 6.0f},
                      RayCase{"MaskedOutBall", kAll & ~(1u << kBallLayer), TriggerHits::Ignore, "Ground", 0.0f},
                      RayCase{"NothingInMask", 0u, TriggerHits::Collide, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RaycastLimits, StopsAtMaxDistanceAndRefusesBadRays) {
    engine::MemoryLogSink log;
    RayScene scene;
    // The ball's top is 7.5 m away, so 7 falls short and 7.6 reaches it. The zone is just 4 m
    // away, so this miss also shows that triggers are ignored by default.
    EXPECT_FALSE(scene.world.Raycast({0, 10, 0}, {0, -1, 0}, 7).has_value());
    EXPECT_TRUE(scene.world.Raycast({0, 10, 0}, {0, -1, 0}, 7.6f).has_value());
    EXPECT_FALSE(scene.world.Raycast({0, 10, 0}, {0, 0, 0}, 10).has_value());
    EXPECT_FALSE(scene.world.Raycast({0, 10, 0}, {0, -1, 0}, -1).has_value());
    // One entry for the zero direction and one for the negative length; the plain miss above logs
    // nothing.
    EXPECT_EQ(log.Count("[Physics | Raycast]"), 2);
}

TEST(Layers, PairsSetApartPassThroughEachOther) {
    PhysicsScene scene;
    scene.Ground().SetLayer(9);
    engine::Rigidbody& ball = scene.Ball("Ball", {0, 2, 0});
    ball.GetObject().SetLayer(kBallLayer);
    scene.world.SetLayerCollision(kBallLayer, 9, false);
    // Asked with the layers the other way round from the call that set them: the setting holds for
    // the pair in either order.
    EXPECT_FALSE(scene.world.LayersCollide(9, kBallLayer));
    auto& probe = ball.GetObject().AddComponent<ContactProbe>();
    scene.Frames(60);
    // The slab is 1 m thick and ends at y -1, so below -2 the ball is wholly through it. In 1.2 s
    // it falls about 7 m.
    EXPECT_LT(ball.GetTransform().Position().y, -2.0f);
    EXPECT_EQ(probe.collisionCount, 0);
}

TEST(Layers, ChangedAfterTheSceneIsBuiltStillApply) {
    PhysicsScene scene;
    scene.Ground().SetLayer(9);
    engine::Rigidbody& ball = scene.Ball("Ball", {0, 0.5f, 0});
    ball.GetObject().SetLayer(kBallLayer);
    // Lets the ball rest on the ground first, so the layer change has to end a contact that
    // already exists, not just prevent a new one.
    scene.Frames(20);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.02f);
    scene.world.SetLayerCollision(9, kBallLayer, false);
    scene.Frames(30);
    EXPECT_LT(ball.GetTransform().Position().y, -0.5f);
}

TEST(Shapes, MeshAndCapsuleStopAFallingBall) {
    PhysicsScene scene;
    engine::Object& floor = scene.engine.CreateObject("Floor");
    auto& mesh = floor.AddComponent<engine::MeshCollider>();
    // Two triangles share the diagonal from (-5, -5) to (5, 5), and both are wound so that their
    // normals point up. The ball at x 0, z 0 comes down right on that shared edge.
    ASSERT_TRUE(mesh.SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2}));
    engine::Object& post = scene.engine.CreateObject("Post");
    post.GetTransform().SetPosition({3, 1, 0});
    auto& capsule = post.AddComponent<engine::CapsuleCollider>();
    // The height includes the round caps: centred at y 1 the capsule spans 0 to 2, and the ball
    // comes to rest at 2 + 0.5. It drops exactly on the axis, so it balances there.
    capsule.SetHeight(2);
    capsule.SetRadius(0.25f);

    engine::Rigidbody& onFloor = scene.Ball("OnFloor", {0, 2, 0});
    engine::Rigidbody& onPost = scene.Ball("OnPost", {3, 4, 0});
    scene.Frames(120);
    EXPECT_NEAR(onFloor.GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(onPost.GetTransform().Position().y, 2.5f, 0.05f) << "capsule top at 2";
}

TEST(Shapes, BadMeshIsRefusedAndTheOldOneKept) {
    engine::MemoryLogSink log;
    PhysicsScene scene;
    auto& mesh = scene.engine.CreateObject("Floor").AddComponent<engine::MeshCollider>();
    // Index 2 points past the two vertices given; the next call has two indices, which make no
    // whole triangle.
    EXPECT_FALSE(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}));
    EXPECT_FALSE(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}));
    // No mesh was ever accepted, so the one kept is the empty one.
    EXPECT_TRUE(mesh.Indices().empty());
    EXPECT_EQ(log.Count("mesh unchanged"), 2);
}

TEST(Shapes, CentreOffsetAndScaleMoveTheSurface) {
    PhysicsScene scene;
    engine::Object& block = scene.Box("Block", {0, 0, 0}, {1, 1, 1});
    block.GetComponent<engine::BoxCollider>()->SetCenter({0, 1, 0});
    block.GetTransform().SetLocalScale({2, 2, 2});
    // Rebuilt with the new scale when re-enabled.
    block.SetActive(false);
    block.SetActive(true);
    // No frame runs between the re-enabling and the ray, so the rebuilt shape must be in the world
    // at once. Scale 2 also applies to the offset: 1 * 2 + 0.5 * 2 = 3.
    const auto hit = scene.world.Raycast({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 3.0f, 1e-4f) << "centre at 2, half height 1";
}

TEST(Shapes, BodyMadeOfTwoCollidersReportsTheOneHit) {
    PhysicsScene scene;
    engine::Object& car = scene.Box("Car", {0, 3, 0}, {2, 0.5f, 4});
    auto& roof = car.AddComponent<engine::SphereCollider>();
    roof.SetRadius(0.5f);
    roof.SetCenter({0, 1, 0});
    // Added after both colliders, so the body has to take in those already on the object. Without
    // gravity the car stays at y 3, where the rays expect it.
    car.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    scene.Frames(1);
    const auto top = scene.world.Raycast({0, 10, 0}, {0, -1, 0}, 20);
    // At y 3 this ray passes below the roof sphere, which spans 3.5 to 4.5, and can meet only the
    // box. Each hit must name the collider struck, though both belong to one body.
    const auto side = scene.world.Raycast({0, 3, 10}, {0, 0, -1}, 20);
    ASSERT_TRUE(top && side);
    EXPECT_EQ(top->collider, &roof);
    EXPECT_NEAR(top->point.y, 4.5f, 1e-4f);
    EXPECT_EQ(side->collider, car.GetComponent<engine::BoxCollider>());
    EXPECT_EQ(roof.AttachedRigidbody(), car.GetComponent<engine::Rigidbody>());
}

}  // namespace
}  // namespace physics_test
