// Advancing an animator: step each layer's time, write the pose, then fire the events passed.
// Call-outs (events, and "active" tracks that enable components) may change anything, so each
// is followed by a check of the animator's life and playback generation.
#include "engine/anim/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Looping clips passed many times in one advance fire the events of the last few loops only.
constexpr double kMaxEventLoops = 16;

}  // namespace

bool Animator::Interrupted(const Animator* self, const Handle<Animator>& life, std::uint64_t generation) {
    return life.IsEmpty() || generation != self->_generation || self->GetObject().IsMarkedForDestruction();
}

void Animator::Advance(float deltaSeconds) {
    if (!_loadedController || !IsActiveAndEnabled()) return;
    const float scaled = deltaSeconds * _speed;
    const float delta = std::isfinite(scaled) && scaled > 0 ? scaled : 0.0f;
    for (std::size_t i = 0; i < _layers.size(); ++i) StepTime(i, delta);
    for (std::size_t i = 0; i < _layers.size(); ++i)
        if (!ApplyPose(i)) return;
    for (std::size_t i = 0; i < _layers.size(); ++i)
        if (!FireEvents(i)) return;
}

void Animator::StepTime(std::size_t index, float delta) {
    LayerPlayback& layer = _layers[index];
    layer.eventsDue = false;
    if (layer.state < 0) return;
    const AnimatorState& state = *StateOf(layer, index);
    const AnimationClip& clip = _loadedController->ClipOf(state);
    const double length = clip.length;

    if (state.timeParameter >= 0) {  // posed by a parameter: no playback, no events
        const double t = Clamp01(_parameters[static_cast<std::size_t>(state.timeParameter)].value);
        layer.time = t * length;
        layer.startPending = false;
        return;
    }
    float rate = state.speed;
    if (state.speedParameter >= 0) rate *= _parameters[static_cast<std::size_t>(state.speedParameter)].value;
    const double step = std::isfinite(rate) && rate > 0 ? static_cast<double>(delta) * rate : 0.0;

    const double from = layer.time;
    const double to = clip.loop ? from + step : std::min(from + step, length);
    layer.eventsDue = layer.startPending || to > from;
    layer.eventsInclusive = layer.startPending;
    layer.eventsFrom = from;
    layer.eventsTo = to;
    layer.time = to;
    layer.startPending = false;
}

bool Animator::FireEvents(std::size_t index) {
    LayerPlayback& layer = _layers[index];
    if (!layer.eventsDue) return true;
    layer.eventsDue = false;
    const AnimationClip& clip = _loadedController->ClipOf(*StateOf(layer, index));
    if (clip.events.empty()) return true;

    const double from = layer.eventsFrom;
    const double to = layer.eventsTo;
    const bool inclusive = layer.eventsInclusive;
    const auto inWindow = [&](double t) { return (t > from || (inclusive && t == from)) && t <= to; };

    if (!clip.loop) {
        for (std::size_t e = 0; e < clip.events.size(); ++e)
            if (inWindow(clip.events[e].time) && !Dispatch(clip, clip.events[e])) return false;
        return true;
    }
    const double length = clip.length;
    const double lastLoop = std::floor(to / length);
    const double firstLoop = std::max(std::floor(from / length), lastLoop - kMaxEventLoops);
    for (double loop = firstLoop; loop <= lastLoop; ++loop)
        for (std::size_t e = 0; e < clip.events.size(); ++e)
            if (inWindow(loop * length + clip.events[e].time) && !Dispatch(clip, clip.events[e])) return false;
    return true;
}

bool Animator::Dispatch(const AnimationClip& clip, const AnimationEvent& event) {
    const Handle<Animator> life(this);  // outlives this animator if a handler frees it
    const std::uint64_t generation = _generation;
    const std::string_view name = event.function;  // the clip may go if a handler replaces the controller

    bool received = GetEngine().Components().InvokeOnObject(GetObject(), name);
    if (Interrupted(this, life, generation)) return false;

    ++_dispatchDepth;
    const std::size_t count = _listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (_listeners[i].removed) continue;
        received = true;
        _listeners[i].call(name);
        if (life.IsEmpty()) return false;  // freed: touch nothing
        if (Interrupted(this, life, generation)) break;
    }
    --_dispatchDepth;
    if (_dispatchDepth == 0) FlushListeners();
    if (Interrupted(this, life, generation)) return false;

    if (!received && !AlreadyReported("event", name))
        LogWarning("[Animator | Event] {} on '{}': nothing receives '{}'", clip.source, GetObject().Name(), name);
    return true;
}

}  // namespace engine
