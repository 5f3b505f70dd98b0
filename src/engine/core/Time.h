#pragma once
// The frame clock and the fixed-step clock. The engine advances it; everyone reads it.
#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;  // at most this much fixed stepping per frame

    // This frame's game seconds; the fixed step while a fixed step runs.
    float DeltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    float FixedDeltaTime() const { return kFixedDeltaTime; }
    // Game seconds since start, at the frame or the fixed step being run.
    double GameTime() const { return inFixedStep_ ? fixedTime_ : gameTime_; }
    double RealTime() const { return realTime_; }            // seconds since start, from the clock source
    std::uint64_t FrameCount() const { return frameCount_; }
    std::uint64_t FixedStepCount() const { return fixedStepCount_; }
    bool InFixedStep() const { return inFixedStep_; }

private:
    friend class Engine;
    float deltaTime_ = 0;
    double gameTime_ = 0;
    double fixedTime_ = 0;
    double realTime_ = 0;
    double fixedAccumulator_ = 0;
    std::uint64_t frameCount_ = 0;
    std::uint64_t fixedStepCount_ = 0;
    bool inFixedStep_ = false;
};

// Source of real time. The window loop uses the steady clock; tests use a VirtualClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double NowSeconds() const = 0;
};

class SteadyClock final : public Clock {
public:
    double NowSeconds() const override;
};

class VirtualClock final : public Clock {
public:
    double NowSeconds() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0;
};

}  // namespace engine
