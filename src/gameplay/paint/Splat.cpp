#include "gameplay/paint/Splat.h"

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "gameplay/paint/SplatPool.h"

void Splat::Register(engine::ComponentRegistry& registry) { registry.Register<Splat>("Splat"); }

void Splat::SetSplatPool(SplatPool* pool) { _splatPool = pool; }

void Splat::Animate(float duration, engine::Vec3 startScale, engine::Vec3 endScale) {
    if (SplatPool* pool = _splatPool.Get()) pool->RemoveSplat(*this);
    StartGrowth(duration, startScale, endScale);
}

void Splat::StartGrowth(float duration, engine::Vec3 startScale, engine::Vec3 endScale) {
    _motion.phase = SplatMotion::Phase::Growing;
    _motion.t = 0;
    _motion.duration = duration;
    _motion.from = startScale;
    _motion.to = endScale;
    if (SplatPool* pool = _splatPool.Get()) pool->Track(*this);
    StepGrowth();  // a routine runs at once up to its first wait
}

void Splat::StepGrowth() {
    if (_motion.phase != SplatMotion::Phase::Growing) return;
    const float dt = GetEngine().GetTime().DeltaTime();
    // A duration of zero or less is full size at once (and no division by zero).
    _motion.t = _motion.duration > 0 ? _motion.t + dt / _motion.duration : 1.0f;
    GetTransform().SetLocalScale(engine::Lerp(_motion.from, _motion.to, engine::Clamp01(_motion.t)));
    if (_motion.t >= 1) StartReturn();
}

void Splat::StartReturn() {
    _motion.phase = SplatMotion::Phase::Returning;
    // A fixed step under way does not count: the one after it does.
    _motion.returnAfterStep = GetEngine().GetTime().FixedStepCount();
    if (SplatPool* pool = _splatPool.Get()) pool->Track(*this);
}

bool Splat::ReturnIfDue() {
    if (_motion.phase != SplatMotion::Phase::Returning) return false;
    if (GetEngine().GetTime().FixedStepCount() <= _motion.returnAfterStep) return false;
    _motion.phase = SplatMotion::Phase::Still;
    if (SplatPool* pool = _splatPool.Get()) pool->AddSplat(*this);
    return true;
}
