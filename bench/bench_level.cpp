// Building and tearing down a generated level (connector layout, the shipped templates).
#include "engine/core/AssetRoot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderComponents.h"
#include "gameplay/level/LevelCollaborators.h"
#include "gameplay/colors/GameEnvironmentManager.h"
#include "gameplay/level/LevelComponents.h"
#include "gameplay/level/LevelManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace {

class LevelBench {
public:
    LevelBench() {
        _root = std::filesystem::temp_directory_path() / ("tumbleroo-bench-level-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root);
        std::filesystem::copy(std::filesystem::path(engine::DefaultAssetRoot()) / "templates", _root / "templates",
                              std::filesystem::copy_options::recursive);
        std::ofstream(_root / "templates" / "BenchCar.json")
            << R"({"name": "Car", "components": [{"type": "Rigidbody"}, {"type": "DriveSystem"}]})";
        std::ofstream(_root / "templates" / "BenchSplats.json") << R"({"name": "Splats", "components": [{"type": "SplatManager"}]})";
        engine::EngineConfig config;
        config.assetRoot = _root.string();
        engine = std::make_unique<engine::Engine>(config);
        physics = std::make_unique<engine::PhysicsWorld>(*engine);
        engine::RegisterPhysicsComponents(engine->Components());
        engine::RegisterRenderComponents(engine->Components());
        RegisterLevelComponents(engine->Components());
        RegisterLevelCollaborators(engine->Components());
        engine::Object& scene = engine->CreateObject("Game");
        scene.SetActive(false);
        auto& environments = engine->CreateObject("Environments", &scene).AddComponent<GameEnvironmentManager>();
        manager = &engine->CreateObject("LevelManager", &scene).AddComponent<LevelManager>();
        manager->_environmentManager = &environments;
        manager->_levelRoot = &engine->CreateObject("LevelRoot", &scene);
        manager->_carTemplate = {"templates/BenchCar.json"};
        manager->_splatManagerTemplate = {"templates/BenchSplats.json"};
        manager->_ground = {"templates/Level/Ground.json"};
        manager->_border = {"templates/Level/Border.json"};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                manager->_trackModules.push_back({fmt::format("templates/Tracks/Modules/Module_B{}_R{}.json", a, b)});
                manager->_trackConnectors.push_back({fmt::format("templates/Tracks/Connectors/Connector_L{}_R{}.json", a, b)});
            }
        scene.SetActive(true);
        manager->BuildLevel(40);  // warms the template cache
        Teardown();
    }
    ~LevelBench() {
        manager = nullptr;
        physics.reset();
        engine.reset();
        std::filesystem::remove_all(_root);
    }
    // Marks the level and lets the frame's end destroy it.
    void Teardown() {
        manager->DestroyLevel();
        engine->RunFrame(0.0f);
    }

    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::PhysicsWorld> physics;
    LevelManager* manager = nullptr;

private:
    std::filesystem::path _root;
};

void BM_BuildGeneratedLevel(benchmark::State& state) {
    LevelBench bench;
    int level = 13;
    for (auto _ : state) {
        bench.manager->BuildLevel(level++);
        state.PauseTiming();
        bench.Teardown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildGeneratedLevel)->Unit(benchmark::kMillisecond);

void BM_DestroyLevel(benchmark::State& state) {
    LevelBench bench;
    int level = 13;
    for (auto _ : state) {
        state.PauseTiming();
        bench.manager->BuildLevel(level++);
        state.ResumeTiming();
        bench.Teardown();  // DestroyLevel and the end of the frame that frees the objects
    }
}
BENCHMARK(BM_DestroyLevel)->Unit(benchmark::kMillisecond);

}  // namespace
