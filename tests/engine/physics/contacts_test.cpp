// Collision and trigger enter, stay and exit, as components receive them.
#include "physics_fixture.h"

#include "engine/core/Log.h"

namespace physics_test {
namespace {

using engine::Vec3;

// The ball's centre drops 2.5 m, from 3 to 0.5, since the ground's top is at y 0. Under gravity of
// about 9.8 that takes some 36 steps of 0.02 s, so frame 10 is in mid-air and frame 200 long after
// the landing.
TEST(CollisionEnter, FallingSphereLandsOnceWithAnUpwardImpulse) {
    PhysicsScene scene;
    engine::Object& ground = scene.Ground();
    auto& groundProbe = ground.AddComponent<ContactProbe>();
    engine::Rigidbody& ball = scene.Ball("Ball", {0, 3, 0});
    auto& ballProbe = ball.GetObject().AddComponent<ContactProbe>();

    scene.Frames(10);
    EXPECT_TRUE(ballProbe.collisions.empty()) << "still falling";
    scene.Frames(190);

    // The probe fills this list from enter calls alone, so a size of 1 also rules out a bounce
    // that breaks contact and lands again. ASSERT, because element 0 is read below.
    ASSERT_EQ(ballProbe.collisions.size(), 1u);
    ASSERT_EQ(groundProbe.collisions.size(), 1u);
    const engine::Collision& hit = ballProbe.collisions[0];
    EXPECT_EQ(hit.collider, ground.GetComponent<engine::BoxCollider>());
    EXPECT_EQ(hit.object, &ground);
    // The ground has a collider but no Rigidbody, so the ball is told of none.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_GT(hit.impulse.y, 0.0f);
    // Velocity is the other side's minus the receiver's own: 0 - (-7) gives about +7 for the ball.
    EXPECT_GT(hit.relativeVelocity.y, 5.0f) << "the ground comes up at the falling ball";
    ASSERT_GE(hit.contactCount, 1);
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.1f) << "penetrating a little on impact";

    // The same contact from the other side: the partner fields name the ball, and the impulse has
    // the same size with its sign turned.
    const engine::Collision& seenByGround = groundProbe.collisions[0];
    EXPECT_EQ(seenByGround.object, &ball.GetObject());
    EXPECT_EQ(seenByGround.rigidbody, &ball);
    EXPECT_FLOAT_EQ(seenByGround.impulse.y, -hit.impulse.y);

    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.02f) << "resting on the ground";
    EXPECT_TRUE(groundProbe.enters.empty() && groundProbe.stays.empty()) << "solids send no trigger calls";
}

// What a test needs to look at after the pass. The pointers refer to objects of the scene handed
// to MakeTriggerPass, so that scene must outlive this struct.
struct TriggerPass {
    ContactProbe* triggerProbe;
    ContactProbe* silentProbe;  // disabled: must hear nothing
    ContactProbe* bodyProbe;
    engine::Rigidbody* body;
    engine::Collider* trigger;
};

// A ball without gravity crosses a trigger sphere (radius 1) at 5 m/s along x.
TriggerPass MakeTriggerPass(PhysicsScene& scene) {
    // The zone gets no Rigidbody; the ball's body is what makes the pair count. Radii 1 and 0.5
    // touch at 1.5 m, so from x = -4 the ball has 2.5 m, or 25 steps, to go before the enter.
    engine::Object& zone = scene.Sphere("Zone", {0, 0, 0}, 1.0f, true);
    auto& triggerProbe = zone.AddComponent<ContactProbe>();
    auto& silentProbe = zone.AddComponent<ContactProbe>();
    // Disabled on an object whose other probe stays enabled, so silence here shows that calls are
    // withheld per component and not per object.
    silentProbe.SetEnabled(false);
    engine::Rigidbody& ball = scene.Ball("Ball", {-4, 0, 0});
    ball.SetUseGravity(false);
    ball.SetVelocity({5, 0, 0});
    auto& bodyProbe = ball.GetObject().AddComponent<ContactProbe>();
    return {&triggerProbe, &silentProbe, &bodyProbe, &ball, zone.GetComponent<engine::Collider>()};
}

TEST(Trigger, EntersOnceThenStaysEveryStepUntilItLeaves) {
    PhysicsScene scene;
    const TriggerPass pass = MakeTriggerPass(scene);
    // The ball ends near x = 8, so the overlap from -1.5 to 1.5 has both begun and ended.
    scene.Frames(120);  // 12 m: well past the zone

    for (const ContactProbe* probe : {pass.triggerProbe, pass.bodyProbe}) {
        ASSERT_EQ(probe->enters.size(), 1u);
        const std::uint64_t first = probe->enters[0].step;
        // Centres closer than 1.5 m: 3 m at 5 m/s is 30 steps of overlap.
        ASSERT_GE(probe->stays.size(), 27u);
        // One of the 30 overlapping steps is the enter, which leaves about 29 stays. The bounds
        // give a few steps of slack for where the edges fall between steps.
        EXPECT_LE(probe->stays.size(), 31u);
        for (std::size_t i = 0; i < probe->stays.size(); ++i)
            EXPECT_EQ(probe->stays[i].step, first + 1 + i) << "a stay on every step after the enter, none after";
        EXPECT_TRUE(probe->collisions.empty());
    }
    // Each side is handed the other's collider, not its own.
    EXPECT_EQ(pass.triggerProbe->enters[0].other, pass.body->GetObject().GetComponent<engine::Collider>());
    EXPECT_EQ(pass.bodyProbe->enters[0].other, pass.trigger);
    EXPECT_EQ(pass.silentProbe->enterCount + pass.silentProbe->stayCount, 0);
    // Compared exactly: gravity, drag or the slightest push from the zone would change the value.
    EXPECT_EQ(pass.body->Velocity(), (Vec3{5, 0, 0})) << "a trigger pushes nothing";
    EXPECT_GT(pass.body->GetTransform().Position().x, 1.5f);
}

TEST(Trigger, DeactivatedInItsEnterCallHearsNoStay) {
    PhysicsScene scene;
    const TriggerPass pass = MakeTriggerPass(scene);
    // Set before any frame runs, because the probe reads the flag inside its enter call and then
    // deactivates the zone's whole object.
    pass.triggerProbe->deactivateOnTriggerEnter = true;
    scene.Frames(120);
    EXPECT_EQ(pass.triggerProbe->enterCount, 1);
    EXPECT_EQ(pass.triggerProbe->stayCount, 0);
    EXPECT_EQ(pass.bodyProbe->stayCount, 0) << "the zone left the world in the enter call";
}

TEST(Trigger, ReenteringCountsAsANewEnter) {
    PhysicsScene scene;
    const TriggerPass pass = MakeTriggerPass(scene);
    scene.Frames(120);
    // From x = 8 the ball goes back 12 m to -4 and crosses the whole zone again. A second enter
    // can come only if the first overlap was closed when the ball left.
    pass.body->SetVelocity({-5, 0, 0});
    scene.Frames(120);
    EXPECT_EQ(pass.triggerProbe->enters.size(), 2u);
}

TEST(Trigger, StaticTriggerIgnoresStaticColliders) {
    PhysicsScene scene;
    scene.Ground();
    // The sphere reaches down to 0.5 - 0.6 = -0.1, below the ground's top at 0. The shapes do
    // overlap, so silence can't come from a gap between them.
    auto& probe = scene.Sphere("Resting", {0, 0.5f, 0}, 0.6f, true).AddComponent<ContactProbe>();
    scene.Frames(5);
    EXPECT_EQ(probe.enterCount + probe.stayCount, 0) << "without a body on either side nothing is tested";
}

using Kinds = std::vector<std::string>;

// Sequence() folds repeats of a kind, so any number of stays counts as one entry, while a broken
// contact would show up as an extra exit and enter.
TEST(ContactOrder, ALandedBallStaysOnTheGroundUntilItIsThrownUp) {
    PhysicsScene scene;
    engine::Object& ground = scene.Ground();
    auto& groundProbe = ground.AddComponent<ContactProbe>();
    engine::Rigidbody& ball = scene.Ball("Ball", {0, 3, 0});
    auto& ballProbe = ball.GetObject().AddComponent<ContactProbe>();
    scene.Frames(200);
    EXPECT_EQ(ballProbe.Sequence(), (Kinds{"CollisionEnter", "CollisionStay"}));
    const std::size_t restingStays = ballProbe.CallsOf("CollisionStay").size();
    // Landing near step 36 of 200 leaves about 160 stays, well above the limit.
    EXPECT_GT(restingStays, 100u) << "a stay on every step while resting";

    // At 20 m/s the first step already lifts the ball by about 0.4 m. It rises for some 2 s, so
    // the 30 frames (0.6 s) end before it can land again and add a second enter.
    ball.SetVelocity({0, 20, 0});
    scene.Frames(30);
    for (const ContactProbe* probe : {&ballProbe, &groundProbe})
        EXPECT_EQ(probe->Sequence(), (Kinds{"CollisionEnter", "CollisionStay", "CollisionExit"}));
    const auto exits = ballProbe.CallsOf("CollisionExit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].other, ground.GetComponent<engine::BoxCollider>());
    // The exit takes the place of the stay in the first step without contact, so no step is
    // skipped or reported twice.
    EXPECT_EQ(exits[0].step, ballProbe.CallsOf("CollisionStay").back().step + 1) << "the step after the last stay";
}

TEST(ContactOrder, ATriggerPassEntersStaysAndExitsOnce) {
    PhysicsScene scene;
    const TriggerPass pass = MakeTriggerPass(scene);
    scene.Frames(120);
    for (const ContactProbe* probe : {pass.triggerProbe, pass.bodyProbe}) {
        EXPECT_EQ(probe->Sequence(), (Kinds{"TriggerEnter", "TriggerStay", "TriggerExit"}));
        ASSERT_EQ(probe->CallsOf("TriggerExit").size(), 1u);
        EXPECT_EQ(probe->CallsOf("TriggerExit")[0].step, probe->stays.back().step + 1);
    }
    EXPECT_EQ(pass.triggerProbe->CallsOf("TriggerExit")[0].other, pass.body->GetObject().GetComponent<engine::Collider>());
    EXPECT_TRUE(pass.silentProbe->calls.empty());
}

// Runs the same story for a trigger and for a solid. The probe sits on the partner that survives,
// as one on the ball would go with it.
TEST(ContactOrder, DestroyedWhileTouchingGivesThePartnerOneExitNamingNobody) {
    for (const bool trigger : {true, false}) {
        SCOPED_TRACE(trigger ? "trigger" : "collision");
        PhysicsScene scene;
        engine::Object& zone = trigger ? scene.Sphere("Zone", {0, 0, 0}, 1.0f, true) : scene.Ground();
        auto& zoneProbe = zone.AddComponent<ContactProbe>();
        // Both starts already touch: the ball is centred in the zone, or its lowest point is at
        // the ground's top (0.5 - 0.5 = 0).
        engine::Rigidbody& ball = scene.Ball("Ball", trigger ? Vec3{0, 0, 0} : Vec3{0, 0.5f, 0});
        // Without gravity the ball floats inside the trigger; on the ground, gravity keeps it
        // pressed into contact.
        ball.SetUseGravity(!trigger);
        scene.Frames(5);
        ASSERT_FALSE(zoneProbe.calls.empty());
        scene.engine.Destroy(ball.GetObject());
        // Frames after the destruction give the world steps in which to report the end. The ball
        // reference must not be used from here on.
        scene.Frames(5);
        const std::string enter = trigger ? "TriggerEnter" : "CollisionEnter";
        const std::string stay = trigger ? "TriggerStay" : "CollisionStay";
        const std::string exit = trigger ? "TriggerExit" : "CollisionExit";
        EXPECT_EQ(zoneProbe.Sequence(), (Kinds{enter, stay, exit}));
        ASSERT_EQ(zoneProbe.CallsOf(exit).size(), 1u);
        // This is why OnTriggerExit takes a pointer where enter and stay take a reference: the
        // other collider may no longer exist.
        EXPECT_EQ(zoneProbe.CallsOf(exit)[0].other, nullptr) << "the ball is gone";
    }
}

TEST(ContactOrder, DeactivatedInItsEnterCallThePartnerStillHearsTheEnd) {
    PhysicsScene scene;
    const TriggerPass pass = MakeTriggerPass(scene);
    pass.triggerProbe->deactivateOnTriggerEnter = true;
    scene.Frames(120);
    EXPECT_EQ(pass.triggerProbe->Sequence(), (Kinds{"TriggerEnter"})) << "inactive: hears nothing more";
    // The ball was told of the enter, so it is owed an exit even though the zone left before a
    // single stay.
    EXPECT_EQ(pass.bodyProbe->Sequence(), (Kinds{"TriggerEnter", "TriggerExit"}));
}

TEST(Collider, EnabledWithoutWorldLogsAndStaysInert) {
    engine::MemoryLogSink log;
    // A bare engine instead of PhysicsScene, which would bring a world along. The log sink comes
    // first so that it is there when the collider is added.
    engine::Engine engine;
    engine::Object& object = engine.CreateObject("Lonely");
    object.AddComponent<engine::SphereCollider>();
    EXPECT_TRUE(log.Contains("no physics world"));
    // No expectation follows: the test passes if a frame gets through with a collider that belongs
    // to no world.
    engine.RunFrame(kStep);
}

}  // namespace
}  // namespace physics_test
