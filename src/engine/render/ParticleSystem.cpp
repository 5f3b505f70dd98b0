#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <numbers>

namespace engine {
namespace {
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

ParticleSystem::ParticleSystem() : fromTemplate_(true) { particles_.reserve(kReservedParticles); }

ParticleSystem::ParticleSystem(const ParticleSettings& settings) : settings_(settings) {
    settings_.maxParticles = std::clamp(settings_.maxParticles, 0, kMostParticles);
    particles_.reserve(static_cast<std::size_t>(settings_.maxParticles));
}

void ParticleSystem::Register(ComponentRegistry& registry) {
    registry.Register<ParticleSystem>("ParticleSystem")
        .Field("emissionRate", &ParticleSystem::emissionRate_)
        .Field("emissionPerDistance", &ParticleSystem::emissionPerDistance_)
        .Field("burstCount", &ParticleSystem::burstCount_)
        .Field("lifetime", &ParticleSystem::lifetime_)
        .Field("startSpeed", &ParticleSystem::startSpeed_)
        .Field("spreadDegrees", &ParticleSystem::spreadDegrees_)
        .Field("startSize", &ParticleSystem::startSize_)
        .Field("sizeVariance", &ParticleSystem::sizeVariance_)
        .Field("endSizeScale", &ParticleSystem::endSizeScale_)
        .Field("startColor", &ParticleSystem::startColor_)
        .Field("gravity", &ParticleSystem::gravity_)
        .Field("drag", &ParticleSystem::drag_)
        .Field("maxParticles", &ParticleSystem::maxParticles_)
        .Field("seed", &ParticleSystem::seed_)
        .Field("playOnEnable", &ParticleSystem::playOnEnable_);
}

ParticleSettings ParticleSystem::TemplateSettings() const {
    const Object& o = GetObject();
    return {
        .emissionRate = Clamped(o, "emissionRate", emissionRate_, 0.0f, 10000.0f),
        .emissionPerDistance = Clamped(o, "emissionPerDistance", emissionPerDistance_, 0.0f, 1000.0f),
        .burstCount = Clamped(o, "burstCount", burstCount_, 0, kMostParticles),
        .lifetime = Clamped(o, "lifetime", lifetime_, 0.001f, 60.0f),
        .startSpeed = startSpeed_,
        .spreadDegrees = Clamped(o, "spreadDegrees", spreadDegrees_, 0.0f, 180.0f),
        .startSize = Clamped(o, "startSize", startSize_, 0.0f, 100.0f),
        .sizeVariance = Clamped(o, "sizeVariance", sizeVariance_, 0.0f, 1.0f),
        .endSizeScale = Clamped(o, "endSizeScale", endSizeScale_, 0.0f, 100.0f),
        .startColor = startColor_,
        .gravity = gravity_,
        .drag = Clamped(o, "drag", drag_, 0.0f, 100.0f),
        .maxParticles = Clamped(o, "maxParticles", maxParticles_, 0, kMostParticles),
        .seed = seed_,
        .playOnEnable = playOnEnable_,
    };
}

void ParticleSystem::OnCreate() {
    if (fromTemplate_) {
        fromTemplate_ = false;
        settings_ = TemplateSettings();
    }
    // Only a pool larger than reserved allocates here; template systems stay within it.
    particles_.reserve(static_cast<std::size_t>(settings_.maxParticles));
}

void ParticleSystem::OnEnable() {
    registration_.Enable(this, GetEngine());
    hasLastPosition_ = false;
    if (!settings_.playOnEnable) return;
    emitting_ = true;
    emitDebt_ = distanceDebt_ = 0;
    Play();
}

void ParticleSystem::SetSettings(const ParticleSettings& settings) {
    fromTemplate_ = false;  // code wins over the template fields
    settings_ = settings;
    settings_.maxParticles = std::clamp(settings_.maxParticles, 0, kMostParticles);
    particles_.reserve(static_cast<std::size_t>(settings_.maxParticles));
    if (particles_.size() > static_cast<std::size_t>(settings_.maxParticles))
        particles_.resize(static_cast<std::size_t>(settings_.maxParticles));
    seeded_ = false;
}

void ParticleSystem::SetEmitting(bool on, bool includeChildren) {
    ForSystems(GetObject(), includeChildren, [on](ParticleSystem& s) {
        if (on && !s.emitting_) s.hasLastPosition_ = false;  // distance counts from here
        s.emitting_ = on;
        s.emitDebt_ = 0;
        s.distanceDebt_ = 0;
    });
}

void ParticleSystem::SetStartColor(Color color, bool includeChildren) {
    ForSystems(GetObject(), includeChildren, [color](ParticleSystem& s) { s.settings_.startColor = color; });
}

float ParticleSystem::NextUnit() {
    if (!seeded_) {
        random_ = settings_.seed != 0 ? settings_.seed : 1;
        seeded_ = true;
    }
    // xorshift32: cheap, and the same seed gives the same run.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return static_cast<float>(random_ >> 8) / 16777216.0f;
}

void ParticleSystem::Emit(int count) {
    const Vec3 origin = GetTransform().Position();
    EmitAlong(count, origin, origin);
}

void ParticleSystem::EmitAlong(int count, Vec3 from, Vec3 to) {
    const Quat rotation = GetTransform().Rotation();
    const float spread = settings_.spreadDegrees * std::numbers::pi_v<float> / 180.0f;
    for (int i = 0; i < count && particles_.size() < static_cast<std::size_t>(settings_.maxParticles); ++i) {
        const float tilt = spread * std::sqrt(NextUnit());
        const float turn = 2.0f * std::numbers::pi_v<float> * NextUnit();
        const Vec3 local{std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn)};
        Particle p;
        p.position = Lerp(from, to, static_cast<float>(i + 1) / static_cast<float>(count));
        p.velocity = Rotate(rotation, local) * (settings_.startSpeed * (0.75f + 0.5f * NextUnit()));
        p.color = settings_.startColor;
        p.startAlpha = settings_.startColor.a;
        // Drawn only when asked for, so systems without variance replay as they always did.
        const float vary = settings_.sizeVariance > 0 ? settings_.sizeVariance * (2.0f * NextUnit() - 1.0f) : 0.0f;
        p.size = p.startSize = settings_.startSize * (1.0f + vary);
        p.lifetime = std::max(settings_.lifetime, 1e-3f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float deltaSeconds) {
    if (deltaSeconds <= 0) return;
    const float keep = settings_.drag > 0 ? std::max(0.0f, 1.0f - settings_.drag * deltaSeconds) : 1.0f;
    // Swap-remove the dead: order does not matter for soft, blended quads.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += deltaSeconds;
        if (p.age >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        const float t = p.age / p.lifetime;
        p.velocity = (p.velocity + settings_.gravity * deltaSeconds) * keep;
        p.position += p.velocity * deltaSeconds;
        p.color.a = p.startAlpha * (1.0f - t);
        p.size = p.startSize * (1.0f + (settings_.endSizeScale - 1.0f) * t);
        ++i;
    }
    if (!emitting_) return;
    if (settings_.emissionRate > 0) {
        emitDebt_ += settings_.emissionRate * deltaSeconds;
        const int due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        Emit(due);
    }
    if (settings_.emissionPerDistance > 0) {
        const Vec3 here = GetTransform().Position();
        const Vec3 from = hasLastPosition_ ? lastPosition_ : here;
        lastPosition_ = here;
        hasLastPosition_ = true;
        // Puffs spread along the way travelled, not clumped at the frame's end point.
        distanceDebt_ += settings_.emissionPerDistance * Length(here - from);
        const int due = std::min(static_cast<int>(distanceDebt_), settings_.maxParticles);
        distanceDebt_ -= static_cast<float>(static_cast<int>(distanceDebt_));
        EmitAlong(due, from, here);
    }
}

void ParticleSystem::OnFrame() { Simulate(GetEngine().GetTime().DeltaTime()); }

}  // namespace engine
