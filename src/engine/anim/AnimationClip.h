#pragma once
// An animation clip: keyed float tracks on objects below the animator, and events that call
// methods by name. Plain data; the loader (AnimationClipLoader.h) documents the file format.
#include <string>
#include <vector>

namespace engine {

// What a track writes. Transform channels are applied by the animator itself; Component
// channels go through engine::Animatable on the first component of the named type.
enum class ChannelKind { Position, Rotation, Scale, Active, Component };

enum class Interpolation { Linear, Step, Ease };  // Ease: smoothstep between keys

struct AnimationKey {
    float time = 0;
    float value = 0;
};

struct AnimationTrack {
    std::string path;           // target object relative to the animator's object; "" is itself
    ChannelKind kind = ChannelKind::Position;
    int axis = 0;               // 0..2 for x, y, z of Position/Rotation/Scale
    std::string component;      // registered type name, Component channels only
    std::string channel;        // as written in the file ("position.x", "anchoredPosition.x")
    Interpolation interpolation = Interpolation::Linear;
    std::vector<AnimationKey> keys;  // non-empty, times non-decreasing
};

struct AnimationEvent {
    float time = 0;
    std::string function;
};

struct AnimationClip {
    std::string source;  // the file it came from, for log lines
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time (stable)
};

// The track's value at `time` (seconds, clamped to its keys).
float Sample(const AnimationTrack& track, float time);

}  // namespace engine
