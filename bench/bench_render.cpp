// One 540x960 frame of a typical level under the off-screen renderer: a painted ground,
// track tiles, cars and props (a few hundred meshes, ~20k triangles), particles, the scene
// drawn into a render texture and blitted to the window. Reports frame-time p50 / p90.
// BM_RenderLevel540x960 does the same for the game's own level in progress: the shipped
// templates and materials, the autopilot driving and bursting balls, the paint camera.
#include "LevelBenchScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilders.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PaintCanvas.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace mb = engine::mesh_builders;

// Times whole frames drawn off-screen and reports their quantiles as counters. One benchmark draws
// the scene built here by hand; the other plays a level from LevelBenchScene with a wrapper around
// the renderer, which gives the drawing a time of its own. Both wait for the GL work with Finish
// before a clock is read, since otherwise only the queuing of commands would be timed. Samples are
// collected in the loop and sorted after it.
struct RenderBenchScene {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GraphicsContext> context;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::PaintCanvas> canvas;

    // Each step needs the ones before it: the context needs the window, the renderer needs the
    // engine and the context. On an early false the members made so far stay set, and the
    // destructor releases them.
    bool Build() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = engine::Window::Create({.width = 540, .height = 960, .title = "bench", .headless = true});
        if (!window) return false;
        context = engine::GraphicsContext::Create(*window);
        if (!context) return false;
        engine = std::make_unique<engine::Engine>();
        renderer = engine::Renderer::Create(*engine, *context);
        if (!renderer) return false;
        canvas = engine::PaintCanvas::Create(*renderer, {.minX = -40, .minZ = -40, .width = 80, .depth = 80, .resolution = 1024});

        auto lit = [this](engine::Color c) {
            auto m = std::make_shared<engine::Material>(renderer->LitShader());
            m->SetMainColor(c);
            return m;
        };
        // The mesh becomes shared here so that many props can hold the same one: all 64 tiles use
        // one mesh and one material.
        auto mesh = [this](const engine::MeshData& d) { return std::shared_ptr<const engine::Mesh>(engine::Mesh::Create(*context, d)); };
        auto place = [this](std::shared_ptr<const engine::Mesh> m, std::shared_ptr<engine::Material> mat, engine::Vec3 p) {
            engine::Object& o = engine->CreateObject("Prop");
            o.GetTransform().SetLocalPosition(p);
            o.AddComponent<engine::MeshRenderer>(std::move(m), std::move(mat));
        };

        auto ground = std::make_shared<engine::Material>(renderer->PaintedGroundShader());
        ground->SetMainColor({0.45f, 0.6f, 0.35f, 1});
        canvas->BindTo(*ground);
        place(mesh(mb::Plane(80, 80, 8)), ground, {0, -0.31f, 0});

        const auto tile = mesh(mb::RoundedTile(4, 0.3f, 0.15f, 3));
        const auto tileMaterial = lit({0.35f, 0.35f, 0.4f, 1});
        // Eight columns by eight rows, 4 apart, running from -14 to 14 on both axes. Tile 10 is
        // column 2, row 1, so it lands at x = -6, z = -10.
        for (int i = 0; i < 64; ++i) place(tile, tileMaterial, {static_cast<float>(i % 8) * 4 - 14, -0.3f + 0.3f, static_cast<float>(i / 8) * 4 - 14});
        const auto ball = mesh(mb::Sphere(0.4f, 16, 10));
        const auto cone = mesh(mb::Cylinder(0.3f, 1.2f, 16));
        const auto crate = mesh(mb::Box({0.8f, 0.8f, 0.8f}));
        const std::shared_ptr<engine::Material> colours[] = {lit({1, 0.2f, 0.2f, 1}), lit({0.2f, 0.5f, 1, 1}), lit({1, 0.8f, 0.1f, 1})};
        // Sixteen columns by fifteen rows, 2 apart. The remainder by 3 picks both shape and
        // colour, so each shape keeps a single material and gets 80 props. Prop 17 is column 1,
        // row 1, at x = -13, z = -13, with remainder 2: a crate in the third colour.
        for (int i = 0; i < 240; ++i) {
            const engine::Vec3 p{static_cast<float>(i % 16) * 2 - 15, 0.5f, static_cast<float>(i / 16) * 2 - 15};
            place(i % 3 == 0 ? ball : (i % 3 == 1 ? cone : crate), colours[i % 3], p);
        }

        engine::Object& sun = engine->CreateObject("Sun");
        sun.GetTransform().SetLocalEulerAngles({50, 30, 0});
        sun.AddComponent<engine::DirectionalLight>();

        engine::Object& eye = engine->CreateObject("Camera");
        eye.GetTransform().SetLocalPosition({0, 14, -22});
        eye.GetTransform().SetLocalEulerAngles({35, 0, 0});
        auto& camera = eye.AddComponent<engine::Camera>();
        // The target has the window's own 540x960 size, so the final blit does not scale. Keep the
        // two in step when changing either.
        camera.SetTargetTexture(std::shared_ptr<engine::RenderTexture>(engine::RenderTexture::Create(*context, 540, 960)));
        auto post = std::make_shared<engine::Material>(renderer->FullScreenShader());
        camera.SetPostPass(post);

        engine::Object& fx = engine->CreateObject("Burst");
        auto& particles = fx.AddComponent<engine::ParticleSystem>(engine::ParticleSettings{.emissionRate = 200, .maxParticles = 512});
        particles.SetEmitting(true);
        // The engine is given a plain pointer, while this struct keeps ownership of the renderer.
        engine->SetFrameRenderer(renderer.get());
        return true;
    }

    // Releases in the reverse of the build order, so the GL objects go while the context is still
    // there. Written out, the order holds even if the fields are rearranged.
    ~RenderBenchScene() {
        canvas.reset();
        renderer.reset();
        engine.reset();
        context.reset();
        window.reset();
    }
};

void BM_RenderFrame540x960(benchmark::State& state) {
    RenderBenchScene scene;
    if (!scene.Build()) {
        state.SkipWithError("no OpenGL context (off-screen driver)");
        return;
    }
    for (int i = 0; i < 10; ++i) scene.engine->RunFrame(1.0f / 60.0f);  // driver warm-up
    // Waits for the warm-up frames to finish drawing, so their leftover work is not charged to the
    // first timed frame.
    scene.context->Finish();
    std::vector<double> frames;
    frames.reserve(4096);
    int frame = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The stamp walks along x from -10 to 9 and starts over every 20 frames (frame 25 stamps
        // at -5), so every timed frame includes paint work.
        scene.canvas->Stamp({static_cast<float>(frame % 20) - 10, 0, 0}, 0.6f, {1, 0.2f, 0.6f, 1});
        scene.engine->RunFrame(1.0f / 60.0f);
        scene.context->Finish();  // llvmpipe draws asynchronously; a swap would wait like this
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ++frame;
    }
    std::sort(frames.begin(), frames.end());
    // Rounds the position down to a real sample, without interpolating: with 180 frames, p90 is
    // 0.9 * 179 = 161.1, so index 161. The list must be sorted by then.
    auto at = [&frames](double q) { return frames[static_cast<std::size_t>(q * static_cast<double>(frames.size() - 1))]; };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    // Triangles and draws describe the last frame only, not an average over the run.
    state.counters["triangles"] = static_cast<double>(scene.renderer->LastFrame().triangles);
    state.counters["draws"] = scene.renderer->LastFrame().drawCalls;
}
BENCHMARK(BM_RenderFrame540x960)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The game's level: what RunAutoplay builds, plus the main camera, in the application drawn
// off-screen. The clock runs around RunFrame and glFinish; `_render*` counters time the
// renderer alone (it stands in for the frame pipeline, whose UI pass has nothing to draw here).
class TimedRenderer final : public engine::FrameRenderer {
public:
    TimedRenderer(engine::Renderer& renderer, engine::GraphicsContext& context) : _renderer(renderer), _context(context) {}
    void Render() override {
        const auto start = std::chrono::steady_clock::now();
        _renderer.Render();
        _context.Finish();
        // Overwritten on each call, so the value has to be read after every frame, as the
        // benchmark loop does.
        lastMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    double lastMs = 0;

private:
    engine::Renderer& _renderer;
    engine::GraphicsContext& _context;
};

// state.range(0): the level (1-12 are the authored tracks, 12 the largest).
void BM_RenderLevel540x960(benchmark::State& state) {
    bench::LevelBenchScene scene;
    if (!scene.Build({})) {
        state.SkipWithError("no OpenGL context (off-screen driver), or the level did not load");
        return;
    }
    scene.StartLevel(static_cast<int>(state.range(0)));
    TimedRenderer timed(*scene.renderer, *scene.game->GraphicsContext());
    // The engine now points at a local object. It is destroyed before the scene, which is why the
    // pipeline is put back at the end of the function.
    scene.engine->SetFrameRenderer(&timed);
    std::vector<double> frames, renders;
    frames.reserve(8192);
    renders.reserve(8192);
    for (auto _ : state) {
        // Left out of the frame samples, but still part of the iteration time the benchmark
        // library reports itself.
        scene.RestartIfDone();  // outside the frame's clock
        const auto start = std::chrono::steady_clock::now();
        scene.Frame();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        renders.push_back(timed.lastMs);
    }
    // Sorts the caller's list in place, after which frames and renders no longer match index by
    // index. An empty list gives 0.
    auto quantile = [](std::vector<double>& v, double q) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
    };
    state.counters["p50_ms"] = quantile(frames, 0.5);
    state.counters["p90_ms"] = quantile(frames, 0.9);
    // The render and frame quantiles may come from different frames, so subtracting one from the
    // other does not give the rest of any single frame.
    state.counters["render_p50_ms"] = quantile(renders, 0.5);
    state.counters["render_p90_ms"] = quantile(renders, 0.9);
    state.counters["draws"] = scene.renderer->LastFrame().drawCalls;
    state.counters["culled"] = scene.renderer->LastFrame().culled;
    state.counters["triangles"] = static_cast<double>(scene.renderer->LastFrame().triangles);
    scene.engine->SetFrameRenderer(scene.game->Pipeline());
}
BENCHMARK(BM_RenderLevel540x960)->Arg(1)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
