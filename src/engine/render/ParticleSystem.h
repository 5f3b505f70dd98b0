#pragma once
// CPU-simulated particles drawn as camera-facing quads. A system emits continuously at its
// emission rate while emitting, and in bursts on Play(); particles fall under gravity,
// fade out and die at the end of their lifetime. The pool is sized once (maxParticles).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderScene.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct ParticleSettings {
    float emissionRate = 10;        // particles per second while emitting
    int burstCount = 20;            // particles per Play()
    float lifetime = 1;             // seconds
    float startSpeed = 3;           // along the object's up (+y), spread in a cone
    float spreadDegrees = 30;       // half-angle of that cone
    float startSize = 0.2f;         // quad edge in world units
    Color startColor{1, 1, 1, 1};
    Vec3 gravity{0, -9.81f, 0};
    int maxParticles = 256;
    std::uint32_t seed = 1;         // the same seed replays the same particles
};

struct Particle {
    Vec3 position;
    Vec3 velocity;
    Color color;
    float size = 0;
    float age = 0;
    float lifetime = 1;
    float startAlpha = 1;
};

class ParticleSystem final : public Component {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(const ParticleSettings& settings) : settings_(settings) {}

    const ParticleSettings& Settings() const { return settings_; }
    // Resizes the pool when maxParticles changes (allocates; call while setting up).
    void SetSettings(const ParticleSettings& settings);

    // A burst of burstCount particles now; emission continues if it is on.
    void Play() { Emit(settings_.burstCount); }
    void Emit(int count);
    void Clear() { particles_.clear(); }

    bool Emitting() const { return emitting_; }
    // Turns emission on or off for this system and, if asked, every system below it.
    void SetEmitting(bool on, bool includeChildren = true);
    void SetStartColor(Color color, bool includeChildren = true);

    std::span<const Particle> Particles() const { return particles_; }
    std::size_t AliveCount() const { return particles_.size(); }
    // Advances the simulation; OnFrame calls it with the frame's game time.
    void Simulate(float deltaSeconds);

protected:
    void OnCreate() override { particles_.reserve(static_cast<std::size_t>(settings_.maxParticles)); }
    void OnEnable() override { registration_.Enable(this, GetEngine()); }
    void OnDisable() override { registration_.Disable(this); }
    void OnFrame() override;

private:
    float NextUnit();  // [0, 1)

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    float emitDebt_ = 0;  // fractional particles owed by the emission rate
    bool emitting_ = false;
    std::uint32_t random_ = 1;
    bool seeded_ = false;
    SceneRegistration<ParticleSystem> registration_;
};

}  // namespace engine
