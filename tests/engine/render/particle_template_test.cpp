// Particle systems made from templates: flat fields become the settings, bad values are
// clamped with one log line, emission follows the distance moved, systems set to play on
// enable burst when they become active, and activating one mid-level allocates nothing.
#include "support/CountingAllocator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {
using engine::ParticleSettings;
using engine::ParticleSystem;

// Builds each system through the template reader, as JSON text, and watches the log beside it.
// Every object is called Fx and comes from fx.json, the two names the log checks look for.
class ParticleTemplateTest : public ::testing::Test {
protected:
    // The component types have to be registered before a template can name "ParticleSystem", so
    // this comes ahead of any Make call.
    ParticleTemplateTest() { engine::RegisterRenderComponents(_engine.Components()); }

    // Takes the inside of the fields object as raw JSON, without the braces, so an empty string
    // means no fields at all. Returns null when the template could not be instantiated; callers
    // check that before using the result.
    ParticleSystem* Make(const std::string& fields, bool active = true) {
        const std::string text = R"({"name": "Fx", "active": )" + std::string(active ? "true" : "false") +
                                 R"(, "components": [{"type": "ParticleSystem", "fields": {)" + fields + "}}]}";
        engine::Object* o = _engine.Templates().Instantiate(nlohmann::json::parse(text), "fx.json");
        return o ? o->GetComponent<ParticleSystem>() : nullptr;
    }

    engine::Engine _engine;
    engine::MemoryLogSink _log;
};

TEST_F(ParticleTemplateTest, FieldsBecomeTheSettings) {
    ParticleSystem* s = Make(R"("emissionRate": 4, "emissionPerDistance": 6, "burstCount": 9, "lifetime": 0.7,
        "startSpeed": 1.5, "spreadDegrees": 80, "startSize": 0.3, "sizeVariance": 0.2, "endSizeScale": 2,
        "startColor": [0.1, 0.2, 0.3, 0.4], "gravity": [0, 0.5, 0], "drag": 2, "maxParticles": 40, "seed": 9,
        "playOnEnable": true)");
    ASSERT_NE(s, nullptr);
    const ParticleSettings& p = s->Settings();
    // Values a float holds exactly, such as 4 or 0.5, are compared with EXPECT_EQ; decimals such
    // as 0.7 get the few units of rounding EXPECT_FLOAT_EQ allows.
    EXPECT_EQ(p.emissionRate, 4);
    EXPECT_EQ(p.emissionPerDistance, 6);
    EXPECT_EQ(p.burstCount, 9);
    EXPECT_FLOAT_EQ(p.lifetime, 0.7f);
    EXPECT_FLOAT_EQ(p.startSpeed, 1.5f);
    EXPECT_EQ(p.spreadDegrees, 80);
    EXPECT_FLOAT_EQ(p.startSize, 0.3f);
    EXPECT_FLOAT_EQ(p.sizeVariance, 0.2f);
    EXPECT_EQ(p.endSizeScale, 2);
    EXPECT_EQ(p.startColor, (engine::Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(p.gravity.y, 0.5f);
    EXPECT_EQ(p.drag, 2);
    EXPECT_EQ(p.maxParticles, 40);
    EXPECT_EQ(p.seed, 9u);
    EXPECT_TRUE(p.playOnEnable);
    EXPECT_TRUE(s->Emitting()) << "playing on enable turns emission on";
    // Nothing has called Simulate yet, so these 9 come from the burst alone, during instantiation;
    // the emission rate has had no time to add to them.
    EXPECT_EQ(s->AliveCount(), 9u) << "and bursts once";
    EXPECT_TRUE(_log.Entries().empty());

    ParticleSystem* plain = Make("");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Settings().burstCount, ParticleSettings{}.burstCount) << "no fields: the defaults";
    EXPECT_FALSE(plain->Emitting());
    EXPECT_EQ(plain->AliveCount(), 0u);
}

TEST_F(ParticleTemplateTest, OutOfRangeValuesAreClampedWithOneLineNamingTheObject) {
    struct Case {
        const char* fields;
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Integer settings are converted to float so that one column fits all rows.
        float (*read)(const ParticleSettings&);
        float expected;
    };
    // Each row breaks one limit only, so exactly one log line is due. The lifetime's lower limit
    // is 0.001 and not 0, which keeps it positive.
    const Case cases[] = {
        {R"("lifetime": -1)", "lifetime", [](const ParticleSettings& s) { return s.lifetime; }, 0.001f},
        {R"("maxParticles": -5)", "maxParticles", [](const ParticleSettings& s) { return float(s.maxParticles); }, 0},
        {R"("maxParticles": 1000000)", "maxParticles",
         [](const ParticleSettings& s) { return float(s.maxParticles); }, float(ParticleSystem::kMostParticles)},
        {R"("spreadDegrees": 400)", "spreadDegrees", [](const ParticleSettings& s) { return s.spreadDegrees; }, 180},
        {R"("emissionRate": -3)", "emissionRate", [](const ParticleSettings& s) { return s.emissionRate; }, 0},
        {R"("burstCount": -2)", "burstCount", [](const ParticleSettings& s) { return float(s.burstCount); }, 0},
        {R"("sizeVariance": 3)", "sizeVariance", [](const ParticleSettings& s) { return s.sizeVariance; }, 1},
    };
    for (const Case& c : cases) {
        // Without this the lines of earlier rows would add to the count below.
        _log.Clear();
        ParticleSystem* s = Make(c.fields);
        ASSERT_NE(s, nullptr) << c.fields;
        EXPECT_FLOAT_EQ(c.read(s->Settings()), c.expected) << c.fields;
        // Fatal, since the next checks read entry 0.
        ASSERT_EQ(_log.Entries().size(), 1u) << c.fields;
        EXPECT_NE(_log.Entries()[0].line.find("'Fx'"), std::string::npos) << _log.Entries()[0].line;
        EXPECT_NE(_log.Entries()[0].line.find(c.name), std::string::npos) << _log.Entries()[0].line;
    }
    // A value of the wrong kind is the template reader's: one line naming the file, nothing made.
    _log.Clear();
    // An out-of-range number still yields a system, but a string in place of a number makes the
    // whole instantiation fail.
    EXPECT_EQ(Make(R"("lifetime": "long")"), nullptr);
    EXPECT_EQ(_log.Count("fx.json"), 1);
}

TEST_F(ParticleTemplateTest, EmissionPerDistanceFollowsTheWayTravelled) {
    // With no speed and no gravity the particles stay where they are born, and a lifetime of 10
    // outlasts the simulated time, so count and positions show the emission alone.
    ParticleSystem* s = Make(R"("emissionRate": 0, "emissionPerDistance": 4, "lifetime": 10, "startSpeed": 0,
        "gravity": [0, 0, 0], "burstCount": 0, "playOnEnable": true)");
    ASSERT_NE(s, nullptr);
    engine::Transform& t = s->GetTransform();
    t.SetPosition({50, 0, 0});  // placed after it was made: no trail from the origin
    // Had the jump from the origin counted, 50 units at 4 per unit would have filled the system
    // here.
    s->Simulate(0.1f);
    EXPECT_EQ(s->AliveCount(), 0u);
    for (int i = 0; i < 3; ++i) s->Simulate(0.1f);
    EXPECT_EQ(s->AliveCount(), 0u) << "standing still emits nothing";
    for (int i = 1; i <= 10; ++i) {
        // Each step covers 0.5 units and is worth 2 particles, so ten steps give 20.
        t.SetPosition({50, 0, 0.5f * static_cast<float>(i)});
        s->Simulate(0.1f);
    }
    EXPECT_EQ(s->AliveCount(), 20u) << "5 units at 4 per unit";
    for (const engine::Particle& p : s->Particles()) {
        EXPECT_GT(p.position.z, 0.0f);
        EXPECT_LE(p.position.z, 5.0f);
    }
    // Particles are due every 0.25 units, so the first of the two in the opening step must lie
    // short of 0.5. Emitting both at the object's new position would put it at exactly 0.5.
    EXPECT_LT(s->Particles()[0].position.z, 0.5f) << "spread along the way, not at the end point";
    s->SetEmitting(false);
    // Another 5 units with emission off, which would be worth 20 more particles if they were
    // counted now or made up for later.
    t.SetPosition({50, 0, 10});
    s->Simulate(0.1f);
    EXPECT_EQ(s->AliveCount(), 20u);
    s->SetEmitting(true);  // the way travelled while off does not count
    s->Simulate(0.1f);
    EXPECT_EQ(s->AliveCount(), 20u);
}

TEST_F(ParticleTemplateTest, ParticlesGrowSlowAndFade) {
    // The size variance is not set here, so the exact size expected below also depends on its
    // default.
    ParticleSystem* s = Make(R"("burstCount": 1, "lifetime": 1, "startSpeed": 2, "spreadDegrees": 0, "startSize": 0.2,
        "endSizeScale": 3, "drag": 1, "gravity": [0, 0, 0], "startColor": [1, 1, 1, 0.5])");
    ASSERT_NE(s, nullptr);
    s->Play();
    s->Simulate(0.5f);
    ASSERT_EQ(s->AliveCount(), 1u);
    const engine::Particle& p = s->Particles()[0];
    EXPECT_NEAR(p.size, 0.4f, 1e-4) << "halfway from 0.2 to 0.6";
    // Alpha fades in proportion to age: 0.5 at the start, half the lifetime gone, leaves 0.25.
    EXPECT_NEAR(p.color.a, 0.25f, 1e-4);
    EXPECT_LT(p.velocity.y, 0.75f * 2.0f) << "drag slows it below the slowest start speed";
}

TEST_F(ParticleTemplateTest, AnInactiveSystemBecomesActiveWithoutAllocating) {
    // Made inactive, so playing on enable has to wait. Whatever storage the system needs must be
    // obtained here, before the counting starts.
    ParticleSystem* s = Make(R"("burstCount": 30, "maxParticles": 64, "playOnEnable": true)", false);
    ASSERT_NE(s, nullptr);
    engine::Object& o = s->GetObject();
    {
        const test::AllocationScope scope;
        o.SetActive(true);
        // The first step is inside the scope as well, so storage put off until the first
        // simulation would be caught.
        s->Simulate(0.016f);
        EXPECT_EQ(scope.Count(), 0u);
    }
    EXPECT_EQ(s->AliveCount(), 30u);
    o.SetActive(false);
    o.SetActive(true);
    // Switching off does not remove living particles, so the second burst adds to the first: 30 +
    // 30 = 60, which still fits under the maximum of 64.
    EXPECT_EQ(s->AliveCount(), 60u) << "each activation plays again";
}

}  // namespace
