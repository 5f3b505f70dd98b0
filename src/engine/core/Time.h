#pragma once
// The frame clock and the fixed-step clock. The engine advances it; everyone reads it.
#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;  // at most this much fixed stepping per frame

    // This frame's game seconds; the fixed step while a fixed step runs.
    float DeltaTime() const { return _inFixedStep ? kFixedDeltaTime : _deltaTime; }
    float FixedDeltaTime() const { return kFixedDeltaTime; }
    // Game seconds since start, at the frame or the fixed step being run.
    double GameTime() const { return _inFixedStep ? _fixedTime : _gameTime; }
    double RealTime() const { return _realTime; }            // seconds since start, from the clock source
    std::uint64_t FrameCount() const { return _frameCount; }
    std::uint64_t FixedStepCount() const { return _fixedStepCount; }
    bool InFixedStep() const { return _inFixedStep; }

private:
    friend class Engine;
    float _deltaTime = 0;
    double _gameTime = 0;
    double _fixedTime = 0;
    double _realTime = 0;
    double _fixedAccumulator = 0;
    std::uint64_t _frameCount = 0;
    std::uint64_t _fixedStepCount = 0;
    bool _inFixedStep = false;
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
    double NowSeconds() const override { return _now; }
    void Advance(double seconds) { _now += seconds; }

private:
    double _now = 0;
};

}  // namespace engine
