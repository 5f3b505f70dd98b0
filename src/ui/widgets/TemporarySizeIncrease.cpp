/*
 * Pulses the scale in a routine that Init starts after storing the factor and time. Pulse records
 * the starting scale, runs the remaining pulses and destroys the component. OnDestroy puts the
 * scale back as well, so a removal in mid-pulse does not leave the object enlarged.
 */
#include "ui/widgets/TemporarySizeIncrease.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

void TemporarySizeIncrease::Register(engine::ComponentRegistry& registry) {
    registry.Register<TemporarySizeIncrease>("TemporarySizeIncrease")
        .Field("_originalScale", &TemporarySizeIncrease::_originalScale)
        .Field("_increasedScale", &TemporarySizeIncrease::_increasedScale)
        .Field("_increasedScaleFactor", &TemporarySizeIncrease::_increasedScaleFactor)
        .Field("_timeToScale", &TemporarySizeIncrease::_timeToScale)
        .Field("_numScalesTodo", &TemporarySizeIncrease::_numScalesTodo);
}

void TemporarySizeIncrease::Init(float scaleMod, float timeToScale) {
    if (!GetObject().ActiveSelf()) {
        GetEngine().Destroy(*this);
        return;
    }
    _increasedScaleFactor = scaleMod;
    _timeToScale = timeToScale;
    StartRoutine(Pulse());
}

void TemporarySizeIncrease::OnDestroy() {
    // Without the flag, a component removed before Pulse recorded a scale would force the
    // configured _originalScale on the object.
    if (_originalScaleSet) GetTransform().SetLocalScale(_originalScale);
}

engine::Routine TemporarySizeIncrease::Pulse() {
    engine::Transform& transform = GetTransform();
    const engine::Time& clock = GetEngine().GetTime();
    // Replaces whatever the template gave; the increased scale follows from it.
    _originalScale = transform.LocalScale();
    _originalScaleSet = true;
    _increasedScale = _originalScale * _increasedScaleFactor;
    const float half = _timeToScale / 2;
    // Without a positive time the step is 2, wider than the range 0..1, so tick leaves it at once:
    // 0 to 2 ends the way up after one frame. A step of 0 would loop for ever.
    auto step = [&clock, half] { return half > 0 ? clock.DeltaTime() / half : 2.0f; };
    float tick = 0;
    // A count of zero or less skips straight to the restore and removal.
    while (_numScalesTodo > 0) {
        while (tick <= 1) {
            tick += step();
            transform.SetLocalScale(engine::Lerp(_originalScale, _increasedScale, engine::Clamp01(tick)));
            co_await engine::EndOfFrame{};
        }
        // Starts from the overshoot of the way up: steps of 0.4 reach 1.2, and the first step down
        // gives 0.8. The clamp keeps the scale between the two ends.
        while (tick >= 0) {
            tick -= step();
            transform.SetLocalScale(engine::Lerp(_originalScale, _increasedScale, engine::Clamp01(tick)));
            co_await engine::EndOfFrame{};
        }
        --_numScalesTodo;
    }
    transform.SetLocalScale(_originalScale);
    GetEngine().Destroy(*this);
}
