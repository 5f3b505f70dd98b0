// Feeds arbitrary text to the scene and template loader as a file under the asset root would
// reach it: read within the asset limits, then built with the game's own components (nested
// templates come from the real assets). A build that fails leaves no object behind.
#include "FuzzDefaults.h"
#include "app/lib/ComponentCatalog.h"
#include "engine/core/AssetRoot.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/BoundedJson.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// What the application sets up before it loads a scene.
struct World {
    engine::AudioDevice audio{engine::AudioDeviceConfig{.headless = true}};
    engine::Engine engine{engine::EngineConfig{engine::DefaultAssetRoot()}};
    engine::PhysicsWorld physics{engine};
    engine::Input input;

    World() {
        audio.AttachTo(engine);
        input.AttachTo(engine);
        app::RegisterGameComponents(engine.Components());
    }
};

World& TheWorld() {
    static World* world = new World();  // never destroyed: the fuzzer exits without unwinding
    return *world;
}

void Build(engine::Engine& engine, const nlohmann::json& tree) {
    const std::size_t before = engine.ObjectCount();
    engine::Object* object = engine.Templates().Instantiate(tree, "templates/Fuzz.json");
    if (object == nullptr) {
        if (engine.ObjectCount() != before) std::abort();  // a failed build leaves nothing behind
        return;
    }
    engine.DestroyImmediate(*object);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& engine = TheWorld().engine;
    std::string problem;
    const auto json = engine::ParseBoundedJson(std::string_view(reinterpret_cast<const char*>(data), size),
                                               engine::kAssetJsonLimits, problem);
    if (!json) return 0;
    // A scene is {"objects": [...]}; anything else is a template.
    if (const auto objects = json->is_object() ? json->find("objects") : json->end();
        objects != json->end() && objects->is_array()) {
        for (const nlohmann::json& tree : *objects) Build(engine, tree);
    } else {
        Build(engine, *json);
    }
    return 0;
}
