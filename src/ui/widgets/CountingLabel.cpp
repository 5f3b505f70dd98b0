/*
 * Runs the count as a routine that turns elapsed time into progress and progress into a shown
 * value, with formatting left to subclasses.
 */
#include "ui/widgets/CountingLabel.h"

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

#include <cmath>

std::int32_t CountUpValueAt(std::int32_t from, std::int32_t to, float progress) {
    const float t = progress < 0 ? 0 : (progress > 1 ? 1 : progress);
    const float value = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    // In the default rounding mode, 0 to 5 at progress 0.5 is 2.5 and shows 2.
    return static_cast<std::int32_t>(std::nearbyint(value));
}

void CountingLabel::OnFirstTick() {
    _label = GetComponent<engine::Text>();
    // A count started before this first tick already owns the text.
    if (!IsCounting()) Show(_from);
}

// The id stays set after a count ends by itself, so the engine is asked too.
bool CountingLabel::IsCounting() const { return _count != 0 && GetEngine().IsRoutineRunning(_count); }

void CountingLabel::StartCountUp() {
    StopCount();
    // Both ends are copied here: changing them mid-count waits for a restart, while the duration
    // is reread each frame.
    _count = StartRoutine(CountUp(_from, _to));
}

void CountingLabel::StopCount() {
    if (_count != 0) StopRoutine(_count);
    _count = 0;
}

void CountingLabel::Show(std::int32_t value) {
    if (!_label) _label = GetComponent<engine::Text>();
    if (engine::Text* label = _label.Get()) Format(value, *label);
}

engine::Routine CountingLabel::CountUp(std::int32_t from, std::int32_t to) {
    float tick = 0;
    while (tick < 1) {
        co_await engine::EndOfFrame{};
        const float duration = _duration;
        // A duration of zero or less finishes in one step.
        tick = duration > 0 ? tick + GetEngine().GetTime().DeltaTime() / duration : 1;
        Show(CountUpValueAt(from, to, tick));
        OnStep();
    }
}
