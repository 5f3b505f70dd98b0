#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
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
}  // namespace

void ParticleSystem::SetSettings(const ParticleSettings& settings) {
    settings_ = settings;
    settings_.maxParticles = std::max(settings_.maxParticles, 0);
    particles_.reserve(static_cast<std::size_t>(settings_.maxParticles));
    if (particles_.size() > static_cast<std::size_t>(settings_.maxParticles))
        particles_.resize(static_cast<std::size_t>(settings_.maxParticles));
    seeded_ = false;
}

void ParticleSystem::SetEmitting(bool on, bool includeChildren) {
    ForSystems(GetObject(), includeChildren, [on](ParticleSystem& s) {
        s.emitting_ = on;
        s.emitDebt_ = 0;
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
    const Transform& t = GetTransform();
    const Vec3 origin = t.Position();
    const Quat rotation = t.Rotation();
    const float spread = settings_.spreadDegrees * std::numbers::pi_v<float> / 180.0f;
    for (int i = 0; i < count && particles_.size() < static_cast<std::size_t>(settings_.maxParticles); ++i) {
        const float tilt = spread * std::sqrt(NextUnit());
        const float turn = 2.0f * std::numbers::pi_v<float> * NextUnit();
        const Vec3 local{std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn)};
        Particle p;
        p.position = origin;
        p.velocity = Rotate(rotation, local) * (settings_.startSpeed * (0.75f + 0.5f * NextUnit()));
        p.color = settings_.startColor;
        p.startAlpha = settings_.startColor.a;
        p.size = settings_.startSize;
        p.lifetime = std::max(settings_.lifetime, 1e-3f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float deltaSeconds) {
    if (deltaSeconds <= 0) return;
    // Swap-remove the dead: order does not matter for soft, blended quads.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += deltaSeconds;
        if (p.age >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += settings_.gravity * deltaSeconds;
        p.position += p.velocity * deltaSeconds;
        p.color.a = p.startAlpha * (1.0f - p.age / p.lifetime);
        ++i;
    }
    if (emitting_ && settings_.emissionRate > 0) {
        emitDebt_ += settings_.emissionRate * deltaSeconds;
        const int due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        Emit(due);
    }
}

void ParticleSystem::OnFrame() { Simulate(GetEngine().GetTime().DeltaTime()); }

}  // namespace engine
