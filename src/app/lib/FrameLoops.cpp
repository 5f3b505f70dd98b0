/*
 * Runs the game frame by frame, either at a fixed step or on the real clock. In both loops the
 * script acts first, then the auto player, then the engine runs the frame and the pipeline closes
 * it, so scripted input is in place before the frame that reads it. A due screenshot is taken
 * after the pipeline's EndFrame and ends the run. The helpers at the top turn the limits into a
 * frame count and decide when the screenshot is due.
 */
#include "app/lib/FrameLoops.h"

#include "app/lib/AutoPlayer.h"
#include "app/lib/FramePipeline.h"
#include "app/lib/RunScript.h"
#include "app/lib/WindowEvents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptedImmediateGui.h"
#include "engine/render/GraphicsContext.h"

#include <algorithm>
#include <thread>

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// Float game time after n steps of 1/60 s lands a hair below n/60.
constexpr double kTimeSlack = 1e-4;
// Longest frame the real clock may report (a breakpoint, a dragged window).
constexpr float kMaxFrameTime = 0.25f;
constexpr int kDefaultFrameRate = 60;
// While paused the windowed loop wakes about every 100 ms, enough to keep handling window events
// at little cost.
constexpr int kPausedFrameRate = 10;

// Gives the number of frames to run, or -1 for no limit; a frame count wins over seconds. The
// added half rounds to the nearest frame: 2 seconds over the float 1/60 comes to just under 120,
// which a bare cast would cut to 119.
long FrameLimit(const FrameLimits& limits, float frameTime) {
    if (limits.frames) return *limits.frames;
    if (limits.seconds) return static_cast<long>(*limits.seconds / frameTime + 0.5);
    return -1;
}

// An empty path means no screenshot was asked for. With the slack, a game time of 1.99995 already
// counts as 2 seconds.
bool ScreenshotDue(const engine::Engine& engine, const FrameLimits& limits) {
    return !limits.screenshot.empty() && engine.GetTime().GameTime() + kTimeSlack >= limits.screenshotAt;
}

int SaveScreenshot(const engine::Engine& engine, const FramePipeline& pipeline, const std::string& path) {
    if (!pipeline.SaveScreenshot(path)) return 1;
    engine::LogInfo("[App | Screenshot] Saved {} at {:.2f} game seconds (frame {})", path, engine.GetTime().GameTime(),
                    engine.GetTime().FrameCount());
    return 0;
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

// The focus and pause changes are queued, so one more frame is run for them to be handled in.
// EndFrame then closes the overlay frame that the pipeline's Render opened.
void GoToBackground(engine::Engine& engine, FramePipeline* pipeline, float deltaSeconds) {
    engine.QueueFocusChange(false);
    engine.QueuePauseChange(true);
    engine.RunFrame(deltaSeconds);
    if (pipeline) pipeline->EndFrame();
}

// The real clock is read just to measure drawing cost; the game's step stays at kHeadlessFrameTime
// however long a frame takes, which keeps runs reproducible.
int RunHeadlessFrames(const HeadlessRun& run, const FrameLimits& limits, const std::atomic<bool>& stopRequested) {
    const long frameLimit = FrameLimit(limits, kHeadlessFrameTime);
    double drawnMs = 0, worstMs = 0;
    long drawn = 0;
    for (long frame = 0; (frameLimit < 0 || frame < frameLimit) && !stopRequested; ++frame) {
        run.script.BeforeFrame(frame);
        if (run.player) run.player->BeforeFrame();
        const Clock::time_point start = Clock::now();
        run.engine.RunFrame(kHeadlessFrameTime);
        if (run.pipeline) {
            run.pipeline->EndFrame();
            run.pipeline->Context().Finish();  // so the frame's cost is counted in this frame
            const double ms = Milliseconds(Clock::now() - start);
            drawnMs += ms;
            worstMs = std::max(worstMs, ms);
            ++drawn;
        }
        // With a pipeline set, this frame was counted above, so drawn is at least 1 in the mean.
        if (run.pipeline && ScreenshotDue(run.engine, limits)) {
            engine::LogInfo("[App | Screenshot] {} off-screen frames: mean {:.2f} ms, worst {:.2f} ms", drawn,
                            drawnMs / static_cast<double>(drawn), worstMs);
            return SaveScreenshot(run.engine, *run.pipeline, limits.screenshot);
        }
    }
    // Reached when the frame limit or a stop request ended the loop first, or when there is no
    // pipeline to draw with.
    if (!limits.screenshot.empty()) {
        engine::LogError("[App | Screenshot] The run ended before {:.2f} game seconds; no screenshot saved",
                         limits.screenshotAt);
        return 1;
    }
    return 0;
}

int RunWindowedFrames(const WindowedRun& run, const FrameLimits& limits, const std::atomic<bool>& stopRequested) {
    const WindowEventTargets targets{run.window, run.engine, run.input, run.screen, run.pipeline.Overlay(), run.safeArea};
    Clock::time_point last = Clock::now();
    bool presented = false;
    while (!stopRequested) {
        if (!PumpWindowEvents(targets)) break;
        const Clock::time_point start = Clock::now();
        // A 3-second stall is passed on as 0.25 s, so the game does not leap ahead. The clock was
        // set just before the loop, which makes the first step close to zero.
        const float dt = std::clamp(std::chrono::duration<float>(start - last).count(), 0.0f, kMaxFrameTime);
        last = start;
        run.script.BeforeFrame(static_cast<long>(run.engine.GetTime().FrameCount()));
        if (run.player) run.player->BeforeFrame();
        run.engine.RunFrame(dt);
        run.pipeline.EndFrame();
        // Returns before Present, so the captured frame is not shown in the window.
        if (ScreenshotDue(run.engine, limits)) return SaveScreenshot(run.engine, run.pipeline, limits.screenshot);
        run.pipeline.Present();
        if (!presented) {
            presented = true;
            engine::LogInfo("[App | Window] First frame presented {:.0f} ms after launch",
                            Milliseconds(Clock::now() - run.launched));
        }
        // Compares the engine's own frame counter, not a count of passes through this loop.
        if ((limits.frames && static_cast<long>(run.engine.GetTime().FrameCount()) >= *limits.frames) ||
            (limits.seconds && run.engine.GetTime().GameTime() + kTimeSlack >= *limits.seconds))
            break;
        // Vsync paces the swap where the display has it; the cap also holds where a driver
        // accepts vsync without waiting (the off-screen one does) and while minimised.
        const int target = run.engine.IsPaused()             ? kPausedFrameRate
                           : run.engine.TargetFrameRate() > 0 ? run.engine.TargetFrameRate()
                                                              : kDefaultFrameRate;
        // Sleeps until a point measured from the frame's start, so work already done is part of
        // the budget: at 60 frames a second, 5 ms of work leaves about 11.7 ms. If the point has
        // passed, the call returns at once.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(1.0 / target)));
    }
    return 0;
}

}  // namespace app
