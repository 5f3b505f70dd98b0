#pragma once
// The application, wired once. The game (windowed or headless), the batch runner, the tests'
// game and the benchmarks all build it here, so a component registered for the game is
// registered for every one of them.
//
// Made in this order: the window or the off-screen frame (when asked), the sound device
// (loopback when headless), the engine with its physics world and input, the screen the
// game sees, every component type of the catalogue, the event system, the immediate-mode
// GUI and, when there is a frame to draw, the frame pipeline. Taken down in the reverse
// order. Loading a first scene is the caller's: the game loads "Init", the others build
// what they play.
#include <memory>
#include <string>

namespace engine {
class AudioDevice;
class Engine;
class GraphicsContext;
class Input;
class PhysicsWorld;
class ScreenInfo;
class QualitySettings;
class ScriptedImmediateGui;
class WavRecorder;
class Window;
}  // namespace engine

namespace app {

class FramePipeline;

struct AppConfig {
    bool windowed = false;   // a window where there is a display; without one (or when it fails) headless
    bool offScreen = false;  // headless runs draw off-screen (a screenshot, a benchmark)
    std::string assetRoot;   // empty: the build's assets
    // The window or the off-screen frame, in screen units, and the phone mimicry.
    int width = 540;
    int height = 960;
    std::string safeArea;    // "notch" or pixel insets "left,right,top,bottom"
    bool vsync = true;
    bool gles = false;       // a GLES 3.0 context instead of OpenGL 3.3 core
    std::string quality;     // the quality level to start at; empty: the default for the driver
    std::string audioOut;    // record the mix to this WAV file; the run then mixes silently
};

class AppContext {
public:
    explicit AppContext(const AppConfig& config);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // True without a window: asked for, no display, or the window or its renderer did not start.
    bool Headless() const { return _headless; }
    // An off-screen frame was asked for and cannot be drawn; GraphicsContext() tells whether
    // the context or the renderer did not start (each logged its reason).
    bool OffScreenFailed() const { return _offScreen && !_pipeline; }

    engine::Engine& Engine() const { return *_engine; }
    engine::PhysicsWorld& Physics() const { return *_physics; }
    engine::Input& Input() const { return *_input; }
    engine::AudioDevice& Audio() const { return *_audio; }
    engine::ScreenInfo& Screen() const { return *_screen; }
    engine::ScriptedImmediateGui& Gui() const { return *_gui; }
    // The window (hidden for an off-screen frame) and its context; nullptr when nothing is drawn.
    engine::Window* Window() const { return _window.get(); }
    engine::GraphicsContext* GraphicsContext() const { return _context.get(); }
    FramePipeline* Pipeline() const { return _pipeline.get(); }
    // The engine's quality levels ("config/quality.json"), read in every run, drawn or not.
    engine::QualitySettings& Quality() const { return *_quality; }

private:
    // Made before the engine and kept until after it: components release GPU resources as
    // the engine goes. The context is declared after its window, so it goes first.
    std::unique_ptr<engine::Window> _window;
    std::unique_ptr<engine::GraphicsContext> _context;
    // Kept for the whole run, past the engine: the audio service and its clips find it as the engine's device.
    std::unique_ptr<engine::AudioDevice> _audio;
    std::unique_ptr<engine::WavRecorder> _recorder;  // hears the device, so it goes first
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<engine::PhysicsWorld> _physics;
    std::unique_ptr<engine::Input> _input;
    std::unique_ptr<engine::ScreenInfo> _screen;
    std::unique_ptr<engine::ScriptedImmediateGui> _gui;
    std::unique_ptr<engine::QualitySettings> _quality;
    std::unique_ptr<FramePipeline> _pipeline;  // before the engine it draws
    bool _headless = true;
    bool _offScreen = false;

    bool OpenDisplay(const AppConfig& config, bool headless);
};

}  // namespace app
