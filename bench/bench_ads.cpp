// Frame times of a level in progress at 540x960 under the off-screen renderer, with the ads as
// shipped: the mediation adapter over the desktop's test network, whose view draws the banner
// and the creatives with the game's UI. Each cycle drives the level for 10 s with the banner
// up, then shows an interstitial over it, keeps it 4 s and closes it. Reports the p90 of the
// level's frames against the frame that shows the interstitial, the frame that closes it and
// the worst frame while it is up.
#include "LevelBenchScene.h"
#include "ads/mediation/MopubAdProvider.h"
#include "ads/service/AdService.h"
#include "audio/haptics/HapticFeedbackService.h"
#include "data/Player.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/system/MemoryPreferenceStore.h"
#include "engine/system/PreferenceStore.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/autopilot/Autopilot.h"
#include "gameplay/level/LevelCollaborators.h"
#include "gameplay/level/LevelComponents.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/level/PaintBall.h"
#include "platform/mediation/TestAdNetwork.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// A cycle is 841 frames: phases 0 to 599 play the level, 600 shows the interstitial, 601 to 839
// keep it up and 840 closes it.
constexpr int kLevelFrames = 600, kAdFrames = 240, kCycle = kLevelFrames + kAdFrames + 1;
const std::string kBanner = "10000000000000000000000000000001";
const std::string kInterstitial = "10000000000000000000000000000002";

// Puts the engine, physics, renderer and ad service together by hand, where LevelBenchScene goes
// through AppContext. The unique_ptr members are owned here; levels, events, ads and network are
// borrowed from the scene, the service registry and the ad provider.
struct AdBenchScene {
    engine::MemoryPreferenceStore preferences;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GraphicsContext> context;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::PhysicsWorld> physics;
    engine::Input input;
    std::unique_ptr<engine::Renderer> renderer;
    LevelManager* levels = nullptr;
    GameEventService* events = nullptr;
    Vantorel::AdService* ads = nullptr;
    platform::TestAdNetwork* network = nullptr;
    Autopilot pilot;

    // Returns false at the first part that cannot be made. The destructor copes with such a
    // half-built scene, so the caller only has to drop it.
    bool Build() {
        // The installed store is a member of this object, so the destructor has to uninstall it
        // before the member goes.
        engine::InstallPreferenceStore(&preferences);
        Vantorel::Player::DestroyCurrentPlayer();
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = engine::Window::Create({.width = 540, .height = 960, .title = "bench", .headless = true});
        if (!window) return false;
        context = engine::GraphicsContext::Create(*window);
        if (!context) return false;
        engine = std::make_unique<engine::Engine>();
        Vantorel::ServiceManager* registry = Vantorel::ServiceManager::GetInstance(true);
        Vantorel::HapticFeedbackService::FindOrRegister();
        events = registry->AddService(std::make_unique<GameEventService>());
        physics = std::make_unique<engine::PhysicsWorld>(*engine);
        input.AttachTo(*engine);
        input.SetScreenSize(540, 960);
        // The component types are registered before InstantiateLevelScene loads the templates that
        // are made of them.
        engine::ComponentRegistry& components = engine->Components();
        engine::RegisterPhysicsComponents(components);
        engine::RegisterRenderComponents(components);
        RegisterLevelComponents(components);
        RegisterLevelCollaborators(components);
        engine::Animator::Register(components);
        renderer = engine::Renderer::Create(*engine, *context);
        if (!renderer) return false;
        // The engine gets a plain pointer while the unique_ptr stays here, which is why the
        // destructor detaches the renderer before freeing it.
        engine->SetFrameRenderer(renderer.get());

        auto sdk = platform::CreateTestAdNetwork();
        // Taken before sdk is moved into the provider. The benchmark needs it later to read what
        // is on screen and to close the creative.
        network = sdk.get();
        std::vector<std::unique_ptr<Vantorel::AdProvider>> providers;
        providers.push_back(std::make_unique<Vantorel::MopubAdProvider>(
            std::move(sdk), platform::MediationSdkConfiguration{.adUnitId = kInterstitial}, kBanner, kInterstitial, "",
            Vantorel::MopubAdProvider::AdPosition::TopCenter));
        auto service = std::make_unique<Vantorel::AdService>();
        // The service gets its providers before it is registered, so code that finds it in the
        // registry finds it already set up.
        service->SetProviders(std::move(providers));
        ads = registry->AddService(std::move(service));

        levels = bench::InstantiateLevelScene(*engine);
        if (!levels) return false;
        // Frames run before the preload and again between preload and show, giving the scene and
        // then the banner time to load.
        Run(1);
        ads->PreloadBannerAd();
        Run(1);
        ads->TryShowBannerAd("");
        // The test network's own screen state decides, so the level is never timed without the
        // banner that belongs to it.
        return network->Screen().bannerShown;
    }

    void Run(float seconds) {
        // Fixed steps run back to back, so the seconds are game time, not wall time. The frame
        // count is truncated, dropping a partial frame.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) engine->RunFrame(kFrame);
    }

    // The order matters: the pilot lets go of the input before its level is destroyed, and the
    // frame after BuildLevel gives the car its first tick, from which it listens for the start
    // event. Plan needs the new balls and car, so it comes after the build.
    void StartLevel(int level) {
        pilot.Release(input);
        levels->DestroyLevel();
        engine->RunFrame(kFrame);
        levels->BuildLevel(level);
        engine->RunFrame(kFrame);
        pilot.Plan(levels->CurrentPaintBalls(), *levels->Car());
        events->OnStartGame.Call(nullptr);
    }

    // Stops at the first ball still whole. Handles that no longer point at a ball are skipped, and
    // an empty level counts as finished.
    bool Unburst() const {
        for (const auto& ball : levels->CurrentPaintBalls())
            if (const PaintBall* b = ball.Get(); b && !b->IsBurst()) return true;
        return false;
    }

    ~AdBenchScene() {
        // Taken down in reverse order of creation: the renderer is detached and freed first, then
        // physics, which was built on the engine, then the engine, and the window after its
        // context. Resetting a pointer that Build never filled does nothing.
        if (engine) engine->SetFrameRenderer(nullptr);
        renderer.reset();
        physics.reset();
        engine.reset();
        context.reset();
        window.reset();
        Vantorel::Player::DestroyCurrentPlayer();
        engine::InstallPreferenceStore(nullptr);
    }
};

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// state.range(0): the level.
void BM_InterstitialOverLevel540x960(benchmark::State& state) {
    AdBenchScene scene;
    if (!scene.Build()) {
        state.SkipWithError("no OpenGL context (off-screen driver), or the level or the banner did not load");
        return;
    }
    const int level = static_cast<int>(state.range(0));
    scene.StartLevel(level);
    std::vector<double> levelFrames, adFrames, showFrames, closeFrames;
    // Room for the whole run, 8 * 600 level frames and 8 * 239 ad frames, so the vectors do not
    // reallocate between frames.
    levelFrames.reserve(8192);
    adFrames.reserve(4096);
    int frame = 0;
    for (auto _ : state) {
        const int phase = frame++ % kCycle;
        // A level burst out early starts again as well, but the phase carries on, so the ad still
        // comes at frame 600 of the cycle. The restart happens before the clock starts and with
        // the benchmark's timing paused, so it enters neither figure.
        if (phase == 0 || !scene.Unburst()) {
            state.PauseTiming();
            scene.StartLevel(level);
            scene.ads->PreloadInterstitial();  // loaded long before it is due
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        // Showing and closing happen inside the measured span, so their cost lands in the frame
        // that asks for them.
        if (phase == kLevelFrames) scene.ads->TryShowInterstitialAd("Interstitial");
        if (phase == kCycle - 1) scene.network->CloseCreative();
        if (scene.network->Screen().creative == platform::TestCreative::None)  // nobody steers under an ad
            scene.pilot.Update(*scene.levels->Car(), scene.input);
        scene.engine->RunFrame(kFrame);
        // Waits for the GPU, so the sample includes the drawing and no work spills over into the
        // next frame's time.
        scene.context->Finish();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (phase < kLevelFrames) levelFrames.push_back(ms);
        else if (phase == kLevelFrames) showFrames.push_back(ms);
        else if (phase == kCycle - 1) closeFrames.push_back(ms);
        else adFrames.push_back(ms);
    }
    state.counters["level_p50_ms"] = Quantile(levelFrames, 0.5);
    state.counters["level_p90_ms"] = Quantile(levelFrames, 0.9);
    state.counters["level_max_ms"] = Quantile(levelFrames, 1.0);
    // There is one show and one close per cycle, eight samples each, too few for a useful p90;
    // hence the median and the maximum. The median of eight is index 3, the fourth smallest.
    state.counters["show_p50_ms"] = Quantile(showFrames, 0.5);
    state.counters["show_max_ms"] = Quantile(showFrames, 1.0);
    state.counters["ad_p90_ms"] = Quantile(adFrames, 0.9);
    state.counters["ad_max_ms"] = Quantile(adFrames, 1.0);
    state.counters["close_p50_ms"] = Quantile(closeFrames, 0.5);
    state.counters["close_max_ms"] = Quantile(closeFrames, 1.0);
    state.counters["interstitials"] = static_cast<double>(showFrames.size());
}
// Eight cycles per level.
BENCHMARK(BM_InterstitialOverLevel540x960)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(8 * kCycle);

}  // namespace
