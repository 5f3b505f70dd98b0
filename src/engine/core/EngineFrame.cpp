// One frame of the loop, in the order Engine.h documents.
#include "engine/core/ComponentLifecycle.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineImpl.h"
#include "engine/core/Log.h"

#include <cmath>
#include <utility>

namespace engine {
namespace {
// Frame times are floats summed into a double; a step that is due "exactly" must not wait a frame.
constexpr double kStepTolerance = 1e-9;
constexpr int kMaxFixedStepsPerFrame = static_cast<int>(Time::kMaximumDeltaTime / Time::kFixedDeltaTime);
}  // namespace

void Engine::RunFrame(float deltaSeconds) {
    Impl& impl = *_impl;
    if (impl.phase != FramePhase::Idle) {
        LogError("[Engine | RunFrame] Called from inside a frame; ignored");
        return;
    }
    if (!std::isfinite(deltaSeconds) || deltaSeconds < 0) deltaSeconds = 0;

    ComponentLifecycle::LoopGuard guard(*this);
    ++_time._frameCount;
    _time._deltaTime = deltaSeconds;
    _time._gameTime += deltaSeconds;
    _time._realTime = impl.clock->NowSeconds() - impl.clockStart;
    impl.routines.SetEndOfFrameOpen(true);

    // 1. Frame start: window and input, then the application's focus and pause changes.
    impl.phase = FramePhase::FrameStart;
    for (std::size_t i = 0; i < impl.frameStartHooks.size(); ++i) impl.frameStartHooks[i]();
    // Changes queued while these are delivered wait for the next frame.
    const auto appEvents = impl.appEvents;
    const std::size_t appEventCount = std::exchange(impl.appEventCount, 0);
    for (std::size_t i = 0; i < appEventCount; ++i) {
        const Impl::AppEvent event = appEvents[i];
        if (event.kind == Impl::AppEvent::Kind::Focus && event.value != _hasFocus) {
            _hasFocus = event.value;
            ComponentLifecycle::DeliverFocus(*this, event.value);
        } else if (event.kind == Impl::AppEvent::Kind::Pause && event.value != _paused) {
            _paused = event.value;
            ComponentLifecycle::DeliverPause(*this, event.value);
        }
    }

    // 2. Fixed steps.
    impl.phase = FramePhase::FixedStep;
    const double step = Time::kFixedDeltaTime;
    _time._fixedAccumulator += deltaSeconds;
    for (int steps = 0; _time._fixedAccumulator + kStepTolerance >= step; ++steps) {
        if (steps == kMaxFixedStepsPerFrame) {
            // A long frame runs at most the cap; the steps beyond it are dropped, not owed.
            _time._fixedAccumulator -= std::floor((_time._fixedAccumulator + kStepTolerance) / step) * step;
            if (_time._fixedAccumulator < 0) _time._fixedAccumulator = 0;
            break;
        }
        _time._fixedAccumulator -= step;
        ++_time._fixedStepCount;
        _time._fixedTime += step;
        _time._inFixedStep = true;
        ++impl.phaseSerial;
        ComponentLifecycle::RunFirstTicks(*this);
        ComponentLifecycle::RunTick(*this, ComponentLifecycle::Tick::FixedStep);
        if (_fixedStepSystem) _fixedStepSystem->Step(Time::kFixedDeltaTime);
        impl.routines.ResumeAfterFixedStep();
        _time._inFixedStep = false;
    }

    // 3. Frame calls, then the routines waiting for a frame, a delay or a condition.
    impl.phase = FramePhase::Frame;
    ++impl.phaseSerial;
    ComponentLifecycle::RunFirstTicks(*this);
    ComponentLifecycle::RunTick(*this, ComponentLifecycle::Tick::Frame);
    impl.routines.ResumeFramePhase();

    // 4. Late frame calls.
    impl.phase = FramePhase::LateFrame;
    ++impl.phaseSerial;
    ComponentLifecycle::RunTick(*this, ComponentLifecycle::Tick::LateFrame);

    // 5. Rendering, then the immediate-mode overlay.
    impl.phase = FramePhase::Render;
    ++impl.phaseSerial;
    if (_renderer) _renderer->Render();
    if (_immediateGui) ComponentLifecycle::RunTick(*this, ComponentLifecycle::Tick::ImmediateGui);

    // 6. End of frame.
    impl.phase = FramePhase::EndOfFrame;
    impl.routines.SetEndOfFrameOpen(false);
    impl.routines.ResumeEndOfFrame();

    // 7. Destruction, then a requested scene load.
    impl.phase = FramePhase::Cleanup;
    ComponentLifecycle::DestroyMarked(*this);
    if (impl.scenePending) {
        impl.scenePending = false;
        std::string scene = std::move(impl.pendingScene);
        impl.pendingScene.clear();
        LoadSceneNow(scene);
    }
    impl.phase = FramePhase::Idle;
}

}  // namespace engine
