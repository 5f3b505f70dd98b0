// The shipped paint and camera templates in a built level: the start burst paints from the
// pools, the rig loads, and the splats take the level's colour profile.
#include "level_test_fixture.h"

#include "engine/render/ParticleSystem.h"
#include "gameplay/paint/OverlaySplat.h"
#include "gameplay/paint/Splat.h"
#include "gameplay/paint/SplatPool.h"

namespace {

using PaintLevelTest = LevelFixture;

TEST_F(PaintLevelTest, ALevelWithTheShippedTemplatesPaintsItsStartBurstAtFullSize) {
    Progress().SetLevelCounter(1);
    // Drops messages from the setup, so the check for errors covers the scene and its level.
    env.log.Clear();
    LevelManager& m = CreateScene([&](LevelManager& lm) {
        lm._splatManagerTemplate = {"templates/Paint/SplatManager.json"};
        lm._splatCameraSetup = {"templates/Camera/SplatCameraRig.json"};
    });
    env.RunFrames(1);
    SplatManager* splats = m.CurrentSplatManager();
    ASSERT_NE(splats, nullptr);
    EXPECT_EQ(splats->ActiveSplatPools().size(), 2u);
    EXPECT_EQ(splats->ActiveOverlaySplatPools().size(), 1u);
    ASSERT_GE(splats->SpawnCount(), 1) << "the ball under the car";
    std::vector<Splat*> all;
    // The flag brings in inactive objects too, so waiting pool splats are in the list and the loop
    // has to filter by active state.
    splats->GetObject().GetComponentsInChildren(all, true);
    int active = 0;
    for (Splat* s : all)
        if (s->GetObject().ActiveSelf() && !dynamic_cast<OverlaySplat*>(s)) {
            ++active;
            const engine::Vec3 scale = s->GetTransform().LocalScale();
            EXPECT_TRUE(scale.x >= 0.12f && scale.x <= 0.26f) << scale.x << ": full size, the motor being off";
        }
    // Each burst places 30 splats, so one burst gives 30 and two give 60; overlay splats were left
    // out of the count.
    EXPECT_EQ(active, 30 * splats->SpawnCount());
    // The start burst paints without reporting a score.
    EXPECT_EQ(splats->ScoreReportCount(), 0);
    EXPECT_EQ(splats->SplatColor(), colors->_colorProfiles[static_cast<std::size_t>(colors->LastProfileIndex())].splatColor);
    for (const auto& e : env.log.Entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.line;

    env.RunFrames(5);  // the pools pre-create their splats
    for (const auto& pool : splats->ActiveSplatPools()) EXPECT_GE(pool->CreatedCount(), 100u);
}

TEST_F(PaintLevelTest, BurstsInQuickSuccessionEachSprayTheirDroplets) {
    Progress().SetLevelCounter(1);
    LevelManager& m = CreateScene([&](LevelManager& lm) { lm._splatManagerTemplate = {"templates/Paint/SplatManager.json"}; });
    env.RunFrames(1);
    SplatManager& splats = *m.CurrentSplatManager();
    // Adds up the living particles of every hit effect, because successive bursts are spread over
    // several of them.
    const auto alive = [&] {
        std::size_t count = 0;
        for (const auto& effect : splats.SplatHitParticles())
            if (effect) count += effect->GetComponentInChildren<engine::ParticleSystem>()->AliveCount();
        return count;
    };
    // The start burst may have left droplets alive, so the result is measured as a difference.
    const std::size_t before = alive();
    engine::Object& origin = env.engine->CreateObject("Origin");
    const auto* burst = splats.SplatHitParticle()->GetComponentInChildren<engine::ParticleSystem>();
    const auto perBurst = static_cast<std::size_t>(burst->Settings().burstCount);
    const auto oneEffect = static_cast<std::size_t>(burst->Settings().maxParticles);
    // With room for 100 particles and 30 per burst, for instance, this is 100 / 30 + 2 = 5 bursts,
    // or 150 droplets, which one effect cannot hold.
    const std::size_t bursts = oneEffect / perBurst + 2;  // more than one effect could hold
    // Checks that all the effects together have room for these bursts; otherwise the final count
    // could not be met.
    ASSERT_LE(bursts, SplatManager::kHitEffects * (oneEffect / perBurst));
    for (std::size_t i = 0; i < bursts; ++i) {
        origin.GetTransform().SetPosition({static_cast<float>(i), 0, 0});
        splats.SpawnSplats(origin.GetTransform(), true);
    }
    // No frame runs between the bursts and this count, so no droplet has aged away and the numbers
    // must match exactly.
    EXPECT_EQ(alive() - before, bursts * perBurst) << "no burst loses droplets to the one before";
}

TEST_F(PaintLevelTest, SplatsTakeTheColourOfEachLevelsProfile) {
    LevelManager& m = CreateSceneAndBuild(1);
    // Four levels share three profiles, so at least one profile is used twice.
    for (int level = 1; level <= 4; ++level) {
        // Fetched again on each pass, since every level has a splat manager of its own.
        SplatManager* splats = m.CurrentSplatManager();
        ASSERT_NE(splats, nullptr);
        // A negative index would turn into a huge one in the cast below.
        ASSERT_GE(colors->LastProfileIndex(), 0);
        const ColorProfile& profile = colors->_colorProfiles[static_cast<std::size_t>(colors->LastProfileIndex())];
        EXPECT_EQ(splats->SplatColor(), profile.splatColor) << "level " << level;
        // The counter changes before the event, so the next level is built with the new number
        // during the following frame.
        Progress().SetLevelCounter(level + 1);
        Events().OnContinueToNextLevel.Call(nullptr);
        env.RunFrames(1);
    }
}

}  // namespace
