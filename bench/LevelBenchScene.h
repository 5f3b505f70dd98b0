#pragma once
// The game's level in progress for the render benchmarks: what RunAutoplay builds, plus the
// main camera, in the application drawn off-screen, the autopilot driving and bursting balls.
#include "app/lib/AppContext.h"
#include "app/lib/FramePipeline.h"
#include "audio/haptics/HapticFeedbackService.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/system/MemoryPreferenceStore.h"
#include "engine/system/PreferenceStore.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/autopilot/Autopilot.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/level/PaintBall.h"

#include <memory>

namespace bench {

// The game scene's camera and level manager, as the game's scene holds them, made active;
// the level manager, or nullptr when its template does not load.
inline LevelManager* InstantiateLevelScene(engine::Engine& engine) {
    engine::Object& scene = engine.CreateObject("Game");
    scene.SetActive(false);
    engine.Templates().Instantiate("templates/Camera/MainCamera.json", &scene);
    engine::Object* root = engine.Templates().Instantiate("templates/Level/LevelManager.json", &scene);
    LevelManager* levels = root ? root->GetComponent<LevelManager>() : nullptr;
    if (levels) scene.SetActive(true);
    return levels;
}

struct LevelBenchScene {
    engine::MemoryPreferenceStore preferences;
    std::unique_ptr<app::AppContext> game;
    engine::Engine* engine = nullptr;
    engine::Input* input = nullptr;
    engine::Renderer* renderer = nullptr;  // the frame pipeline's
    LevelManager* levels = nullptr;
    GameEventService* events = nullptr;
    Autopilot pilot;
    int level = 1;
    int framesInLevel = 0;

    bool Build(app::AppConfig config) {
        engine::InstallPreferenceStore(&preferences);
        config.offScreen = true;
        game = std::make_unique<app::AppContext>(config);
        if (!game->Pipeline()) return false;
        engine = &game->Engine();
        input = &game->Input();
        Vantorel::ServiceManager* registry = Vantorel::ServiceManager::GetInstance(true);
        Vantorel::HapticFeedbackService::FindOrRegister();
        events = registry->GetService<GameEventService>();
        if (!events) events = registry->AddService(std::make_unique<GameEventService>());
        renderer = &game->Pipeline()->Renderer();

        levels = InstantiateLevelScene(*engine);
        if (!levels) return false;
        engine->RunFrame(1.0f / 60.0f);
        return true;
    }

    void StartLevel(int number) {
        level = number;
        framesInLevel = 0;
        pilot.Release(*input);
        levels->DestroyLevel();
        engine->RunFrame(1.0f / 60.0f);
        levels->BuildLevel(number);
        engine->RunFrame(1.0f / 60.0f);  // the car's first tick: it listens to the flow from here
        pilot.Plan(levels->CurrentPaintBalls(), *levels->Car());
        events->OnStartGame.Call(nullptr);
    }

    int Unburst() const {
        int n = 0;
        for (const auto& ball : levels->CurrentPaintBalls())
            if (const PaintBall* b = ball.Get(); b && !b->IsBurst()) ++n;
        return n;
    }

    // A level whose balls are all burst, or that has run for 20 s, starts again; true then
    // (the caller keeps that frame out of its figures).
    bool RestartIfDone() {
        if (++framesInLevel < 1200 && Unburst() > 0) return false;
        StartLevel(level);
        return true;
    }

    void Frame() {
        pilot.Update(*levels->Car(), *input);
        engine->RunFrame(1.0f / 60.0f);
    }

    ~LevelBenchScene() {
        game.reset();
        engine::InstallPreferenceStore(nullptr);
    }
};

}  // namespace bench
