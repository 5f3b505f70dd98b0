// Building and tearing down a generated level (connector layout, the shipped templates) in
// the application built headless, and planning one.
#include "app/lib/AppContext.h"
#include "engine/core/AssetRoot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "gameplay/colors/GameEnvironmentManager.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/level/LevelPlanner.h"
#include "gameplay/level/TrackBallReader.h"
#include "gameplay/level/TrackPieceEdges.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace {

// An application over a private copy of the templates, with just enough scene for LevelManager to
// build into. The engine and manager pointers refer to objects that live inside _game, so they are
// good only as long as this object is.
class LevelBench {
public:
    LevelBench() {
        // The process id keeps two runs at the same time out of each other's folder. Clearing it
        // first removes what an earlier process with the same id may have left.
        _root = std::filesystem::temp_directory_path() / ("tumbleroo-bench-level-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root);
        // Working on a copy lets the two bench templates below be added without touching the
        // shipped assets.
        std::filesystem::copy(std::filesystem::path(engine::DefaultAssetRoot()) / "templates", _root / "templates",
                              std::filesystem::copy_options::recursive);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the application is made over the folder.
        std::ofstream(_root / "templates" / "BenchCar.json")
            << R"({"name": "Car", "components": [{"type": "Rigidbody"}, {"type": "DriveSystem"}]})";
        std::ofstream(_root / "templates" / "BenchSplats.json") << R"({"name": "Splats", "components": [{"type": "SplatManager"}]})";
        app::AppConfig config;
        config.assetRoot = _root.string();
        _game = std::make_unique<app::AppContext>(config);
        engine = &_game->Engine();
        engine::Object& scene = engine->CreateObject("Game");
        // Kept inactive until the manager's fields and template lists are filled in; it goes
        // active only after the loops below.
        scene.SetActive(false);
        auto& environments = engine->CreateObject("Environments", &scene).AddComponent<GameEnvironmentManager>();
        manager = &engine->CreateObject("LevelManager", &scene).AddComponent<LevelManager>();
        manager->_environmentManager = &environments;
        manager->_levelRoot = &engine->CreateObject("LevelRoot", &scene);
        manager->_carTemplate = {"templates/BenchCar.json"};
        manager->_splatManagerTemplate = {"templates/BenchSplats.json"};
        manager->_ground = {"templates/Level/Ground.json"};
        manager->_border = {"templates/Level/Border.json"};
        // Fills both lists in step, nine entries each: a = 1, b = 2 puts Module_B1_R2 and
        // Connector_L1_R2 at index 1 * 3 + 2 = 5. BM_PlanGeneratedLevel walks both lists with one
        // index and relies on their equal length.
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
        // The order matters: the borrowed pointers go first, then the application they point into,
        // and last the folder that is its asset root.
        manager = nullptr;
        engine = nullptr;
        _game.reset();
        std::filesystem::remove_all(_root);
    }
    // Marks the level and lets the frame's end destroy it.
    void Teardown() {
        manager->DestroyLevel();
        // A step of zero seconds: the frame is run for the clean-up at its end, not to move play
        // forward.
        engine->RunFrame(0.0f);
    }

    engine::Engine* engine = nullptr;  // the application's
    LevelManager* manager = nullptr;

private:
    std::filesystem::path _root;
    std::unique_ptr<app::AppContext> _game;
};

// Each iteration builds the next level number, so the result is an average over different levels.
// The teardown is off the clock but has to happen every time, or the next build would start with
// the previous level still there.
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

// The plan alone (the draws, the ball positions and the start), its templates already read.
void BM_PlanGeneratedLevel(benchmark::State& state) {
    LevelBench bench;
    LevelManager& m = *bench.manager;
    std::vector<ModuleEdges> modules;
    std::vector<ConnectorEdges> connectors;
    for (std::size_t i = 0; i < m._trackModules.size(); ++i) {
        // A template whose edges can't be read is left out, so a position in modules may differ
        // from its index in _trackModules; that is why the index is handed over. If index 4 gave
        // nothing, modules[4] would come from index 5.
        if (auto e = ReadModuleEdges(bench.engine->Templates(), m._trackModules[i], static_cast<std::int32_t>(i))) modules.push_back(*e);
        if (auto e = ReadConnectorEdges(bench.engine->Templates(), m._trackConnectors[i], static_cast<std::int32_t>(i)))
            connectors.push_back(*e);
    }
    // The plan inputs keep a pointer to this reader, so it is declared before them and outlives
    // them.
    TrackBallReader balls(*bench.engine);
    LevelPlanInputs in;
    in.trackModules = m._trackModules;
    in.trackConnectors = m._trackConnectors;
    in.moduleEdges = modules;
    in.connectorEdges = connectors;
    in.border = m._border;
    in.trackBalls = &balls;
    in.levelRoot = FrameChain::Of(m._levelRoot->GetTransform());
    in.environments = m._environmentManager->Rule();
    in.colors = LevelPlanInputs::Colors{7, true, false};
    for (int level = 13; level < 13 + 50; ++level) benchmark::DoNotOptimize(PlanLevel(level, in));  // reads every template once
    // Starts over at 13, so the first 50 timed plans repeat levels from the warm-up; from 63 on
    // the levels are new.
    int level = 13;
    for (auto _ : state) benchmark::DoNotOptimize(PlanLevel(level++, in));
}
BENCHMARK(BM_PlanGeneratedLevel)->Unit(benchmark::kMicrosecond);

// Reading the ball layouts of the shipped modules, connectors and border: once per template
// and process, on the first build that needs them.
void BM_ReadTrackBalls(benchmark::State& state) {
    LevelBench bench;
    LevelManager& m = *bench.manager;
    for (auto _ : state) {
        // A new reader in each iteration, so that layouts found by an earlier one can't shorten
        // the work. One iteration makes 19 lookups: nine modules, nine connectors and the border.
        TrackBallReader balls(*bench.engine);
        for (const auto& ref : m._trackModules) benchmark::DoNotOptimize(balls.Find(ref));
        for (const auto& ref : m._trackConnectors) benchmark::DoNotOptimize(balls.Find(ref));
        benchmark::DoNotOptimize(balls.Find(m._border));
    }
}
BENCHMARK(BM_ReadTrackBalls)->Unit(benchmark::kMillisecond);

// The mirror image of BM_BuildGeneratedLevel: here the build is off the clock. The time includes a
// whole RunFrame, not just the freeing of the level.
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
