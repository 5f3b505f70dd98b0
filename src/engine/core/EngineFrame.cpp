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
    Impl& impl = *impl_;
    if (impl.phase != FramePhase::Idle) {
        LogError("[Engine | RunFrame] Called from inside a frame; ignored");
        return;
    }
    if (!std::isfinite(deltaSeconds) || deltaSeconds < 0) deltaSeconds = 0;

    ComponentLifecycle::LoopGuard guard(*this);
    ++time_.frameCount_;
    time_.deltaTime_ = deltaSeconds;
    time_.gameTime_ += deltaSeconds;
    time_.realTime_ = impl.clock->NowSeconds() - impl.clockStart;
    impl.routines.SetEndOfFrameOpen(true);

    // 1. Frame start: window and input, then the application's focus and pause changes.
    impl.phase = FramePhase::FrameStart;
    for (std::size_t i = 0; i < impl.frameStartHooks.size(); ++i) impl.frameStartHooks[i]();
    // Changes queued while these are delivered wait for the next frame.
    const auto appEvents = impl.appEvents;
    const std::size_t appEventCount = std::exchange(impl.appEventCount, 0);
    for (std::size_t i = 0; i < appEventCount; ++i) {
        const Impl::AppEvent event = appEvents[i];
        if (event.kind == Impl::AppEvent::Kind::Focus && event.value != hasFocus_) {
            hasFocus_ = event.value;
            ComponentLifecycle::DeliverFocus(*this, event.value);
        } else if (event.kind == Impl::AppEvent::Kind::Pause && event.value != paused_) {
            paused_ = event.value;
            ComponentLifecycle::DeliverPause(*this, event.value);
        }
    }

    // 2. Fixed steps.
    impl.phase = FramePhase::FixedStep;
    const double step = Time::kFixedDeltaTime;
    time_.fixedAccumulator_ += deltaSeconds;
    for (int steps = 0; time_.fixedAccumulator_ + kStepTolerance >= step; ++steps) {
        if (steps == kMaxFixedStepsPerFrame) {
            // A long frame runs at most the cap; the steps beyond it are dropped, not owed.
            time_.fixedAccumulator_ -= std::floor((time_.fixedAccumulator_ + kStepTolerance) / step) * step;
            if (time_.fixedAccumulator_ < 0) time_.fixedAccumulator_ = 0;
            break;
        }
        time_.fixedAccumulator_ -= step;
        ++time_.fixedStepCount_;
        time_.fixedTime_ += step;
        time_.inFixedStep_ = true;
        ++impl.phaseSerial;
        ComponentLifecycle::RunFirstTicks(*this);
        ComponentLifecycle::RunTick(*this, ComponentLifecycle::Tick::FixedStep);
        if (fixedStepSystem_) fixedStepSystem_->Step(Time::kFixedDeltaTime);
        impl.routines.ResumeAfterFixedStep();
        time_.inFixedStep_ = false;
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
    if (renderer_) renderer_->Render();
    if (immediateGui_) ComponentLifecycle::RunTick(*this, ComponentLifecycle::Tick::ImmediateGui);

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
