#pragma once
// A fresh application for one test, built as the game builds it (headless, every component
// type registered), over in-memory preferences and an asset root holding stand-in screen
// templates, with every process-wide start-up state back at its beginning.
#include "app/lib/AppContext.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/system/DataFolder.h"
#include "engine/system/MemoryPreferenceStore.h"
#include "engine/system/PreferenceStore.h"
#include "data/Player.h"
#include "bootstrap/AppFoundation.h"
#include "ui/screenstack/ScreenBase.h"
#include "ui/screenstack/ScreenManager.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

// Stands in for the real screens: reports the identifier its template gives it.
class StandInScreen final : public Vantorel::ScreenBase {
public:
    std::string ScreenId() const override { return _id; }
    std::string _id;
};

class GameTestEnvironment {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    GameTestEnvironment() : _assetRoot(MakeAssetRoot()) {
        // The local data file and the analytics outboxes go beside the stand-in assets.
        _previousDataFolder = engine::DataFolder();
        engine::SetDataFolder(_assetRoot / "data");
        engine::InstallPreferenceStore(&store);
        Vantorel::AppFoundation::ResetForTests();
        Vantorel::Player::DestroyCurrentPlayer();
        Vantorel::ScreenManager::Instance().Clear();
        app::AppConfig config;
        config.assetRoot = _assetRoot.string();
        _app = std::make_unique<app::AppContext>(config);
        engine = &_app->Engine();
        engine->Components().Register<StandInScreen>("StandInScreen").Field("_id", &StandInScreen::_id);
    }
    ~GameTestEnvironment() {
        Vantorel::ScreenManager::Instance().Clear();
        ShutDown();
        Vantorel::Player::DestroyCurrentPlayer();
        Vantorel::AppFoundation::ResetForTests();
        engine::InstallPreferenceStore(nullptr);
        engine::SetDataFolder(_previousDataFolder);
        std::error_code ignored;
        std::filesystem::remove_all(_assetRoot, ignored);
    }

    // Takes the application down before the test ends.
    void ShutDown() {
        _app.reset();
        engine = nullptr;
    }

    // The application's scripted input, as the player's touches reach the game.
    engine::Input& Input() const { return _app->Input(); }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine->RunFrame(kFrame);
    }
    std::string TopScreen() const {
        auto* screen = Vantorel::ScreenManager::Instance().CurrentScreen();
        return screen ? screen->ScreenId() : std::string();
    }

    engine::MemoryPreferenceStore store;
    engine::MemoryLogSink log;
    engine::Engine* engine = nullptr;  // the application's

private:
    static std::filesystem::path MakeAssetRoot() {
        static int counter = 0;
        auto root = std::filesystem::temp_directory_path() /
                    ("tumbleroo-game-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root / "Screens");
        for (const char* id : {"MenuScreen", "GameScreen", "WinScreen", "LoseScreen"}) {
            std::ofstream(root / "Screens" / (std::string(id) + ".json"))
                << R"({"name": ")" << id << R"(", "components": [{"type": "StandInScreen", "fields": {"_id": ")" << id
                << R"("}}]})";
        }
        return root;
    }
    std::filesystem::path _assetRoot;
    std::unique_ptr<app::AppContext> _app;
    std::filesystem::path _previousDataFolder;
};
