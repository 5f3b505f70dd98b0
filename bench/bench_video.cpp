// The cross-promotion video at the panel's size (the shipped 192x192 clip):
//   BM_VideoDecodeAndUpload  one frame decoded, converted and uploaded, back to back (the
//                            worker decodes while the loop takes and uploads each frame);
//   BM_VideoUpload           glTexSubImage2D of one frame into the reused texture, alone;
//   BM_VideoOpen             opening the clip on the main thread (a pick, a resume), worker included;
//   BM_MenuFrameCrossPromo   the game's menu drawn off-screen at 540x960 with the panel playing
//                            and without it, in alternating blocks: frame p50 / p90 of each and
//                            the p90 ratio.
#include "app/lib/AppContext.h"
#include "app/lib/FramePipeline.h"
#include "consent/GdprManager.h"
#include "engine/core/AssetRoot.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Window.h"
#include "engine/system/DataFolder.h"
#include "engine/system/MemoryPreferenceStore.h"
#include "engine/system/PreferenceStore.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoTexture.h"
#include "ui/screenstack/ScreenBase.h"
#include "ui/screenstack/ScreenManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string PanelClip() { return (std::filesystem::path(engine::DefaultAssetRoot()) / "Videos/MarbleMeadow.mp4").string(); }

struct SmallGl {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GraphicsContext> context;
    bool Open() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = engine::Window::Create({.width = 64, .height = 64, .title = "bench", .headless = true});
        if (window) context = engine::GraphicsContext::Create(*window);
        return context != nullptr;
    }
    ~SmallGl() {
        context.reset();
        window.reset();
    }
};

void BM_VideoDecodeAndUpload(benchmark::State& state) {
    SmallGl gl;
    std::string problem;
    auto decoder = gl.Open() ? engine::VideoDecoder::Open(PanelClip(), problem) : nullptr;
    engine::VideoTexture texture;
    if (!decoder || !texture.Create(*gl.context, decoder->Width(), decoder->Height())) {
        state.SkipWithError("no GL context or no clip");
        return;
    }
    std::uint64_t step = 0;
    std::uint64_t shown = 0;
    for (auto _ : state) {
        // Half way into the next frame of the 15 fps clip: every step is due a new one.
        const double seconds = (static_cast<double>(++step) + 0.5) / 15;
        const engine::VideoFrameView* frame = nullptr;
        while ((frame = decoder->FrameAt(seconds)) == nullptr || frame->serial == shown) {
            if (decoder->Failed()) break;
        }
        if (frame == nullptr) break;
        shown = frame->serial;
        texture.Upload(frame->pixels);
        gl.context->Finish();
    }
    state.counters["width"] = decoder->Width();
    state.counters["height"] = decoder->Height();
}
BENCHMARK(BM_VideoDecodeAndUpload)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_VideoUpload(benchmark::State& state) {
    SmallGl gl;
    engine::VideoTexture texture;
    if (!gl.Open() || !texture.Create(*gl.context, 192, 192)) {
        state.SkipWithError("no GL context");
        return;
    }
    std::vector<std::uint8_t> pixels(192 * 192 * 4, 128);
    for (auto _ : state) {
        texture.Upload(pixels.data());
        gl.context->Finish();
    }
}
BENCHMARK(BM_VideoUpload)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_VideoOpen(benchmark::State& state) {
    const std::string clip = PanelClip();
    for (auto _ : state) {
        std::string problem;
        auto decoder = engine::VideoDecoder::Open(clip, problem);
        if (!decoder) {
            state.SkipWithError("no clip");
            return;
        }
        benchmark::DoNotOptimize(decoder.get());
    }
}
BENCHMARK(BM_VideoOpen)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The game as `tumbleroo --headless --accept-terms --screenshot` runs it, up to the menu.
// The start-up's state is process-wide, so a process builds this once.
struct MenuScene {
    engine::MemoryPreferenceStore preferences;
    std::filesystem::path data;
    std::filesystem::path previousData;
    std::unique_ptr<app::AppContext> game;

    bool Build() {
        data = std::filesystem::temp_directory_path() / ("tumbleroo-bench-menu-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        previousData = engine::DataFolder();
        engine::SetDataFolder(data);
        engine::InstallPreferenceStore(&preferences);
        game = std::make_unique<app::AppContext>(app::AppConfig{.offScreen = true});
        if (!game->Pipeline()) return false;
        GdprManager::AcceptTermsOfService();
        if (!game->Engine().LoadScene("Init")) return false;
        for (int i = 0; i < 300; ++i) Frame();  // start-up, the menu's entrance and the panel's fade
        const auto* screen = Vantorel::ScreenManager::Instance().CurrentScreen();
        return screen && screen->ScreenId() == "MenuScreen" && game->Engine().FindObject("CrossPromoPanel");
    }
    double Frame() {
        const Clock::time_point start = Clock::now();
        game->Engine().RunFrame(1.0f / 60.0f);
        game->Pipeline()->EndFrame();
        game->Pipeline()->Context().Finish();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    ~MenuScene() {
        game.reset();
        engine::InstallPreferenceStore(nullptr);
        engine::SetDataFolder(previousData);
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
};

double Quantile(std::vector<double>& values, double q) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

void BM_MenuFrameCrossPromo(benchmark::State& state) {
    MenuScene scene;
    if (!scene.Build()) {
        state.SkipWithError("the menu with its panel did not come up off-screen");
        return;
    }
    engine::Object* panel = scene.game->Engine().FindObject("CrossPromoPanel");
    constexpr int kBlock = 120;
    constexpr int kSettle = 30;  // a panel shown again opens its clip and fades in; not timed
    std::vector<double> on, off;
    on.reserve(1 << 14);
    off.reserve(1 << 14);
    bool shown = true;
    int inBlock = 0;
    for (auto _ : state) {
        const double ms = scene.Frame();
        if (inBlock >= kSettle) (shown ? on : off).push_back(ms);
        if (++inBlock == kBlock) {
            shown = !shown;
            panel->SetActive(shown);
            inBlock = 0;
        }
    }
    if (on.empty() || off.empty()) return;
    const double onP90 = Quantile(on, 0.9), offP90 = Quantile(off, 0.9);
    state.counters["with_p50_ms"] = Quantile(on, 0.5);
    state.counters["with_p90_ms"] = onP90;
    state.counters["without_p50_ms"] = Quantile(off, 0.5);
    state.counters["without_p90_ms"] = offP90;
    state.counters["p90_ratio"] = onP90 / offP90;
}
// One run of a fixed length: the game's start-up state is process-wide, so it is built once.
BENCHMARK(BM_MenuFrameCrossPromo)->Unit(benchmark::kMillisecond)->Iterations(3600);

}  // namespace
