/*
 * Sets up a scene in which a level can be built and gives tests the pieces to inspect it. The
 * constructor prepares the template files and resets shared state; CreateScene then makes the
 * objects under an inactive parent, fills in the manager's fields and activates the parent. The
 * level itself appears during the next frame, so the level counter has to be set before that frame
 * runs. The scene pointers are filled by CreateScene, and helpers that read them need it to have
 * run.
 */
#pragma once
// A game scene for the level builder: the real templates copied under the test's asset
// root, stand-in car / splat manager / camera rig templates, the event hub, and a
// LevelManager configured as the game scene configures it (the application gives the
// physics world, the input and every component type).
#include "GameTestEnvironment.h"

#include "data/PlayerImpl.h"
#include "engine/core/AssetRoot.h"
#include "data/ProgressDataStore.h"
#include "data/abtest/ABTestDefines.h"
#include "bootstrap/AppFoundation.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/camera/CameraControl.h"
#include "gameplay/car/DriveSystem.h"
#include "gameplay/paint/SplatManager.h"
#include "gameplay/colors/ColorManager.h"
#include "gameplay/colors/GameEnvironmentManager.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/level/PaintBall.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class LevelFixture : public ::testing::Test {
protected:
    LevelFixture() {
        // Members are constructed before this body runs, so env is ready here although it is
        // declared at the end of the class.
        const std::filesystem::path root = env.engine->AssetRoot();
        std::filesystem::copy(std::filesystem::path(engine::DefaultAssetRoot()) / "templates", root / "templates",
                              std::filesystem::copy_options::recursive);
        WriteTemplate("Test/Car.json",
                      R"({"name": "Car", "tag": "Player", "components": [{"type": "Rigidbody"}, {"type": "DriveSystem"}],
                          "children": [{"name": "Visual_Car"}]})");
        WriteTemplate("Test/SplatManager.json", R"({"name": "SplatManager", "components": [{"type": "SplatManager"}]})");
        WriteTemplate("Test/SplatCameraRig.json", R"({"name": "SplatCameraRig"})");
        Vantorel::AppFoundation::BaseInit();
        // The environment and the progress bar colour are static state that outlives a fixture, so
        // each test starts from known values instead of those left by the test before.
        GameEnvironmentManager::SetActiveEnvironment(GameEnvironmentManager::None);
        ColorManager::SetProgressBarColor({0, 0, 0, 0});
    }
    // These lists are static too; clearing them keeps a test group chosen in one test from
    // reaching the next. The body runs before env is destroyed.
    ~LevelFixture() override {
        Vantorel::ABTestDefines::TestID.clear();
        Vantorel::ABTestDefines::TESTGROUPS.clear();
    }

    // The path is relative to the templates folder: "Test/Car.json" is written where
    // Ref("Test/Car.json") points. An existing file is replaced.
    void WriteTemplate(const std::string& path, const std::string& text) {
        const auto file = std::filesystem::path(env.engine->AssetRoot()) / "templates" / path;
        // An ofstream does not create missing folders, so without this the write would fail
        // without a message.
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk when the
        // method returns.
        std::ofstream(file) << text;
    }
    static engine::TemplateRef Ref(const std::string& path) { return {"templates/" + path}; }

    // Entry 3 * b + r holds Module_Bb_Rr, so B1_R2 is at index 5. Drawn indices refer to this
    // order, so reordering the list changes which level a seed gives.
    static std::vector<engine::TemplateRef> Modules() {
        std::vector<engine::TemplateRef> out;
        for (int b = 0; b < 3; ++b)
            for (int r = 0; r < 3; ++r)
                out.push_back(Ref("Tracks/Modules/Module_B" + std::to_string(b) + "_R" + std::to_string(r) + ".json"));
        return out;
    }
    static std::vector<engine::TemplateRef> Connectors() {
        std::vector<engine::TemplateRef> out;
        for (int l = 0; l < 3; ++l)
            for (int r = 0; r < 3; ++r)
                out.push_back(Ref("Tracks/Connectors/Connector_L" + std::to_string(l) + "_R" + std::to_string(r) + ".json"));
        return out;
    }
    static std::vector<engine::TemplateRef> FullTracks() {
        std::vector<engine::TemplateRef> out;
        // Numbers are padded to two digits: n = 3 gives Track03.json at index 2, n = 12 gives
        // Track12.json at index 11.
        for (int n = 1; n <= 12; ++n) out.push_back(Ref(fmt::format("Tracks/Full/Track{:02d}.json", n)));
        return out;
    }

    // The game scene's objects, configured before they become active. `configure` may change
    // the manager's fields; the scene activates afterwards (its first tick builds a level).
    template <class Configure>
    LevelManager& CreateScene(Configure&& configure) {
        engine::Object& scene = env.engine->CreateObject("Game");
        // Inactive before any child is added, so that the components do not start while their
        // fields are still unset.
        scene.SetActive(false);
        camera = &env.engine->CreateObject("MainCamera", &scene).AddComponent<CameraControl>();
        environments = &env.engine->CreateObject("Environments", &scene).AddComponent<GameEnvironmentManager>();
        colors = &env.engine->CreateObject("Colors", &scene).AddComponent<ColorManager>();
        // Each profile repeats one colour in all its entries, so any single colour read back tells
        // which profile was applied.
        colors->_colorProfiles = {
            {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}},
            {{0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}},
            {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}},
        };
        levelRoot = &env.engine->CreateObject("LevelRoot", &scene);
        manager = &env.engine->CreateObject("LevelManager", &scene).AddComponent<LevelManager>();
        LevelManager& m = *manager;
        m._environmentManager = environments;
        m._levelRoot = levelRoot;
        m._carTemplate = Ref("Test/Car.json");
        m._splatManagerTemplate = Ref("Test/SplatManager.json");
        m._splatCameraSetup = Ref("Test/SplatCameraRig.json");
        m._ground = Ref("Level/Ground.json");
        m._border = Ref("Level/Border.json");
        m._fullTracks = FullTracks();
        m._trackModules = Modules();
        m._trackConnectors = Connectors();
        // Runs after the defaults, so a test's values win, and before activation, so the manager
        // starts with them.
        configure(m);
        scene.SetActive(true);
        return m;
    }
    LevelManager& CreateScene() {
        return CreateScene([](LevelManager&) {});
    }
    // The first frame ticks the scene; its end builds the level.
    LevelManager& CreateSceneAndBuild(int levelCounter) {
        Progress().SetLevelCounter(levelCounter);
        LevelManager& m = CreateScene();
        env.RunFrames(1);
        return m;
    }

    GameEventService& Events() { return *Vantorel::GetService<GameEventService>(); }
    ProgressDataStore& Progress() { return *PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>(); }

    // Names of the level's elements, in creation order.
    std::vector<std::string> ElementNames() const {
        // Elements whose handle is empty are skipped, so the result can be shorter than the
        // manager's list and its positions need not match that list's indices.
        std::vector<std::string> names;
        for (const auto& e : manager->ActiveLevelElements())
            if (e) names.emplace_back(e->Name());
        return names;
    }
    // Dereferences the manager and its car without a check, so call it once a level has been
    // built.
    engine::Transform& CarTransform() const { return manager->Car()->GetTransform(); }

    GameTestEnvironment env;
    // Null until CreateScene has run. The objects belong to the engine in env, so these pointers
    // must not be deleted.
    CameraControl* camera = nullptr;
    GameEnvironmentManager* environments = nullptr;
    ColorManager* colors = nullptr;
    engine::Object* levelRoot = nullptr;
    LevelManager* manager = nullptr;
};
