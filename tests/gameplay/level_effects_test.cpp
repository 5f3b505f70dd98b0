// The shipped car and splat templates bring working particle effects, with no renderer:
// wheel smoke while driving, a droplet burst at every burst ball, the three perfect stages
// switching over (and back on a reset), and a puff when the car comes to rest.
#include "level_test_fixture.h"

#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/autopilot/Autopilot.h"

#include <algorithm>
#include <string>

namespace {

// Every test here starts on level 1 with the car standing still. The effects are found by name
// below the car's Effects child, and frames advance only when a test asks for them, so particle
// counts can be read between two frames.
class LevelEffectsTest : public LevelFixture {
protected:
    // The pilot plans last because it needs both the built car and the level's balls. The
    // assertions are fatal, so a template that fails to instantiate ends the test here and its
    // body is not run.
    void SetUp() override {
        Progress().SetLevelCounter(1);
        CreateScene([](LevelManager& m) {
            m._carTemplate = Ref("Car/Car.json");
            m._splatManagerTemplate = Ref("Paint/SplatManager.json");
        });
        env.RunFrames(2);
        ASSERT_NE(manager->Car(), nullptr) << "the car template instantiates";
        ASSERT_NE(manager->CurrentSplatManager(), nullptr);
        pilot.Plan(manager->CurrentPaintBalls(), *manager->Car());
    }

    // A path may go deeper than one child: "PerfectStage3/Cyan" looks up
    // "Effects/PerfectStage3/Cyan" under the car.
    engine::Object& Effect(const std::string& path) {
        engine::Object* o = manager->Car()->GetObject().FindChild("Effects/" + path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    engine::ParticleSystem& System(const std::string& path) { return *Effect(path).GetComponent<engine::ParticleSystem>(); }

    // The pilot writes its input before each frame, so that frame already runs on the steering
    // chosen for the car's current position.
    void Drive(int frames) {
        for (int i = 0; i < frames; ++i) {
            pilot.Update(*manager->Car(), input);
            env.engine->RunFrame(GameTestEnvironment::kFrame);
        }
    }

    engine::Input& input = env.Input();
    Autopilot pilot;
};

TEST_F(LevelEffectsTest, WheelsSmokeWhileDrivingAndBurstsSprayDroplets) {
    // Emitting and having particles are separate states: the systems are switched on from the
    // start, yet none may be alive before the car moves.
    for (const char* wheel : {"WheelSmokeLeft", "WheelSmokeRight"}) {
        EXPECT_TRUE(System(wheel).Emitting()) << wheel;
        EXPECT_EQ(System(wheel).AliveCount(), 0u) << wheel << ": a car standing still leaves no smoke";
    }
    Events().OnStartGame.Call(nullptr);
    std::size_t smoke = 0;
    std::size_t droplets = 0;
    bool dropletsInLevelColour = true;
    std::size_t laterDroplets = 0;
    const SplatManager& splats = *manager->CurrentSplatManager();
    const engine::Color levelColour = colors->_colorProfiles.at(static_cast<std::size_t>(colors->LastProfileIndex())).splatHitParticleColor;
    // Particle counts rise and fall, so the peak over all 240 frames is kept; a single reading at
    // the end could fall between two bursts.
    for (int i = 0; i < 240; ++i) {
        Drive(1);
        smoke = std::max(smoke, System("WheelSmokeLeft").AliveCount() + System("WheelSmokeRight").AliveCount());
        if (const engine::Object* hit = splats.SplatHitParticle()) {
            const engine::ParticleSystem& burst = *hit->GetComponent<engine::ParticleSystem>();
            droplets = std::max(droplets, burst.AliveCount());
            // The start ball bursts while the level is built, before its colours are chosen.
            if (i >= 30)
                for (const engine::Particle& p : burst.Particles()) {
                    // One droplet of another colour turns the flag false for good. Alpha is left
                    // out of the comparison.
                    dropletsInLevelColour &= p.color.r == levelColour.r && p.color.g == levelColour.g && p.color.b == levelColour.b;
                    ++laterDroplets;
                }
        }
    }
    // Without this count the colour check would pass on no droplets at all, since its flag starts
    // out true.
    EXPECT_GT(laterDroplets, 0u);
    EXPECT_TRUE(dropletsInLevelColour) << "the droplets take the level's colour profile";
    EXPECT_GT(splats.SpawnCount(), 0);
    EXPECT_GT(smoke, 0u) << "the wheels smoke once the car moves";
    EXPECT_GT(droplets, 0u) << "a burst ball sprays droplets";
    EXPECT_FALSE(env.log.Contains("ParticleSystem")) << "the effect templates are valid";
}

TEST_F(LevelEffectsTest, PerfectStagesSwitchTheEffectsOverAndAResetSwitchesBack) {
    Events().OnStartGame.Call(nullptr);
    Drive(60);
    struct Stage {
        GameEventService::Event<>* event;
        const char* on;
        const char* off;  // the systems the stage switches off
    };
    // The rows form a chain: from the second on, each row's off system is the one the row before
    // switched on, so their order matters.
    const Stage stages[] = {
        {&Events().OnPerfectStage1Triggered, "PerfectStage1", "WheelSmokeLeft"},
        {&Events().OnPerfectStage2Triggered, "PerfectStage2", "PerfectStage1"},
        {&Events().OnPerfectStage3Triggered, "PerfectStage3", "PerfectStage2"},
    };
    for (const Stage& s : stages) {
        EXPECT_FALSE(Effect(s.on).ActiveSelf()) << s.on << " waits inactive";
        s.event->Call(nullptr);
        // A few frames have to pass after the event before particles can be counted.
        Drive(6);
        EXPECT_TRUE(Effect(s.on).ActiveSelf()) << s.on;
        EXPECT_TRUE(System(s.on).Emitting()) << s.on;
        EXPECT_GT(System(s.on).AliveCount(), 0u) << s.on << " sparkles";
        // Only emission must have ended; particles already in the air may live on.
        EXPECT_FALSE(System(s.off).Emitting()) << s.on << " switches " << s.off << " off";
    }
    for (const char* child : {"PerfectStage3/Magenta", "PerfectStage3/Cyan"}) {
        EXPECT_TRUE(System(child).Emitting()) << child << ": the stage's own colours emit with it";
        EXPECT_GT(System(child).AliveCount(), 0u) << child;
    }
    // No frame runs between this call and the checks, so the reset has to take effect within the
    // event itself.
    Events().OnPerfectReset.Call(nullptr);
    for (const char* path : {"PerfectStage1", "PerfectStage2", "PerfectStage3", "PerfectStage3/Cyan"})
        EXPECT_FALSE(System(path).Emitting()) << path;
    EXPECT_TRUE(System("WheelSmokeLeft").Emitting());
    EXPECT_TRUE(System("WheelSmokeRight").Emitting());
}

TEST_F(LevelEffectsTest, TheCarPuffsWhenItComesToRest) {
    Events().OnStartGame.Call(nullptr);
    Drive(60);
    EXPECT_FALSE(Effect("WheelSmokeStop").ActiveSelf());
    Events().OnGameWon.Call(nullptr);
    std::size_t puff = 0;
    // The pilot no longer steers here. The loop ends at the first frame with a live puff particle,
    // or after 600 frames with puff still zero, which fails the check below.
    for (int i = 0; i < 600 && puff == 0; ++i) {
        env.engine->RunFrame(GameTestEnvironment::kFrame);
        if (Effect("WheelSmokeStop").ActiveSelf()) puff = System("WheelSmokeStop").AliveCount();
    }
    EXPECT_GT(puff, 0u) << "the turn to a stop ends in a puff";
}

}  // namespace
