#pragma once
// The two ways frames are run: headless at a fixed 1/60 s (reproducible; optionally drawn
// off-screen for a screenshot), and windowed on the real clock, paced to the display or
// to the engine's target frame rate.
#include <atomic>
#include <chrono>
#include <optional>
#include <string>

namespace engine {
class Engine;
class Input;
class ScreenInfo;
class Window;
}  // namespace engine

namespace app {

class FramePipeline;
class AutoPlayer;
class RunScript;

inline constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

struct FrameLimits {
    std::optional<long> frames;      // stop after this many frames
    std::optional<double> seconds;   // or once this much game time has passed
    std::string screenshot;          // save the frame at `screenshotAt` game seconds, then stop
    double screenshotAt = 0;
};

struct HeadlessRun {
    engine::Engine& engine;
    FramePipeline* pipeline = nullptr;  // set when frames are drawn off-screen
    RunScript& script;             // --press and --console
    AutoPlayer* player = nullptr;  // plays the game before each frame (--autoplay)
};

struct WindowedRun {
    engine::Engine& engine;
    engine::Window& window;
    engine::Input& input;
    engine::ScreenInfo& screen;
    FramePipeline& pipeline;
    const std::string& safeArea;
    std::chrono::steady_clock::time_point launched;
    RunScript& script;             // --console
    AutoPlayer* player = nullptr;  // plays the game before each frame (--autoplay)
};

// Both return the process exit code's contribution: 0, or 1 when a screenshot was asked
// for and not written. `stopRequested` is polled every frame (signals, the window closing).
int RunHeadlessFrames(const HeadlessRun& run, const FrameLimits& limits, const std::atomic<bool>& stopRequested);
int RunWindowedFrames(const WindowedRun& run, const FrameLimits& limits, const std::atomic<bool>& stopRequested);

// The phone app's exit: going to the background saves what the services keep.
void GoToBackground(engine::Engine& engine, FramePipeline* pipeline, float deltaSeconds);

}  // namespace app
