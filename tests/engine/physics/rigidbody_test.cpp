// Forces, drag, gravity switches, constraints and teleports of a Rigidbody.
#include "physics_fixture.h"

#include "engine/core/Log.h"

#include <cmath>
#include <ostream>
#include <string>

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::Vec3;

// Switches off gravity and angular drag, so the test's own calls are the only cause of motion.
// Linear drag is left at its initial value, which BadSettingsAreRefusedWithALogLine expects to be
// 0.
engine::Rigidbody& FloatingBall(PhysicsScene& scene, float mass) {
    engine::Rigidbody& body = scene.Ball("Ball", {0, 5, 0});
    body.SetUseGravity(false);
    body.SetMass(mass);
    body.SetAngularDrag(0);
    return body;
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedVelocityX;  // after one step, for 10 units on a 2 kg body
    friend void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, ActAtTheNextStepOnly) {
    PhysicsScene scene;
    engine::Rigidbody& body = FloatingBall(scene, 2.0f);
    scene.Frames(1);

    body.AddForce({10, 0, 0}, GetParam().mode);
    EXPECT_EQ(body.Velocity().x, 0.0f) << "queued until the step";
    scene.Frames(1);
    EXPECT_NEAR(body.Velocity().x, GetParam().expectedVelocityX, 1e-5f);
    // With no drag and no gravity the velocity must hold here; a force left in the queue would
    // double it.
    scene.Frames(1);
    EXPECT_NEAR(body.Velocity().x, GetParam().expectedVelocityX, 1e-5f) << "applied once, not every step";
}

// Only Force and Impulse divide by the mass, and only Force and Acceleration scale with the step.
// With a step of 0.02 s the four cases give 0.1, 0.2, 5 and 10.
INSTANTIATE_TEST_SUITE_P(Rigidbody, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2 * kStep},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * kStep},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both calls use the default mode, whose result scales with the step. The mass of 1 drops out of
// the sum: x gets (3 + 2) * 0.02 = 0.1 and z gets 0.02.
TEST(Rigidbody, ForcesAddedDuringAFrameAccumulate) {
    PhysicsScene scene;
    engine::Rigidbody& body = FloatingBall(scene, 1.0f);
    body.AddForce({3, 0, 0});
    body.AddForce({2, 0, 1});
    scene.Frames(1);
    EXPECT_NEAR(body.Velocity().x, 5.0f * kStep, 1e-6f);
    EXPECT_NEAR(body.Velocity().z, 1.0f * kStep, 1e-6f);
}

TEST(Rigidbody, TorqueSpinsAboutTheWorldOrTheBodyAxis) {
    PhysicsScene scene;
    engine::Rigidbody& body = FloatingBall(scene, 1.0f);
    body.GetTransform().SetRotation(engine::Quat::Euler({0, 90, 0}));
    // The turn is written to the transform, so a frame runs to bring it to the body before any
    // torque is added.
    scene.Frames(1);

    // This gives 0.1, so a torque of 1 over a 0.02 s step adds 0.2 rad/s.
    const float inertia = 0.4f * 1.0f * 0.5f * 0.5f;  // solid sphere, r = 0.5
    body.AddTorque({0, 1, 0});
    scene.Frames(1);
    EXPECT_NEAR(body.AngularVelocity().y, kStep / inertia, 1e-4f);

    // Clears the spin left by the world torque, so that the next reading holds the relative torque
    // alone.
    body.SetAngularVelocity({});
    body.AddRelativeTorque({1, 0, 0});
    scene.Frames(1);
    // The body has turned slightly past 90 degrees by now, so the axis comes from its current
    // rotation. Reading it after the step is fine, because a spin about the body's own x axis
    // leaves that axis where it was.
    const Vec3 expected = engine::Rotate(body.Rotation(), {kStep / inertia, 0, 0});
    EXPECT_NEAR(body.AngularVelocity().x, expected.x, 1e-3f);
    EXPECT_NEAR(body.AngularVelocity().z, expected.z, 1e-3f);
    // Without this, a torque wrongly applied about world x could not be told from a right one if
    // the body had never turned. The absolute value keeps the check free of the sign of the turn.
    EXPECT_GT(std::fabs(expected.z), 0.9f * kStep / inertia) << "the body's x axis points along world z";
}

class Drag : public ::testing::TestWithParam<float> {};

TEST_P(Drag, ShrinksVelocityByOneOverOnePlusDragTimesStep) {
    PhysicsScene scene;
    engine::Rigidbody& body = FloatingBall(scene, 1.0f);
    const float drag = GetParam();
    body.SetDrag(drag);
    // Replaces the zero that FloatingBall set, so one factor serves both velocities.
    body.SetAngularDrag(drag);
    body.SetVelocity({10, 0, 0});
    body.SetAngularVelocity({0, 4, 0});

    float expected = 10.0f;
    float expectedSpin = 4.0f;
    // For drag 10 and a step of 0.02 s this is 1 / 1.2, so 10 falls to about 8.33 after one step.
    // For drag 0 it is 1 and nothing changes.
    const float keep = 1.0f / (1.0f + drag * kStep);
    for (int i = 0; i < 25; ++i) {
        scene.Frames(1);
        expected *= keep;
        expectedSpin *= keep;
        // The expected value is multiplied step by step like the simulated one, which keeps
        // rounding close enough for a comparison within a few float units. ASSERT ends the loop at
        // the first wrong step, since the later ones would fail too.
        ASSERT_FLOAT_EQ(body.Velocity().x, expected) << "step " << i;
        ASSERT_FLOAT_EQ(body.AngularVelocity().y, expectedSpin) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rigidbody, Drag, ::testing::Values(0.0f, 0.5f, 2.0f, 10.0f),
                         [](const auto& info) {
                             std::string name = "Drag" + ::testing::PrintToString(info.param);
                             for (char& ch : name) ch = ch == '.' ? '_' : ch;  // a test name holds no '.'
                             return name;
                         });

TEST(Rigidbody, GravityPullsOnlyWhenUsed) {
    PhysicsScene scene;
    engine::Rigidbody& falling = scene.Ball("Falling", {0, 10, 0});
    engine::Rigidbody& floating = scene.Ball("Floating", {5, 10, 0});
    floating.SetUseGravity(false);
    scene.Frames(10);
    // Ten steps of 0.02 s give about -1.96, which holds only if the default drag is zero.
    EXPECT_NEAR(falling.Velocity().y, -9.81f * 10 * kStep, 1e-3f);
    EXPECT_EQ(floating.GetTransform().Position().y, 10.0f);
}

TEST(Rigidbody, FrozenAxesDoNotMove) {
    PhysicsScene scene;
    engine::Rigidbody& body = FloatingBall(scene, 1.0f);
    body.SetConstraints(engine::kFreezePositionX | engine::kFreezeRotation);
    body.AddForce({5, 0, 5}, ForceMode::VelocityChange);
    body.AddTorque({1, 1, 1}, ForceMode::VelocityChange);
    // A speed of 5 along z for five steps of 0.02 s covers 0.5, which clears the 0.4 bound below.
    // The x position is compared exactly because a frozen axis must not drift at all.
    scene.Frames(5);
    EXPECT_EQ(body.GetTransform().Position().x, 0.0f);
    EXPECT_GT(body.GetTransform().Position().z, 0.4f);
    EXPECT_EQ(body.AngularVelocity(), (Vec3{}));
}

TEST(Rigidbody, StaysAwakeWhenIdleForLong) {
    PhysicsScene scene;
    scene.Ground();
    engine::Rigidbody& body = scene.Ball("Ball", {0, 0.5f, 0});
    scene.Frames(250);  // 5 s at rest: a sleeping body would ignore the force
    body.AddForce({0, 0, 50});
    scene.Frames(1);
    EXPECT_GT(body.Velocity().z, 0.5f);
}

TEST(Rigidbody, TeleportMovesTheBodyAndKeepsItThere) {
    PhysicsScene scene;
    engine::Rigidbody& body = FloatingBall(scene, 1.0f);
    scene.Frames(2);
    body.GetTransform().SetPosition({3, 4, 5});
    // The move was made on the transform alone. This step must carry it into the body, and must
    // not write the body's old pose back over it.
    scene.Frames(1);
    EXPECT_EQ(body.Position(), (Vec3{3, 4, 5}));
    EXPECT_EQ(body.GetTransform().Position(), (Vec3{3, 4, 5}));
}

TEST(Rigidbody, KinematicFollowsItsTransformAndIgnoresGravityAndForces) {
    PhysicsScene scene;
    engine::Object& platform = scene.Box("Platform", {0, 2, 0}, {2, 0.2f, 2});
    auto& body = platform.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    body.AddForce({100, 0, 0});
    scene.Frames(10);
    EXPECT_EQ(platform.GetTransform().Position(), (Vec3{0, 2, 0}));

    platform.GetTransform().SetPosition({6, 1, 0});
    scene.Frames(1);
    EXPECT_EQ(body.Position(), (Vec3{6, 1, 0}));
    // The ray shows that the collision shape moved too, not just the reported pose. The box is 0.2
    // high and centred at y = 1, so its top is at 1.1.
    const auto hit = scene.world.Raycast({6, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, platform.GetComponent<engine::Collider>());
    EXPECT_NEAR(hit->point.y, 1.1f, 1e-4f);
}

TEST(Rigidbody, CarriesADynamicBallStandingOnIt) {
    PhysicsScene scene;
    engine::Object& platform = scene.Box("Platform", {0, 0, 0}, {4, 0.2f, 4});
    platform.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    // The platform's top is at 0.1 and the ball's radius is 0.5, so the ball starts just touching
    // at 0.6 and should stay there.
    engine::Rigidbody& ball = scene.Ball("Ball", {0, 0.6f, 0});
    auto& probe = ball.GetObject().AddComponent<ContactProbe>();
    scene.Frames(20);
    // One after 20 frames means that a lasting contact is counted once, not again on each frame.
    EXPECT_EQ(probe.collisionCount, 1);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.6f, 0.02f);
}

TEST(Rigidbody, BadSettingsAreRefusedWithALogLine) {
    // Declared ahead of the scene, so it is in place before the setters below write their lines.
    engine::MemoryLogSink log;
    PhysicsScene scene;
    engine::Rigidbody& body = FloatingBall(scene, 3.0f);
    body.SetMass(-1);
    body.SetDrag(std::nanf(""));
    body.AddForce({INFINITY, 0, 0});
    EXPECT_EQ(body.Mass(), 3.0f);
    EXPECT_EQ(body.Drag(), 0.0f);
    // Either wording is accepted, but each of the three bad calls must leave exactly one match.
    EXPECT_EQ(log.Count("refused") + log.Count("ignored"), 3);
    // A step is needed to show that the infinite force was never queued, since forces reach the
    // velocity only then.
    scene.Frames(1);
    EXPECT_EQ(body.Velocity(), (Vec3{}));
}

}  // namespace
}  // namespace physics_test
