/*
 * Decides first how the run can be drawn, then builds the services around one engine to suit. A
 * run that asked for a window can only step down to headless, and it does so instead of failing
 * when the display, the window, its context or the renderer is missing. The audio device, the
 * screen set-up and the choice of GUI all follow that decision. Callers learn the outcome from the
 * accessors, since the constructor returns nothing.
 */
#include "app/lib/AppContext.h"

#include "app/lib/ComponentCatalog.h"
#include "app/lib/FramePipeline.h"
#include "app/lib/ScreenSetup.h"
#include "engine/core/AssetRoot.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavRecorder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/ScriptedImmediateGui.h"
#include "engine/core/Templates.h"
#include "engine/imgui/ImGuiOverlay.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/system/BuildInfo.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScreenInfo.h"
#include "platform/url/OpenUrl.h"

#include <cstdlib>

namespace app {
namespace {
// Only the presence of a variable counts, so one set to an empty string still passes and creating
// the window then settles the matter.
bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }
}  // namespace

// Leaves both the window and its context, or neither: a window whose context fails is dropped
// again, so later code can test either one.
bool AppContext::OpenDisplay(const AppConfig& config, bool headless) {
    engine::WindowConfig window;
    window.width = config.width;
    window.height = config.height;
    window.headless = headless;
    window.vsync = config.vsync;
    window.flavor = config.gles ? engine::GlFlavor::Es30 : engine::GlFlavor::Desktop33;
    _window = engine::Window::Create(window);
    if (_window) _context = engine::GraphicsContext::Create(*_window);
    if (!_context) _window.reset();
    return _context != nullptr;
}

AppContext::AppContext(const AppConfig& config) {
    _headless = !config.windowed;
    if (!_headless && !HasDisplay()) {
        engine::LogInfo("[App | Start] No display; running headless");
        _headless = true;
    }
    if (!_headless && !OpenDisplay(config, false)) {
        engine::LogInfo("[App | Start] No window (see above); running headless");
        _headless = true;
    }
    // A player at a window may be sent to the terms page or the store; headless runs only log it.
    if (!_headless) platform::SetUrlOpener(platform::SystemUrlOpener());
    // Reads the settled _headless, not the request, so a run that wanted a window and lost it
    // still gets its off-screen frame; with a working window this stays false.
    _offScreen = _headless && config.offScreen;
    // The result can be ignored: without a context no pipeline is made, and OffScreenFailed()
    // reports that.
    if (_offScreen) OpenDisplay(config, true);

    // A recording needs the mix in hand, which only the loopback device gives.
    const bool record = !config.audioOut.empty();
    _audio = std::make_unique<engine::AudioDevice>(engine::AudioDeviceConfig{.headless = _headless || record});
    if (record && _audio->IsLoopback()) {
        _recorder = std::make_unique<engine::WavRecorder>(config.audioOut, _audio->SampleRate());
        // The tap is set only when the recorder is really recording.
        if (_recorder->IsRecording()) _audio->SetTap(_recorder.get());
    }
    engine::EngineConfig engineConfig;
    engineConfig.assetRoot = config.assetRoot.empty() ? std::string(engine::DefaultAssetRoot()) : config.assetRoot;
    _engine = std::make_unique<engine::Engine>(engineConfig);
    _audio->AttachTo(*_engine);
    _physics = std::make_unique<engine::PhysicsWorld>(*_engine);
    _input = std::make_unique<engine::Input>();
    _input->AttachTo(*_engine);
    _screen = std::make_unique<engine::ScreenInfo>();
    _screen->AttachTo(*_engine);
    // An off-screen run has a _window too, so _headless must be tested as well; such a run takes
    // its size from the config.
    if (_window && !_headless) ApplyWindowScreen(*_window, config.safeArea, *_screen, *_input);
    else ApplyHeadlessScreen(config.width, config.height, config.safeArea, *_screen, *_input);

    RegisterGameComponents(_engine->Components());
    engine::Object& eventSystem = _engine->CreateObject("EventSystem");
    eventSystem.AddComponent<engine::EventSystem>();
    // Keeps the event system alive across the scene loads the caller makes later.
    _engine->DontDestroyOnLoad(eventSystem);
    _gui = std::make_unique<engine::ScriptedImmediateGui>();
    _engine->SetImmediateGui(_gui.get());

    _quality = std::make_unique<engine::QualitySettings>();
    _quality->LoadFile(engineConfig.assetRoot + "/config/quality.json");
    // The default goes in before the requested level, so an unknown name leaves a usable level in
    // place. Without a context the default is chosen from an empty description.
    _quality->SetQualityLevel(_quality->DefaultIndex(_context ? _context->Description() : std::string()));
    if (!config.quality.empty() && !_quality->SetQualityLevel(config.quality))
        engine::LogWarning("[App | Start] No quality level '{}'; staying at '{}'", config.quality, _quality->Current().name);

    // Nothing to draw with: the scripted GUI installed above stays the engine's GUI.
    if (!_context) return;
    _pipeline = FramePipeline::Create(*_engine, *_context, !_headless && engine::IsDevelopmentBuild());
    if (_pipeline) _pipeline->Renderer().SetQuality(_quality.get());
    // The window and context are kept here, so Headless(), not Window(), tells how the run goes
    // on. An off-screen run is headless already and skips this branch.
    if (!_pipeline && !_headless) {
        engine::LogInfo("[App | Start] The renderer did not start (see above); running headless");
        _headless = true;
    } else if (_pipeline && _pipeline->Overlay()) {
        _engine->SetImmediateGui(_pipeline->Overlay());
    }
}

AppContext::~AppContext() {
    // The overlay belongs to the pipeline, so the engine is pointed back at the scripted GUI
    // before the pipeline is destroyed.
    _engine->SetImmediateGui(_gui.get());
    _pipeline.reset();  // before the engine it drew
    // Members are destroyed after this body, the recorder before the device, so the device must
    // let go of its pointer here.
    if (_recorder) _audio->SetTap(nullptr);
}

}  // namespace app
