// The game's frame against the minimal SDL2 + GL yardstick (GlBaseline.h), side by side in
// one process: a running level (the autopilot bursting balls) and the baseline drawing the
// level's own triangle and draw counts at the same resolution, frame for frame in turn, so
// the machine's load falls on both alike. Each frame is timed to glFinish. Reports p50 / p90
// of both and their ratios, and where the game's frame goes: the main thread's own work, the
// frame until it returns, and the wait for the rasterizer after it. Run it alone:
//   SDL_VIDEODRIVER=offscreen build/release/bench/tumbleroo_bench --benchmark_filter=BM_FrameVsBaseline
#include "GlBaseline.h"
#include "LevelBenchScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Window.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <vector>

#include <time.h>

namespace {

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

template <class F>
double TimeMs(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// CPU time of the calling thread: what the main thread itself spends, waits excluded.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// range(0) x range(1): the frame in pixels; range(2): the level; range(3): the quality level
// (config/quality.json, lowest first; -1 keeps the default for the driver, "Medium" on llvmpipe);
// range(4): 0 switches the paint camera off, to show what the paint pass costs (not the game).
void BM_FrameVsBaseline(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    bench::LevelBenchScene scene;
    app::AppConfig config{.width = width, .height = height};
    if (!scene.Build(config)) {
        state.SkipWithError("no OpenGL context (off-screen driver), or the level did not load");
        return;
    }
    engine::GraphicsContext& context = *scene.game->GraphicsContext();
    SDL_Window* gameWindow = context.GetWindow().Native();
    SDL_GLContext gameContext = SDL_GL_GetCurrentContext();
    if (state.range(3) >= 0) scene.game->Quality().SetQualityLevel(static_cast<int>(state.range(3)));
    const bool paint = state.range(4) != 0;
    auto applyPaintSwitch = [&scene, paint] {  // after every level start
        if (engine::Object* paintCamera = paint ? nullptr : scene.engine->FindObject("PaintCamera"))
            paintCamera->SetActive(false);
    };
    auto restartIfDone = [&scene, &applyPaintSwitch] {
        if (scene.RestartIfDone()) applyPaintSwitch();
    };
    scene.StartLevel(static_cast<int>(state.range(2)));
    applyPaintSwitch();

    // The level's own counts, taken over a warm-up stretch of play.
    std::vector<double> draws, triangles;
    for (int i = 0; i < 180; ++i) {
        restartIfDone();
        scene.Frame();
        const engine::FrameStats& stats = scene.renderer->LastFrame();
        draws.push_back(stats.drawCalls);
        triangles.push_back(static_cast<double>(stats.triangles + 2 * stats.particles));
    }
    context.Finish();
    const int levelDraws = static_cast<int>(Quantile(draws, 0.5));
    const auto levelTriangles = static_cast<std::size_t>(Quantile(triangles, 0.5));
    std::unique_ptr<bench::GlBaseline> baseline = bench::GlBaseline::Create(width, height, levelDraws, levelTriangles);
    if (!baseline) {
        state.SkipWithError("the baseline found no GL 3.3 context");
        return;
    }
    std::vector<double> game, base, gameCpu, gameSubmit, gameWait, baseCpu;
    for (int i = 0; i < 10; ++i) baseline->DrawFrame();
    for (std::vector<double>* series : {&game, &base, &gameCpu, &gameSubmit, &gameWait, &baseCpu}) series->reserve(8192);
    for (auto _ : state) {
        SDL_GL_MakeCurrent(gameWindow, gameContext);
        restartIfDone();  // outside the clock
        const double cpuStart = ThreadCpuMs();
        double submit = 0, wait = 0;
        game.push_back(TimeMs([&] {
            submit = TimeMs([&] { scene.Frame(); });
            gameCpu.push_back(ThreadCpuMs() - cpuStart);
            wait = TimeMs([&] { context.Finish(); });  // llvmpipe draws asynchronously; a swap would wait like this
        }));
        gameSubmit.push_back(submit);
        gameWait.push_back(wait);
        const double baseCpuStart = ThreadCpuMs();
        base.push_back(TimeMs([&] { baseline->DrawFrame(); }));
        baseCpu.push_back(ThreadCpuMs() - baseCpuStart);
    }
    baseline.reset();
    SDL_GL_MakeCurrent(gameWindow, gameContext);

    const double g50 = Quantile(game, 0.5), g90 = Quantile(game, 0.9);
    const double b50 = Quantile(base, 0.5), b90 = Quantile(base, 0.9);
    state.counters["game_p50_ms"] = g50;
    state.counters["game_p90_ms"] = g90;
    state.counters["base_p50_ms"] = b50;
    state.counters["base_p90_ms"] = b90;
    state.counters["ratio_p50"] = b50 > 0 ? g50 / b50 : 0;
    state.counters["ratio_p90"] = b90 > 0 ? g90 / b90 : 0;
    state.counters["game_cpu_p50_ms"] = Quantile(gameCpu, 0.5);
    state.counters["game_frame_p50_ms"] = Quantile(gameSubmit, 0.5);
    state.counters["game_wait_p50_ms"] = Quantile(gameWait, 0.5);
    state.counters["base_cpu_p50_ms"] = Quantile(baseCpu, 0.5);
    state.counters["draws"] = levelDraws;
    state.counters["triangles"] = static_cast<double>(levelTriangles);
}
BENCHMARK(BM_FrameVsBaseline)
    ->ArgNames({"w", "h", "level", "quality", "paint"})
    ->Args({540, 960, 12, -1, 1})
    ->Args({1080, 1920, 12, -1, 1})
    ->Args({540, 960, 12, 0, 1})
    ->Args({1080, 1920, 12, 0, 1})
    ->Args({540, 960, 12, 2, 1})
    ->Args({1080, 1920, 12, 2, 1})
    ->Args({540, 960, 12, -1, 0})
    ->Args({1080, 1920, 12, -1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4.0);

}  // namespace
