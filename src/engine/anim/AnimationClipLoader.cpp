/*
 * Turns the JSON of an animation clip into an AnimationClip and refuses the whole clip at the
 * first fault. LoadAnimationClip gets the parsed file from the template library and hands it to
 * ParseAnimationClip, which checks the clip's own fields and passes the array elements on to
 * ParseTrack and ParseEvent. A failing step returns false with the fault in `problem`, and for an
 * array element its index is then handed to Within. The length has to be read before the events,
 * since their times are checked against it.
 */
#include "engine/anim/AnimationClipLoader.h"

#include "engine/anim/JsonChecks.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

using namespace anim_json;

struct TransformChannel {
    std::string_view name;
    ChannelKind kind;
    int axis;
};

// Adding a row means raising the 10 as well: too many rows do not compile, too few leave blank
// entries at the end.
constexpr std::array<TransformChannel, 10> kTransformChannels{{
    {"position.x", ChannelKind::Position, 0},
    {"position.y", ChannelKind::Position, 1},
    {"position.z", ChannelKind::Position, 2},
    {"rotation.x", ChannelKind::Rotation, 0},
    {"rotation.y", ChannelKind::Rotation, 1},
    {"rotation.z", ChannelKind::Rotation, 2},
    {"scale.x", ChannelKind::Scale, 0},
    {"scale.y", ChannelKind::Scale, 1},
    {"scale.z", ChannelKind::Scale, 2},
    {"active", ChannelKind::Active, 0},
}};

// Expects `out` to be empty, because the order check compares each key with the last one stored.
// Refusing an empty array keeps the non-empty promise of AnimationTrack::keys.
bool ParseKeys(const nlohmann::json& keys, std::vector<AnimationKey>& out, std::string& problem) {
    if (!keys.is_array() || keys.empty()) return Fail(problem, "keys", "expected an array of [time, value]");
    out.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const nlohmann::json& key = keys[i];
        const std::string where = At("keys", i);
        if (!key.is_array() || key.size() != 2) return Fail(problem, where, "expected [time, value]");
        AnimationKey parsed;
        if (!ReadFloat(key[0], parsed.time, where, problem) || !ReadFloat(key[1], parsed.value, where, problem))
            return false;
        if (parsed.time < 0) return Fail(problem, where, "time must not be negative");
        // Equal times pass and make a jump: with [0, 0], [0.5, 0], [0.5, 100], [1, 100] the value
        // stays 0 until 0.5 and is 100 from there on.
        if (!out.empty() && parsed.time < out.back().time) return Fail(problem, where, "times must not decrease");
        out.push_back(parsed);
    }
    return true;
}

// Fills `track` in place, so a failure can leave it half written; the caller then drops the whole
// clip.
bool ParseTrack(const nlohmann::json& json, AnimationTrack& track, std::string& problem) {
    if (!json.is_object()) return Fail(problem, "", "expected an object");
    if (!OnlyKeys(json, {"path", "channel", "component", "keys", "step", "ease"}, "", problem)) return false;
    bool step = false;
    bool ease = false;
    if (!ReadOptionalString(json, "path", track.path, problem) ||
        !ReadOptionalString(json, "channel", track.channel, problem) ||
        !ReadOptionalString(json, "component", track.component, problem) ||
        !ReadOptionalBool(json, "step", step, problem) || !ReadOptionalBool(json, "ease", ease, problem))
        return false;
    if (track.channel.empty()) return Fail(problem, "channel", "missing");
    if (step && ease) return Fail(problem, "", "\"step\" and \"ease\" exclude each other");
    track.interpolation = step ? Interpolation::Step : ease ? Interpolation::Ease : Interpolation::Linear;

    // The presence of the key decides, not its value, so an empty component is an error instead of
    // falling back to the transform channels. A component's channel name is not checked against
    // any list here.
    if (json.contains("component")) {
        if (track.component.empty()) return Fail(problem, "component", "must not be empty");
        track.kind = ChannelKind::Component;
    } else {
        const auto it = std::find_if(kTransformChannels.begin(), kTransformChannels.end(),
                                     [&](const TransformChannel& c) { return c.name == track.channel; });
        if (it == kTransformChannels.end())
            return Fail(problem, "channel", "unknown channel '" + track.channel + "' (without \"component\")");
        track.kind = it->kind;
        track.axis = it->axis;
        // Overrides "ease" and the linear default. Blended from 0 to 1, the value would cross the
        // 0.5 threshold midway between two keys instead of switching at a key.
        if (track.kind == ChannelKind::Active) track.interpolation = Interpolation::Step;
    }
    const auto keys = json.find("keys");
    if (keys == json.end()) return Fail(problem, "keys", "missing");
    return ParseKeys(*keys, track.keys, problem);
}

// Both ends of the clip are allowed: a length of 0.5 accepts times 0 and 0.5 and refuses 0.6, and
// an instant clip accepts only 0.
bool ParseEvent(const nlohmann::json& json, float length, AnimationEvent& event, std::string& problem) {
    if (!json.is_object()) return Fail(problem, "", "expected an object");
    if (!OnlyKeys(json, {"time", "function"}, "", problem)) return false;
    const auto time = json.find("time");
    if (time == json.end()) return Fail(problem, "time", "missing");
    if (!ReadFloat(*time, event.time, "time", problem)) return false;
    if (event.time < 0 || event.time > length) return Fail(problem, "time", "outside [0, length]");
    if (!ReadOptionalString(json, "function", event.function, problem)) return false;
    if (event.function.empty()) return Fail(problem, "function", "missing");
    return true;
}

}  // namespace

bool ParseAnimationClip(const nlohmann::json& json, AnimationClip& out, std::string& problem) {
    AnimationClip clip;
    if (!json.is_object()) return Fail(problem, "", "expected a JSON object");
    if (!OnlyKeys(json, {"length", "loop", "tracks", "events"}, "", problem)) return false;
    const auto length = json.find("length");
    if (length == json.end()) return Fail(problem, "length", "missing");
    if (!ReadFloat(*length, clip.length, "length", problem)) return false;
    if (clip.length < 0) return Fail(problem, "length", "must not be negative");
    if (!ReadOptionalBool(json, "loop", clip.loop, problem)) return false;
    // A loop of length 0 would have no period to repeat.
    if (clip.loop && clip.length <= 0) return Fail(problem, "length", "a looping clip needs a length above 0");

    if (const auto tracks = json.find("tracks"); tracks != json.end()) {
        if (!tracks->is_array()) return Fail(problem, "tracks", "expected an array");
        // Sized up front so that each element is parsed straight into its final place.
        clip.tracks.resize(tracks->size());
        for (std::size_t i = 0; i < tracks->size(); ++i)
            if (!ParseTrack((*tracks)[i], clip.tracks[i], problem)) return Within(problem, At("tracks", i));
    }
    if (const auto events = json.find("events"); events != json.end()) {
        if (!events->is_array()) return Fail(problem, "events", "expected an array");
        clip.events.resize(events->size());
        for (std::size_t i = 0; i < events->size(); ++i)
            if (!ParseEvent((*events)[i], clip.length, clip.events[i], problem))
                return Within(problem, At("events", i));
        // Sorted only after parsing, so an index in a fault message matches the file's order.
        // Being stable, the sort keeps events that share a time in the order they were written.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    // `out` is assigned only here, so a refused clip leaves the caller's object as it was.
    out = std::move(clip);
    return true;
}

std::optional<AnimationClip> LoadAnimationClip(TemplateLibrary& library, std::string_view path) {
    const std::string file = TemplateFilePath(path);
    const nlohmann::json* json = library.Load(file);  // logs a missing or malformed file itself
    if (!json) return std::nullopt;
    AnimationClip clip;
    std::string problem;
    if (!ParseAnimationClip(*json, clip, problem)) {
        // The parser sees only JSON and cannot name the file, so the name is added to the fault
        // here.
        LogError("[Animator | LoadClip] {}: {}", file, problem);
        return std::nullopt;
    }
    clip.source = file;
    return clip;
}

}  // namespace engine
