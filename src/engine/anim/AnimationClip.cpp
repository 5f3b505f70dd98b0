/*
 * Evaluates a keyed track at a given time by finding the two keys around it and blending their
 * values.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

float Sample(const AnimationTrack& track, float time) {
    const std::vector<AnimationKey>& keys = track.keys;
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key after `time`; the one before it is at or before `time`.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AnimationKey& key) { return t < key.time; });
    // A time strictly between the first and last keys has a neighbour on both sides, so `next` is
    // neither begin nor end.
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    if (track.interpolation == Interpolation::Step) return a.value;
    const float span = b.time - a.time;
    float u = span > 0 ? (time - a.time) / span : 1.0f;
    // With keys (0, 0) and (0.5, 100), time 0.125 gives u = 0.25: 25 when linear, 15.625 when
    // eased.
    if (track.interpolation == Interpolation::Ease) u = u * u * (3.0f - 2.0f * u);
    return a.value + (b.value - a.value) * u;
}

}  // namespace engine
