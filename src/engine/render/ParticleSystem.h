#pragma once
// CPU-simulated particles drawn as camera-facing quads. A system emits continuously while
// emitting (per second, and per unit of distance its object moves), and in bursts on
// Play(); particles fall under gravity, slow with drag, grow or shrink, fade out and die at
// the end of their lifetime. The pool is sized up front, so emitting never allocates.
//
// Templates set the settings as flat fields, with no GL needed to instantiate them:
//   { "type": "ParticleSystem", "fields": { "emissionPerDistance": 6, "lifetime": 0.8,
//     "startSize": 0.25, "endSizeScale": 2.5, "startColor": [1, 1, 1, 0.4], "gravity": [0, 0.4, 0],
//     "playOnEnable": true } }
// Field names are those of ParticleSettings; "playOnEnable" turns emission on and plays a
// burst each time the system becomes active.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderScene.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class ComponentRegistry;

struct ParticleSettings {
    float emissionRate = 10;        // particles per second while emitting
    float emissionPerDistance = 0;  // particles per world unit the system moves while emitting
    int burstCount = 20;            // particles per Play()
    float lifetime = 1;             // seconds
    float startSpeed = 3;           // along the object's up (+y), spread in a cone
    float spreadDegrees = 30;       // half-angle of that cone
    float startSize = 0.2f;         // quad edge in world units
    float sizeVariance = 0;         // start size varies by up to this fraction either way
    float endSizeScale = 1;         // size at the end of the lifetime, as a multiple of the start size
    Color startColor{1, 1, 1, 1};
    Vec3 gravity{0, -9.81f, 0};
    float drag = 0;                 // fraction of the velocity lost per second
    int maxParticles = 256;
    std::uint32_t seed = 1;         // the same seed replays the same particles
    bool playOnEnable = false;
};

struct Particle {
    Vec3 position;
    Vec3 velocity;
    Color color;
    float size = 0;
    float startSize = 0;
    float age = 0;
    float lifetime = 1;
    float startAlpha = 1;
};

class ParticleSystem final : public Component {
public:
    // Template systems are sized before their settings are read: a pool this large (or one
    // of maxParticles when made in code) is reserved when the component is made, so a system
    // that first becomes active in the middle of a level allocates nothing.
    static constexpr int kReservedParticles = 256;
    static constexpr int kMostParticles = 16384;

    // The pool is that of a system that went, when one did: effects made with every level
    // reserve it without allocating.
    ParticleSystem();
    explicit ParticleSystem(const ParticleSettings& settings);
    ~ParticleSystem() override;
    static void Register(ComponentRegistry& registry);

    const ParticleSettings& Settings() const { return _settings; }
    // Resizes the pool when maxParticles changes (allocates; call while setting up).
    void SetSettings(const ParticleSettings& settings);

    // A burst of burstCount particles now; emission continues if it is on.
    void Play() { Emit(_settings.burstCount); }
    void Emit(int count);
    void Clear() { _particles.clear(); }

    bool Emitting() const { return _emitting; }
    // Turns emission on or off for this system and, if asked, every system below it.
    void SetEmitting(bool on, bool includeChildren = true);
    void SetStartColor(Color color, bool includeChildren = true);

    std::span<const Particle> Particles() const { return _particles; }
    std::size_t AliveCount() const { return _particles.size(); }
    // Advances the simulation; OnFrame calls it with the frame's game time.
    void Simulate(float deltaSeconds);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override { _registration.Disable(this); }
    void OnFrame() override;

private:
    float NextUnit();  // [0, 1)
    // `count` particles spread evenly along the segment from `from` to `to`.
    void EmitAlong(int count, Vec3 from, Vec3 to);
    // The template fields as settings, out-of-range values clamped (one log line each).
    ParticleSettings TemplateSettings() const;

    ParticleSettings _settings;
    bool _fromTemplate = false;  // made by the registry: the fields below become the settings
    // Template form of the settings (flat: the template reader has no nested objects).
    float _emissionRate = ParticleSettings{}.emissionRate;
    float _emissionPerDistance = ParticleSettings{}.emissionPerDistance;
    std::int32_t _burstCount = ParticleSettings{}.burstCount;
    float _lifetime = ParticleSettings{}.lifetime;
    float _startSpeed = ParticleSettings{}.startSpeed;
    float _spreadDegrees = ParticleSettings{}.spreadDegrees;
    float _startSize = ParticleSettings{}.startSize;
    float _sizeVariance = ParticleSettings{}.sizeVariance;
    float _endSizeScale = ParticleSettings{}.endSizeScale;
    Color _startColor = ParticleSettings{}.startColor;
    Vec3 _gravity = ParticleSettings{}.gravity;
    float _drag = ParticleSettings{}.drag;
    std::int32_t _maxParticles = ParticleSettings{}.maxParticles;
    std::uint32_t _seed = ParticleSettings{}.seed;
    bool _playOnEnable = ParticleSettings{}.playOnEnable;
    std::vector<Particle> _particles;
    float _emitDebt = 0;  // fractional particles owed by the emission rate
    float _distanceDebt = 0;
    Vec3 _lastPosition{};
    bool _hasLastPosition = false;  // the first step after emission starts measures no distance
    bool _emitting = false;
    std::uint32_t _random = 1;
    bool _seeded = false;
    SceneRegistration<ParticleSystem> _registration;
};

}  // namespace engine
