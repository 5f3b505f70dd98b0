/*
 * Steps particle systems by hand and checks bursts, ageing, emission rates, the particle limit and
 * what a parent passes on to its children. Most tests call Play or SetEmitting and then Simulate
 * with fixed time steps, so the expected counts can be worked out on paper. Two stand apart: one
 * counts allocations when a system is made after another was destroyed, and the last draws a burst
 * through the renderer and reads the picture back.
 */
#include "render_fixture.h"

#include "engine/render/ParticleSystem.h"
#include "support/CountingAllocator.h"

#include <optional>

namespace render_test {
namespace {
using engine::ParticleSettings;
using engine::ParticleSystem;

// The particle simulation needs an engine but no GPU.
class ParticleTest : public ::testing::Test {
protected:
    // The engine owns the object and its component, so the reference holds for the rest of the
    // test. Giving a parent places the new object below it, which is how the child tests build
    // their hierarchy.
    ParticleSystem& Add(const ParticleSettings& settings, engine::Object* parent = nullptr) {
        engine::Object& o = _engine.CreateObject("Particles", parent);
        return o.AddComponent<ParticleSystem>(settings);
    }
    engine::Engine _engine;
};

// Effects are made with every level: a system made after one went takes its pool.
TEST(ParticlePoolTest, ASystemMadeAfterOneWentReservesItsPoolWithoutAllocating) {
    { std::optional<engine::ParticleSystem> gone(std::in_place); }
    std::optional<engine::ParticleSystem> system;
    test::AllocationScope scope;
    // The optional holds the system inside itself, so the only allocations that could be counted
    // are the system's own.
    system.emplace();
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_TRUE(system->Particles().empty());
}

TEST_F(ParticleTest, PlayBurstsAndParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem& system = Add({.burstCount = 12, .lifetime = 0.5f});
    system.Play();
    EXPECT_EQ(system.AliveCount(), 12u);
    system.Simulate(0.4f);
    EXPECT_EQ(system.AliveCount(), 12u);
    // The age is now 0.6, past the lifetime of 0.5; at 0.4 all twelve were still alive.
    system.Simulate(0.2f);
    EXPECT_EQ(system.AliveCount(), 0u);
}

TEST_F(ParticleTest, GravityPullsAndAlphaFades) {
    ParticleSystem& system = Add({.burstCount = 1, .lifetime = 2, .startSpeed = 0, .startColor = {1, 0, 0, 1}, .gravity = {0, -10, 0}});
    system.Play();
    // Velocity goes to -5 and then -10, and each step moves by the velocity just updated: -2.5,
    // then -7.5. Moving before updating would stop at -2.5 and fail the check below.
    system.Simulate(0.5f);
    system.Simulate(0.5f);
    ASSERT_EQ(system.AliveCount(), 1u);
    const engine::Particle& p = system.Particles()[0];
    EXPECT_NEAR(p.velocity.y, -10, 1e-4);
    EXPECT_LT(p.position.y, -5 + 0.01f);  // explicit Euler overshoots the exact 5
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4);
}

TEST_F(ParticleTest, EmissionFollowsTheRateAndStopsForChildrenToo) {
    ParticleSystem& parent = Add({.emissionRate = 20, .lifetime = 10});
    ParticleSystem& child = Add({.emissionRate = 10, .lifetime = 10}, &parent.GetObject());
    parent.SetEmitting(true);
    EXPECT_TRUE(child.Emitting());
    // Simulate advances only the system it is called on, so parent and child are stepped
    // separately. One second in total gives 20 and 10; the tolerance of 1 allows for rounding in
    // ten additions of 0.1.
    for (int i = 0; i < 10; ++i) {
        parent.Simulate(0.1f);
        child.Simulate(0.1f);
    }
    EXPECT_NEAR(static_cast<double>(parent.AliveCount()), 20, 1);
    EXPECT_NEAR(static_cast<double>(child.AliveCount()), 10, 1);
    parent.SetEmitting(false);
    EXPECT_FALSE(child.Emitting());
    // A whole second, enough for 10 more if the child were still emitting.
    child.Simulate(1);
    EXPECT_NEAR(static_cast<double>(child.AliveCount()), 10, 1);
    // Only the parent, when asked.
    parent.SetEmitting(true, /*includeChildren=*/false);
    EXPECT_FALSE(child.Emitting());
}

TEST_F(ParticleTest, PoolNeverGrowsPastMaxParticles) {
    // The first burst is cut from 100 to 30, and the second finds no room.
    ParticleSystem& system = Add({.burstCount = 100, .lifetime = 10, .maxParticles = 30});
    system.Play();
    system.Play();
    EXPECT_EQ(system.AliveCount(), 30u);
}

TEST_F(ParticleTest, StartColourReachesChildren) {
    ParticleSystem& parent = Add({});
    ParticleSystem& child = Add({}, &parent.GetObject());
    parent.SetStartColor({0, 1, 0, 1});
    EXPECT_EQ(child.Settings().startColor, (engine::Color{0, 1, 0, 1}));
    // Emitted directly and never simulated, so the colour is read before any fading.
    child.Emit(1);
    EXPECT_EQ(child.Particles()[0].color, (engine::Color{0, 1, 0, 1}));
}

TEST_F(RenderTest, ParticlesAreDrawnAsCameraFacingQuads) {
    AddCamera({0, 0, -5});
    engine::Object& o = _engine->CreateObject("Burst");
    auto& system = o.AddComponent<ParticleSystem>(
        ParticleSettings{.burstCount = 50, .lifetime = 5, .startSpeed = 0, .startSize = 1, .startColor = {1, 0, 0, 1}, .gravity = {}});
    system.Play();
    Frame();
    EXPECT_TRUE(IsReddish(Centre())) << Describe(Centre());
    EXPECT_EQ(_renderer->LastFrame().particles, 50u);
    o.SetLayer(4);
    // This camera leaves out layer 4. The first one still draws that layer, so it has to be
    // switched off before the centre can show plain background.
    AddCamera().SetCullingMask(engine::kEverything & ~engine::LayerBit(4));
    _engine->FindObject("Camera")->SetActive(false);
    Frame();
    EXPECT_TRUE(IsBackground(Centre())) << Describe(Centre());
}

}  // namespace
}  // namespace render_test
