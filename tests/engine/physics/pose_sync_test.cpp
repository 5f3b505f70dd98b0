// Poses between Transforms and the world: only changed ones go to the world before a step,
// and the results come back into cached Transforms.
#include "physics_fixture.h"

#include <cstring>

namespace physics_test {
namespace {

using engine::Vec3;

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

float HitY(const PhysicsScene& scene, Vec3 from) {
    const auto hit = scene.world.Raycast(from, {0, -1, 0}, 50);
    return hit ? hit->point.y : -1000.0f;
}

// A collider whose own Transform never changes still moves when an ancestor does.
TEST(PoseSync, ColliderMovesWithAnAncestorMovedAfterItWasPushed) {
    PhysicsScene scene;
    engine::Object& root = scene.engine.CreateObject("Root");
    engine::Object& mid = scene.engine.CreateObject("Mid");
    mid.SetParent(&root);
    engine::Object& plate = scene.Box("Plate", {0, 1, 0}, {2, 0.5f, 2});
    plate.SetParent(&mid);
    scene.Frames(2);
    EXPECT_NEAR(HitY(scene, {0, 10, 0}), 1.25f, 1e-4f);

    struct Move {
        const char* what;
        void (*apply)(engine::Object& root);
        Vec3 rayFrom;
        float expectedY;
    };
    const Move moves[] = {
        {"raised", [](engine::Object& r) { r.GetTransform().SetLocalPosition({0, 2, 0}); }, {0, 10, 0}, 3.25f},
        {"slid sideways", [](engine::Object& r) { r.GetTransform().SetLocalPosition({5, 2, 0}); }, {5, 10, 0}, 3.25f},
        {"turned over", [](engine::Object& r) { r.GetTransform().SetLocalEulerAngles({0, 0, 180}); }, {5, 10, 0}, 1.25f},
    };
    for (const Move& move : moves) {
        move.apply(root);
        scene.Frames(1);
        EXPECT_NEAR(HitY(scene, move.rayFrom), move.expectedY, 1e-4f) << move.what;
    }
    EXPECT_LT(HitY(scene, {0, 10, 0}), 1.0f);  // gone from where it was: only the ground is left
}

// A still trigger under a moved parent still overlaps what is now there.
TEST(PoseSync, TriggerUnderAMovedParentMeetsWhatItMovedTo) {
    PhysicsScene scene;
    engine::Object& holder = scene.engine.CreateObject("Holder");
    engine::Object& zone = scene.Sphere("Zone", {0, 0, 0}, 0.5f, true);
    zone.SetParent(&holder);
    auto& probe = zone.AddComponent<ContactProbe>();
    scene.Ball("Target", {10, 0, 0}).SetUseGravity(false);  // a body: static pairs are never tested
    scene.Frames(3);
    EXPECT_EQ(probe.enterCount, 0);
    holder.GetTransform().SetPosition({10, 0, 0});
    scene.Frames(1);
    EXPECT_EQ(probe.enterCount, 1);
}

// After each step the body's Transform and the Transforms below it read fresh.
TEST(PoseSync, StepResultsReachTheBodyAndItsChildren) {
    PhysicsScene scene;
    scene.Ground();
    engine::Rigidbody& ball = scene.Ball("Ball", {0, 3, 0});
    engine::Object& marker = scene.engine.CreateObject("Marker");
    marker.SetParent(&ball.GetObject(), false);
    marker.GetTransform().SetLocalPosition({0, 1, 0});
    ball.AddTorque({0, 0, 5}, engine::ForceMode::VelocityChange);
    ball.AddForce({2, 0, 0}, engine::ForceMode::VelocityChange);
    const engine::Transform& body = ball.GetTransform();
    const engine::Transform& child = marker.GetTransform();
    for (int step = 0; step < 40; ++step) {
        const Vec3 before = body.Position();
        (void)child.Position();  // cached before the step
        scene.Frames(1);
        const Vec3 expected = body.Position() + engine::Rotate(body.Rotation(), {0, 1, 0});
        EXPECT_TRUE(SameBits(child.Position(), expected)) << "step " << step;
        if (step < 10) {
            EXPECT_FALSE(SameBits(body.Position(), before)) << "step " << step;
        }
    }
}

}  // namespace
}  // namespace physics_test
