// Scenes: registered builders, else scene files instantiated through the templates.
#include "engine/core/ComponentLifecycle.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineImpl.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <system_error>

namespace engine {
namespace {
// Relative to the asset root: "menu" gives "scenes/menu.json".
std::string SceneFile(std::string_view name) { return "scenes/" + std::string(name) + ".json"; }

// The parsed scene file, or nullptr after one log line.
const nlohmann::json* LoadSceneFile(Engine& engine, std::string_view name) {
    const std::string file = SceneFile(name);
    std::error_code error;
    // The error_code overload does not throw, so a path that cannot be examined is reported as an
    // unknown scene.
    if (!std::filesystem::is_regular_file(std::filesystem::path(engine.AssetRoot()) / file, error)) {
        LogError("[Engine | LoadScene] Unknown scene: {}", name);
        return nullptr;
    }
    const nlohmann::json* scene = engine.Templates().Load(file);
    if (!scene) return nullptr;
    const auto objects = scene->find("objects");
    // An empty array passes: a scene without objects is valid.
    if (!scene->is_object() || objects == scene->end() || !objects->is_array()) {
        LogError("[Engine | LoadScene] {} is not a scene: it needs an \"objects\" array", file);
        return nullptr;
    }
    return scene;
}
}  // namespace

void Engine::RegisterScene(std::string name, std::function<void(Engine&)> builder) {
    if (!builder) {
        LogWarning("[Engine | RegisterScene] No builder given for scene '{}'", name);
        return;
    }
    // Registering a name again replaces its builder, and a builder wins over a scene file of the
    // same name.
    _impl->sceneBuilders.insert_or_assign(std::move(name), std::move(builder));
}

bool Engine::LoadScene(std::string_view name) {
    // Checked now, so a caller inside a frame learns of an unknown scene at once.
    if (!_impl->sceneBuilders.contains(name) && !LoadSceneFile(*this, name)) return false;
    if (_impl->phase != FramePhase::Idle) {
        // Copied, because the caller's view may be gone by the end of the frame. A second request
        // in the same frame replaces the first, and true means only that the scene was found. A
        // request made while RunFrame is loading a scene waits for the next frame's end.
        _impl->pendingScene = std::string(name);
        _impl->scenePending = true;
        return true;
    }
    return LoadSceneNow(name);
}

bool Engine::LoadSceneNow(std::string_view name) {
    std::function<void(Engine&)> builder;
    const nlohmann::json* scene = nullptr;
    // The source is settled before anything is destroyed, so a scene that cannot be found leaves
    // the current one untouched.
    if (const auto it = _impl->sceneBuilders.find(name); it != _impl->sceneBuilders.end())
        builder = it->second;  // a copy: the builder may register scenes itself
    else if (!(scene = LoadSceneFile(*this, name)))
        return false;

    ComponentLifecycle::LoopGuard guard(*this);
    for (std::size_t i = 0; i < _impl->objects.size(); ++i) {
        Object& o = *_impl->objects[i];
        // Only roots are marked; their children go with them, even a child flagged persistent.
        if (!o._destroyed && !o._parent && !o._persistent) ComponentLifecycle::MarkForDestruction(o);
    }
    ComponentLifecycle::DestroyMarked(*this);

    // Changed between teardown and building, so the old scene's hooks still read the old name and
    // the builder reads the new one.
    _activeScene = std::string(name);
    if (builder) {
        builder(*this);
        return true;
    }
    const std::string source = SceneFile(name);
    // A tree that fails does not stop the rest: if the second of three fails, the first and third
    // stay and the result is false, with the new scene active.
    bool complete = true;
    for (const nlohmann::json& tree : scene->at("objects"))
        if (!Templates().Instantiate(tree, source)) complete = false;
    return complete;
}

}  // namespace engine
