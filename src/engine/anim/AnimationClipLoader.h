#pragma once
// Reads animation clips from JSON files under the asset root ("anim/PopupIn.json"):
//
//   { "length": 0.5,               seconds, >= 0 (0 is an instant clip)
//     "loop": false,               optional; a looping clip needs a length above 0
//     "tracks": [                  optional
//       { "path": "Panel/Title",   optional, relative to the animator's object; "" is itself
//         "channel": "position.x", position.x|y|z, rotation.x|y|z (Euler degrees), scale.x|y|z,
//                                  active (stepped: on at 0.5 and above)
//         "keys": [[0, 0], [0.5, 100]],   [time, value], at least one, times never decreasing
//         "step": false,           optional: hold each key's value until the next key
//         "ease": false },         optional: smoothstep between keys (not with "step")
//       { "component": "RectTransform", "channel": "anchoredPosition.x", "keys": [[0, 0]] }
//                                  a component channel, set through engine::Animatable on the
//                                  first component of that registered type on the target
//     ],
//     "events": [ { "time": 0.5, "function": "OnPresented" } ]   optional, time in [0, length]
//   }
// Every other key is refused. Before its first key a track holds the first value, after its
// last key the last value.
#include "engine/anim/AnimationClip.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TemplateLibrary;

// Checks parsed JSON; false with `problem` describing the first fault.
bool ParseAnimationClip(const nlohmann::json& json, AnimationClip& out, std::string& problem);
// Loads (through the library's cache) and checks "path"; nullopt and one log line naming the
// file on bad input.
std::optional<AnimationClip> LoadAnimationClip(TemplateLibrary& library, std::string_view path);

}  // namespace engine
