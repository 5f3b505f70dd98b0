#pragma once
// An animator controller: layers of named states, each playing one clip, and float parameters.
// File format ("anim/Popup.controller.json"):
//
//   { "parameters": { "TurnTime": 0.5 },          optional: names and starting values
//     "layers": [
//       { "name": "Base",                         optional
//         "default": "Idle",                      optional: started when the animator starts
//         "states": {
//           "Idle":    { "clip": "anim/Idle.json" },
//           "Spin":    { "clip": "anim/Spin.json", "speed": 2, "speedParameter": "SpinSpeed" },
//           "Turn":    { "clip": "anim/Turn.json", "timeParameter": "TurnTime" } } } ] }
//
// "speed" (default 1, not negative) scales the state's playback; "speedParameter" multiplies
// it by a parameter (starting at 1 unless declared); "timeParameter" poses the state at that
// normalized time instead of playing it (starting at 0 unless declared; no events fire).
// Every other key is refused. A clip that cannot be read leaves its state with an empty clip.
#include "engine/anim/AnimationClip.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TemplateLibrary;

struct AnimatorState {
    std::string name;
    std::string clipPath;
    int clip = -1;  // into AnimatorController::clips once loaded
    float speed = 1;
    int speedParameter = -1;  // into AnimatorController::parameters, or -1
    int timeParameter = -1;
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    int defaultState = -1;
};

struct AnimatorParameter {
    std::string name;
    float value = 0;
};

struct AnimatorController {
    std::string source;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<AnimationClip> clips;  // one per distinct clip path

    // Index of the state named `name` on `layer`, or -1.
    int FindState(int layer, std::string_view name) const;
    const AnimationClip& ClipOf(const AnimatorState& state) const;
};

// Checks parsed JSON (clips are not loaded); false with `problem` describing the first fault.
bool ParseAnimatorController(const nlohmann::json& json, AnimatorController& out, std::string& problem);
// Loads "path" and its clips; nullopt and one log line naming the file on bad input.
std::optional<AnimatorController> LoadAnimatorController(TemplateLibrary& library, std::string_view path);

}  // namespace engine
