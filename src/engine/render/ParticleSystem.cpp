/*
 * Simulates a pool of particles on the CPU and emits new ones by time, by distance moved and in
 * bursts. Settings come from the constructor, from SetSettings, or from the template fields, which
 * OnCreate converts once. Each frame Simulate ages and moves the live particles, then works out
 * how many are due and passes them to EmitAlong, which bursts also use. Random values come from
 * one seeded sequence, so adding, removing or reordering NextUnit calls changes how a seed
 * replays. The particle buffer is handed on to later systems when this one is destroyed.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/SpareBuffers.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <numbers>

namespace engine {
namespace {
// Visits an object's own systems before those of its children, depth first. One object may hold
// several systems, and each gets the call.
template <class F>
void ForSystems(Object& object, bool includeChildren, F&& f) {
    for (const auto& c : object.Components())
        if (auto* system = dynamic_cast<ParticleSystem*>(c.get())) f(*system);
    if (!includeChildren) return;
    for (Object* child : object.Children()) ForSystems(*child, true, f);
}

// A template value outside [low, high] is logged once and clamped.
template <class V>
V Clamped(const Object& object, const char* field, V value, V low, V high) {
    if (value >= low && value <= high) return value;
    LogError("[Render | ParticleSystem] '{}': {} {} is outside [{}, {}]; using {}", object.Name(), field, value, low, high,
             std::clamp(value, low, high));
    return std::clamp(value, low, high);
}
}  // namespace

namespace {
struct ParticlePool {
    std::vector<Particle> particles;
};
}  // namespace

ParticleSystem::ParticleSystem() : _fromTemplate(true) {
    _particles = std::move(SpareBuffers<ParticlePool>::Take().particles);
    _particles.reserve(kReservedParticles);
}

ParticleSystem::ParticleSystem(const ParticleSettings& settings) : _settings(settings) {
    // A negative maximum would turn into an enormous size when cast to size_t for reserve.
    _settings.maxParticles = std::clamp(_settings.maxParticles, 0, kMostParticles);
    _particles = std::move(SpareBuffers<ParticlePool>::Take().particles);
    _particles.reserve(static_cast<std::size_t>(_settings.maxParticles));
}

ParticleSystem::~ParticleSystem() {
    // Emptied before being handed on, so the next owner gets the capacity without old particles.
    _particles.clear();
    SpareBuffers<ParticlePool>::Keep({std::move(_particles)});
}

void ParticleSystem::Register(ComponentRegistry& registry) {
    registry.Register<ParticleSystem>("ParticleSystem")
        .Field("emissionRate", &ParticleSystem::_emissionRate)
        .Field("emissionPerDistance", &ParticleSystem::_emissionPerDistance)
        .Field("burstCount", &ParticleSystem::_burstCount)
        .Field("lifetime", &ParticleSystem::_lifetime)
        .Field("startSpeed", &ParticleSystem::_startSpeed)
        .Field("spreadDegrees", &ParticleSystem::_spreadDegrees)
        .Field("startSize", &ParticleSystem::_startSize)
        .Field("sizeVariance", &ParticleSystem::_sizeVariance)
        .Field("endSizeScale", &ParticleSystem::_endSizeScale)
        .Field("startColor", &ParticleSystem::_startColor)
        .Field("gravity", &ParticleSystem::_gravity)
        .Field("drag", &ParticleSystem::_drag)
        .Field("maxParticles", &ParticleSystem::_maxParticles)
        .Field("seed", &ParticleSystem::_seed)
        .Field("playOnEnable", &ParticleSystem::_playOnEnable);
}

// Start speed, colour, gravity, seed and playOnEnable pass through unchecked; the other fields are
// clamped.
ParticleSettings ParticleSystem::TemplateSettings() const {
    const Object& o = GetObject();
    return {
        .emissionRate = Clamped(o, "emissionRate", _emissionRate, 0.0f, 10000.0f),
        .emissionPerDistance = Clamped(o, "emissionPerDistance", _emissionPerDistance, 0.0f, 1000.0f),
        .burstCount = Clamped(o, "burstCount", _burstCount, 0, kMostParticles),
        .lifetime = Clamped(o, "lifetime", _lifetime, 0.001f, 60.0f),
        .startSpeed = _startSpeed,
        .spreadDegrees = Clamped(o, "spreadDegrees", _spreadDegrees, 0.0f, 180.0f),
        .startSize = Clamped(o, "startSize", _startSize, 0.0f, 100.0f),
        .sizeVariance = Clamped(o, "sizeVariance", _sizeVariance, 0.0f, 1.0f),
        .endSizeScale = Clamped(o, "endSizeScale", _endSizeScale, 0.0f, 100.0f),
        .startColor = _startColor,
        .gravity = _gravity,
        .drag = Clamped(o, "drag", _drag, 0.0f, 100.0f),
        .maxParticles = Clamped(o, "maxParticles", _maxParticles, 0, kMostParticles),
        .seed = _seed,
        .playOnEnable = _playOnEnable,
    };
}

void ParticleSystem::OnCreate() {
    // SetSettings clears this flag, so settings given in code before creation are not overwritten
    // by the template fields.
    if (_fromTemplate) {
        _fromTemplate = false;
        _settings = TemplateSettings();
    }
    // Only a pool larger than reserved allocates here; template systems stay within it.
    _particles.reserve(static_cast<std::size_t>(_settings.maxParticles));
}

void ParticleSystem::OnEnable() {
    _registration.Enable(this, GetEngine());
    // Forgetting the last position keeps a move made while disabled from leaving a trail.
    _hasLastPosition = false;
    if (!_settings.playOnEnable) return;
    _emitting = true;
    _emitDebt = _distanceDebt = 0;
    Play();
}

void ParticleSystem::SetSettings(const ParticleSettings& settings) {
    _fromTemplate = false;  // code wins over the template fields
    _settings = settings;
    _settings.maxParticles = std::clamp(_settings.maxParticles, 0, kMostParticles);
    _particles.reserve(static_cast<std::size_t>(_settings.maxParticles));
    // When the pool shrinks below the live count, the particles at the end of the vector are
    // dropped at once.
    if (_particles.size() > static_cast<std::size_t>(_settings.maxParticles))
        _particles.resize(static_cast<std::size_t>(_settings.maxParticles));
    // The next random draw restarts the sequence from the new seed.
    _seeded = false;
}

void ParticleSystem::SetEmitting(bool on, bool includeChildren) {
    ForSystems(GetObject(), includeChildren, [on](ParticleSystem& s) {
        // A system that is already emitting keeps its last position, so a repeated call does not
        // lose the distance travelled since the last step.
        if (on && !s._emitting) s._hasLastPosition = false;  // distance counts from here
        s._emitting = on;
        s._emitDebt = 0;
        s._distanceDebt = 0;
    });
}

void ParticleSystem::SetStartColor(Color color, bool includeChildren) {
    ForSystems(GetObject(), includeChildren, [color](ParticleSystem& s) { s._settings.startColor = color; });
}

float ParticleSystem::NextUnit() {
    if (!_seeded) {
        // Zero would stay zero through every shift and xor, so seed 0 runs as seed 1.
        _random = _settings.seed != 0 ? _settings.seed : 1;
        _seeded = true;
    }
    // xorshift32: cheap, and the same seed gives the same run.
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still
    // below 1.
    return static_cast<float>(_random >> 8) / 16777216.0f;
}

void ParticleSystem::Emit(int count) {
    const Vec3 origin = GetTransform().Position();
    EmitAlong(count, origin, origin);
}

void ParticleSystem::EmitAlong(int count, Vec3 from, Vec3 to) {
    const Quat rotation = GetTransform().Rotation();
    const float spread = _settings.spreadDegrees * std::numbers::pi_v<float> / 180.0f;
    // Particles that do not fit in the pool are skipped, not queued for later. A count of zero or
    // less emits nothing.
    for (int i = 0; i < count && _particles.size() < static_cast<std::size_t>(_settings.maxParticles); ++i) {
        // The square root spreads directions about evenly over the cone instead of bunching them
        // at the axis. With a spread of 30 degrees, a draw of 0.25 tilts by 15, so a quarter of
        // the particles lie within half the angle.
        const float tilt = spread * std::sqrt(NextUnit());
        const float turn = 2.0f * std::numbers::pi_v<float> * NextUnit();
        const Vec3 local{std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn)};
        Particle p;
        // Starts one step in and ends exactly at `to`: four particles sit at 0.25, 0.5, 0.75 and
        // 1. The point `from` is left out because the previous step ended there.
        p.position = Lerp(from, to, static_cast<float>(i + 1) / static_cast<float>(count));
        // Speed varies by a quarter either way: a start speed of 3 gives 2.25 up to just under
        // 3.75.
        p.velocity = Rotate(rotation, local) * (_settings.startSpeed * (0.75f + 0.5f * NextUnit()));
        p.color = _settings.startColor;
        p.startAlpha = _settings.startColor.a;
        // Drawn only when asked for, so systems without variance replay as they always did.
        const float vary = _settings.sizeVariance > 0 ? _settings.sizeVariance * (2.0f * NextUnit() - 1.0f) : 0.0f;
        p.size = p.startSize = _settings.startSize * (1.0f + vary);
        // Simulate divides by the lifetime, and settings made in code do not pass through the
        // template clamping.
        p.lifetime = std::max(_settings.lifetime, 1e-3f);
        _particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float deltaSeconds) {
    if (deltaSeconds <= 0) return;
    // Drag 2 over 0.1 s keeps 0.8 of the velocity. The floor at 0 stops a long frame from
    // reversing the motion.
    const float keep = _settings.drag > 0 ? std::max(0.0f, 1.0f - _settings.drag * deltaSeconds) : 1.0f;
    // Swap-remove the dead: order does not matter for soft, blended quads.
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += deltaSeconds;
        if (p.age >= p.lifetime) {
            p = _particles.back();
            _particles.pop_back();
            // The index stays put because this slot now holds the former last particle, which has
            // not been stepped yet.
            continue;
        }
        const float t = p.age / p.lifetime;
        // Velocity is updated before position, so the move below already includes this step's
        // gravity and drag.
        p.velocity = (p.velocity + _settings.gravity * deltaSeconds) * keep;
        p.position += p.velocity * deltaSeconds;
        // Alpha falls in a straight line from its starting value: 0.4 is 0.2 at half the lifetime.
        // Size runs the same way, so an end scale of 2.5 is 1.75 at halfway.
        p.color.a = p.startAlpha * (1.0f - t);
        p.size = p.startSize * (1.0f + (_settings.endSizeScale - 1.0f) * t);
        ++i;
    }
    // Emission comes after the update, so new particles are first seen at age 0 and at their
    // starting point.
    if (!_emitting) return;
    if (_settings.emissionRate > 0) {
        // The fraction carries over, which keeps the rate right at any frame rate: 10 per second
        // over 0.25 s owes 2.5, emits 2 and keeps 0.5.
        _emitDebt += _settings.emissionRate * deltaSeconds;
        const int due = static_cast<int>(_emitDebt);
        _emitDebt -= static_cast<float>(due);
        Emit(due);
    }
    if (_settings.emissionPerDistance > 0) {
        const Vec3 here = GetTransform().Position();
        const Vec3 from = _hasLastPosition ? _lastPosition : here;
        _lastPosition = here;
        _hasLastPosition = true;
        // Puffs spread along the way travelled, not clumped at the frame's end point.
        _distanceDebt += _settings.emissionPerDistance * Length(here - from);
        // A long jump is capped at the pool size, and the capped count is spread over the whole
        // path.
        const int due = std::min(static_cast<int>(_distanceDebt), _settings.maxParticles);
        // All whole particles are taken off, including those above the cap, so the excess is not
        // emitted in later frames. With a debt of 300.5 and a pool of 256, 0.5 remains.
        _distanceDebt -= static_cast<float>(static_cast<int>(_distanceDebt));
        EmitAlong(due, from, here);
    }
}

void ParticleSystem::OnFrame() { Simulate(GetEngine().GetTime().DeltaTime()); }

}  // namespace engine
