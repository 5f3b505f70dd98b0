/*
 * Turns controller JSON into an `AnimatorController` and loads the clips its states name. Parsing
 * runs top down, from parameters to layers to states, and each level puts its own position in
 * front of a problem found below it, so the log line gives the full path to the fault. Names
 * become indices on the way: states refer to parameters and clips by position in the controller's
 * vectors, which therefore only grow during loading. Parsing alone leaves the clip indices at -1;
 * LoadAnimatorController fills them in afterwards.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/AnimationClipLoader.h"
#include "engine/anim/JsonChecks.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

#include <algorithm>

namespace engine {
namespace {

using namespace anim_json;

// `initial` counts only for a new name. If "SpinSpeed" is declared as 0.5, a state using it gets
// that entry and the 0.5 stays; undeclared, it is added with the caller's value. States naming the
// same parameter share one index.
int FindOrAddParameter(std::vector<AnimatorParameter>& parameters, const std::string& name, float initial) {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    parameters.push_back({name, initial});
    return static_cast<int>(parameters.size() - 1);
}

bool ParseState(const nlohmann::json& json, AnimatorController& controller, AnimatorState& state,
                std::string& problem) {
    if (!json.is_object()) return Fail(problem, "", "expected an object");
    if (!OnlyKeys(json, {"clip", "speed", "speedParameter", "timeParameter"}, "", problem)) return false;
    std::string speedParameter;
    std::string timeParameter;
    if (!ReadOptionalString(json, "clip", state.clipPath, problem) ||
        !ReadOptionalFloat(json, "speed", state.speed, problem) ||
        !ReadOptionalString(json, "speedParameter", speedParameter, problem) ||
        !ReadOptionalString(json, "timeParameter", timeParameter, problem))
        return false;
    // Catches both an absent key and an empty string.
    if (state.clipPath.empty()) return Fail(problem, "clip", "missing");
    if (state.speed < 0) return Fail(problem, "speed", "must not be negative");
    // Starting at 1 leaves the product with `speed` unchanged until the game sets the parameter;
    // the time parameter below starts at 0, the beginning of the clip.
    if (!speedParameter.empty()) state.speedParameter = FindOrAddParameter(controller.parameters, speedParameter, 1);
    if (!timeParameter.empty()) state.timeParameter = FindOrAddParameter(controller.parameters, timeParameter, 0);
    return true;
}

bool ParseLayer(const nlohmann::json& json, AnimatorController& controller, AnimatorLayer& layer,
                std::string& problem) {
    if (!json.is_object()) return Fail(problem, "", "expected an object");
    if (!OnlyKeys(json, {"name", "default", "states"}, "", problem)) return false;
    std::string defaultState;
    if (!ReadOptionalString(json, "name", layer.name, problem) ||
        !ReadOptionalString(json, "default", defaultState, problem))
        return false;
    const auto states = json.find("states");
    // An empty object passes, giving a layer with no states.
    if (states == json.end() || !states->is_object()) return Fail(problem, "states", "expected an object of states");
    // nlohmann's default object type iterates in key order, so state indices follow the sorted
    // names, not the order in the file.
    for (const auto& item : states->items()) {
        AnimatorState state;
        state.name = item.key();
        // A negative speed in "Spin" arrives as "speed: must not be negative", becomes
        // "states.Spin.speed: ..." here and "layers[0].states.Spin.speed: ..." in the caller.
        if (!ParseState(item.value(), controller, state, problem)) return Within(problem, "states." + item.key());
        layer.states.push_back(std::move(state));
    }
    // Resolved after the loop because the index exists only once the states are stored. Without a
    // default, the index stays -1 and no state is chosen.
    if (!defaultState.empty()) {
        const auto it = std::find_if(layer.states.begin(), layer.states.end(),
                                     [&](const AnimatorState& s) { return s.name == defaultState; });
        if (it == layer.states.end()) return Fail(problem, "default", "no state named '" + defaultState + "'");
        layer.defaultState = static_cast<int>(it - layer.states.begin());
    }
    return true;
}

}  // namespace

// Any layer out of range, including `Animator::kAllLayers`, gives -1 rather than a search through
// all layers.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const std::vector<AnimatorState>& states = layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Never fails: an index of -1 or past the end gives the shared empty clip. Other references point
// into `clips` and last only as long as that vector is left alone.
const AnimationClip& AnimatorController::ClipOf(const AnimatorState& state) const {
    static const AnimationClip kEmpty{};  // immutable: a state whose clip could not be read
    return state.clip >= 0 && state.clip < static_cast<int>(clips.size()) ? clips[static_cast<std::size_t>(state.clip)]
                                                                        : kEmpty;
}

bool ParseAnimatorController(const nlohmann::json& json, AnimatorController& out, std::string& problem) {
    AnimatorController controller;
    if (!json.is_object()) return Fail(problem, "", "expected a JSON object");
    if (!OnlyKeys(json, {"parameters", "layers"}, "", problem)) return false;
    // Read before the layers, so declared starting values are in place when states look their
    // parameters up; the other way round, a state's default would be added first.
    if (const auto parameters = json.find("parameters"); parameters != json.end()) {
        if (!parameters->is_object()) return Fail(problem, "parameters", "expected an object of numbers");
        for (const auto& item : parameters->items()) {
            float value = 0;
            if (!ReadFloat(item.value(), value, "parameters." + item.key(), problem)) return false;
            controller.parameters.push_back({item.key(), value});
        }
    }
    const auto layers = json.find("layers");
    if (layers == json.end() || !layers->is_array() || layers->empty())
        return Fail(problem, "layers", "expected a non-empty array");
    controller.layers.resize(layers->size());
    for (std::size_t i = 0; i < layers->size(); ++i)
        if (!ParseLayer((*layers)[i], controller, controller.layers[i], problem))
            return Within(problem, At("layers", i));
    // `out` is written only here, so a failed parse leaves the caller's controller as it was.
    out = std::move(controller);
    return true;
}

std::optional<AnimatorController> LoadAnimatorController(TemplateLibrary& library, std::string_view path) {
    const std::string file = TemplateFilePath(path);
    const nlohmann::json* json = library.Load(file);  // logs a missing or malformed file itself
    if (!json) return std::nullopt;
    AnimatorController controller;
    std::string problem;
    if (!ParseAnimatorController(*json, controller, problem)) {
        LogError("[Animator | LoadController] {}: {}", file, problem);
        return std::nullopt;
    }
    controller.source = file;
    // Each distinct clip once; an unreadable one has logged and leaves its states empty.
    std::vector<std::string> paths;
    for (AnimatorLayer& layer : controller.layers)
        for (AnimatorState& state : layer.states) {
            // States with clip paths A, B, A get indices 0, 1, 0, and A is loaded once.
            const auto known = std::find(paths.begin(), paths.end(), state.clipPath);
            if (known != paths.end()) {
                state.clip = static_cast<int>(known - paths.begin());  // clips run parallel to paths
                continue;
            }
            paths.push_back(state.clipPath);
            std::optional<AnimationClip> clip = LoadAnimationClip(library, state.clipPath);
            // An unreadable clip still takes a slot. Without it, later indices would no longer
            // match `paths`, and another state with the same path would point at the wrong clip.
            controller.clips.push_back(clip ? std::move(*clip) : AnimationClip{});
            state.clip = static_cast<int>(controller.clips.size() - 1);
        }
    return controller;
}

}  // namespace engine
