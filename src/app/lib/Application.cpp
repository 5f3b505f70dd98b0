#include "app/lib/Application.h"

#include "app/lib/ComponentCatalog.h"
#include "app/lib/FrameLoops.h"
#include "app/lib/FramePipeline.h"
#include "app/lib/LogSinks.h"
#include "app/lib/ScreenSetup.h"
#include "app/lib/AutoPlayer.h"
#include "consent/GdprManager.h"
#include "engine/audio/AudioDevice.h"
#include "gameplay/autopilot/RunAutoplay.h"
#include "platform/url/OpenUrl.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/ScriptedImmediateGui.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Window.h"
#include "engine/imgui/ImGuiOverlay.h"
#include "engine/system/BuildInfo.h"
#include "engine/system/DataFolder.h"
#include "engine/system/PreferenceStore.h"
#include "engine/system/SqlitePreferenceStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScreenInfo.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>

namespace app {
namespace {

std::atomic<bool> g_stopRequested{false};

extern "C" void OnStopSignal(int) { g_stopRequested = true; }

// "Win@120,Reset@300" -> frame -> labels.
std::multimap<long, std::string> ParsePresses(const std::string& script) {
    std::multimap<long, std::string> presses;
    std::size_t start = 0;
    while (start < script.size()) {
        const std::size_t end = std::min(script.find(',', start), script.size());
        const std::string item = script.substr(start, end - start);
        const std::size_t at = item.find('@');
        long frame = 0;
        if (at == std::string::npos ||
            std::from_chars(item.data() + at + 1, item.data() + item.size(), frame).ec != std::errc{}) {
            engine::LogWarning("[App | Press] Ignoring '{}': expected Label@frame", item);
        } else {
            presses.emplace(frame, item.substr(0, at));
        }
        start = end + 1;
    }
    return presses;
}

bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// The store's write-ahead log is folded in while the app is in the background, never
// in the middle of a level.
class CheckpointOnBackground final : public engine::FocusListener {
public:
    explicit CheckpointOnBackground(engine::SqlitePreferenceStore& store) : _store(store) {}
    void OnFocusChanged(bool hasFocus) override {
        if (!hasFocus) _store.Checkpoint();
    }

private:
    engine::SqlitePreferenceStore& _store;
};

// The window (or the off-screen frame) and its GL context. Made before the engine and kept
// until after it, since components release GPU resources as the engine goes.
struct Display {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GraphicsContext> context;  // declared last, so it goes before its window

    explicit operator bool() const { return context != nullptr; }
};

Display OpenDisplay(const Options& options, bool headless) {
    Display display;
    engine::WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.headless = headless;
    config.vsync = options.vsync;
    config.flavor = options.gles ? engine::GlFlavor::Es30 : engine::GlFlavor::Desktop33;
    display.window = engine::Window::Create(config);
    if (display.window) display.context = engine::GraphicsContext::Create(*display.window);
    if (!display.context) display.window.reset();
    return display;
}

}  // namespace

int RunApplication(const Options& options) {
    const auto launched = std::chrono::steady_clock::now();
    StdoutLogSink stdoutSink;
    engine::log::AddSink(&stdoutSink);

    const auto folder = options.dataDir.empty() ? engine::DefaultDataFolder() : std::filesystem::path(options.dataDir);
    if (!engine::SetDataFolder(folder)) {
        engine::LogError("[App | Start] Cannot use the data folder {}", folder.string());
        engine::log::RemoveSink(&stdoutSink);
        return 1;
    }
    FileLogSink fileSink(engine::DataFolder() / "tumbleroo.log");
    if (fileSink.IsOpen()) engine::log::AddSink(&fileSink);
    if (options.development) engine::SetDevelopmentBuild(*options.development);

    engine::SqlitePreferenceStore preferences(engine::DataFolder() / "preferences.db");
    engine::InstallPreferenceStore(&preferences);

    int exitCode = 0;
    if (options.autoplay && options.autoplayLevels) {
        // The batch runner makes its own engine per level; it plays over this data folder's player.
        AutoplayOptions autoplay;
        autoplay.jsonPath = options.autoplayJson;
        autoplay.assetRoot = options.assetDir;
        exitCode = ParseLevelRange(options.levels, autoplay) ? RunAutoplay(autoplay) : 2;
    } else {
        bool headless = options.headless;
        const bool screenshot = !options.screenshot.empty();
        Display display;
        if (!headless && !HasDisplay()) {
            engine::LogInfo("[App | Start] No display; running headless");
            headless = true;
        }
        if (!headless) {
            display = OpenDisplay(options, false);
            if (!display) {
                engine::LogInfo("[App | Start] No window (see above); running headless");
                headless = true;
            }
        }
        // A player at a window may be sent to the terms page or the store; headless runs only log it.
        if (!headless) platform::SetUrlOpener(platform::SystemUrlOpener());
        if (headless && screenshot) {
            display = OpenDisplay(options, true);
            if (!display) {
                engine::LogError("[App | Screenshot] No off-screen GL context (see above); cannot save {}",
                                 options.screenshot);
                exitCode = 2;
            }
        }

        // Kept for the whole run: the audio service and its clips find it as the current device.
        engine::AudioDevice audio(engine::AudioDeviceConfig{.headless = headless});
        engine::EngineConfig config;
        config.assetRoot = options.assetDir;  // empty: the build's assets
        engine::Engine engine(config);
        audio.AttachTo(engine);
        engine::PhysicsWorld physics(engine);
        engine::Input input;
        input.AttachTo(engine);
        engine::ScreenInfo screen;
        if (display && !headless) ApplyWindowScreen(*display.window, options.safeArea, screen, input);
        else ApplyHeadlessScreen(options.width, options.height, options.safeArea, screen, input);
        RegisterGameComponents(engine.Components());
        engine::Object& eventSystem = engine.CreateObject("EventSystem");
        eventSystem.AddComponent<engine::EventSystem>();
        engine.DontDestroyOnLoad(eventSystem);
        engine::ScriptedImmediateGui gui;
        engine.SetImmediateGui(&gui);
        CheckpointOnBackground checkpoint(preferences);
        engine.AddFocusListener(&checkpoint);

        std::unique_ptr<FramePipeline> pipeline;
        if (display) {
            pipeline = FramePipeline::Create(engine, *display.context, !headless && engine::IsDevelopmentBuild());
            if (!pipeline && headless) {
                engine::LogError("[App | Screenshot] The renderer did not start (see above); cannot save {}",
                                 options.screenshot);
                exitCode = 2;
            } else if (!pipeline) {
                engine::LogInfo("[App | Start] The renderer did not start (see above); running headless");
                headless = true;
            } else if (pipeline->Overlay()) {
                engine.SetImmediateGui(pipeline->Overlay());
            }
        }
        engine::LogInfo("[App | Start] Data folder: {}", engine::DataFolder().string());
        if (display && !headless)
            engine::LogInfo("[App | Start] Window {}x{} ({}x{} pixels, {:.0f} dpi)", display.window->Size().width,
                            display.window->Size().height, screen.Width(), screen.Height(), screen.Dpi());

        if (options.acceptTerms) {
            GdprManager::AcceptTermsOfService();
            engine::LogInfo("[App | Start] Terms of service accepted from the command line");
        }

        if (exitCode == 0 && !engine.LoadScene("Init")) exitCode = 1;
        if (exitCode == 0) {
            std::signal(SIGINT, OnStopSignal);
            std::signal(SIGTERM, OnStopSignal);
            FrameLimits limits;
            if (options.frames) limits.frames = *options.frames;
            limits.seconds = options.seconds;
            limits.screenshot = options.screenshot;
            limits.screenshotAt = options.screenshotAt;
            const auto presses = ParsePresses(options.pressButtons);
            AutoPlayer autoPlayer(engine, input);
            AutoPlayer* player = options.autoplay ? &autoPlayer : nullptr;
            if (headless) {
                exitCode = RunHeadlessFrames({engine, gui, pipeline.get(), presses, player}, limits, g_stopRequested);
            } else {
                exitCode = RunWindowedFrames(
                    {engine, *display.window, input, screen, *pipeline, options.safeArea, launched, player}, limits,
                    g_stopRequested);
            }
            GoToBackground(engine, pipeline.get(), kHeadlessFrameTime);
            engine::LogInfo("[App | Stop] Ran {} frames ({:.2f} game seconds)", engine.GetTime().FrameCount(),
                            engine.GetTime().GameTime());
        }
        engine.SetImmediateGui(&gui);
        pipeline.reset();  // before the engine it drew
        engine.RemoveFocusListener(&checkpoint);
    }
    if (!preferences.Flush()) exitCode = exitCode ? exitCode : 1;
    engine::InstallPreferenceStore(nullptr);
    engine::log::RemoveSink(&fileSink);
    engine::log::RemoveSink(&stdoutSink);
    return exitCode;
}

}  // namespace app
