#pragma once
// The animator's per-layer playback state: where the current state is, which events are due,
// and the clip's tracks bound to their targets (bound once per state start, reused each frame).
#include "engine/anim/AnimationClip.h"
#include "engine/core/Animatable.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

namespace engine {

struct BoundTrack {
    const AnimationTrack* track = nullptr;
    Handle<Object> target;         // empty: nothing to write
    Handle<Component> component;   // Component channels: the Animatable's owner
    Animatable* animatable = nullptr;
};

struct LayerPlayback {
    int state = -1;              // into the controller layer's states; -1: none
    double time = 0;             // seconds into the state; looping clips count on past the length
    bool startPending = false;   // events at the start time have not fired yet
    bool bindPending = false;    // tracks are bound at the next advance, when targets exist
    bool eventsDue = false;      // this advance's event window, [from | (from, to]
    bool eventsInclusive = false;
    double eventsFrom = 0;
    double eventsTo = 0;
    std::vector<BoundTrack> tracks;          // capacity: the layer's largest clip
    std::vector<std::uint8_t> warnedStates;  // a missing target is reported once per state
};

}  // namespace engine
