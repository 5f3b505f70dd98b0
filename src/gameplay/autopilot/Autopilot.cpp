#include "gameplay/autopilot/Autopilot.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "gameplay/car/DriveSystem.h"
#include "gameplay/level/PaintBall.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr engine::Vec2 kFallbackScreen{540, 960};

engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

void Autopilot::Plan(const std::vector<engine::Handle<PaintBall>>& balls, const DriveSystem& car, std::uint32_t seed) {
    _balls = balls;
    _positions.clear();
    for (const auto& ball : _balls)
        _positions.push_back(ball ? ball->GetTransform().Position() : car.GetTransform().Position());
    const engine::Transform& t = car.GetTransform();
    _path.Build(_positions, t.Position(), engine::Normalized(Flat(t.Forward())));
    _held = Hold::None;
    _lastTurn = Hold::Right;
    _slowFrames = _recoverLeft = 0;
    _historyCount = 0;
    _random = 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(seed) * 0xBF58476D1CE4E5B9ull);
    _aimWander = 0;
    _lapseUntil = -1;
    _humanHold = Hold::None;
    _burstSeen = -1;
    _progressAt = -1;
    _focused = false;
}

float Autopilot::Clumsiness() const {
    // A driver who has burst nothing for a while concentrates until the next burst, as a
    // person circling a missed ball would. (A car pinned inside the loop stays pinned: the
    // perfect driver's curb recovery does not lift it back over.)
    if (_focused) return 0;
    return 1.0f - std::clamp(_settings.skill, 0.0f, 1.0f);
}

void Autopilot::WatchProgress(double now) {
    if (_settings.skill >= 1) return;
    std::int32_t burst = 0;
    for (const auto& ball : _balls)
        if (const PaintBall* b = ball.Get(); !b || b->IsBurst()) ++burst;
    if (burst != _burstSeen || _progressAt < 0) {
        _burstSeen = burst;
        _progressAt = now;
        _focused = false;
    } else if (now - _progressAt > _settings.focusAfterSeconds) {
        _focused = true;
    }
}

float Autopilot::Unit() {
    // splitmix64: the same numbers on every platform, unlike the standard distributions.
    std::uint64_t z = (_random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

Autopilot::Hold Autopilot::Humanise(Hold want, double now, float deltaTime) {
    const float clumsiness = Clumsiness();
    if (clumsiness <= 0) return want;
    _history[_historyCount++ % kHistory] = {now, want};
    // A lapse keeps the finger as it is, whatever the road does meanwhile.
    if (now < _lapseUntil) return _humanHold;
    if (Unit() < clumsiness * _settings.lapsesPerSecond * deltaTime) {
        _lapseUntil = now + 0.15 + 0.3 * Unit();
        return _humanHold;
    }
    // The newest decision old enough to have reached the finger.
    const double delay = clumsiness * _settings.reactionSeconds;
    const std::size_t kept = std::min(_historyCount, kHistory);
    for (std::size_t k = 0; k < kept; ++k) {
        const Decision& d = _history[(_historyCount - 1 - k) % kHistory];
        if (now - d.time >= delay - 1e-6) {
            _humanHold = d.hold;
            break;
        }
    }
    return _humanHold;
}

bool Autopilot::Reachable(engine::Vec3 point, const Pose& pose) const {
    // Inside the circle the car turns on at full lock it can only orbit the point.
    const engine::Vec3 to = Flat(point - pose.position);
    const float side = engine::Dot(to, pose.right) >= 0 ? 1.0f : -1.0f;
    const float radius = std::max(pose.speed, _settings.minSpeed) / _settings.turnRate;
    const engine::Vec3 centre = pose.right * (side * radius);
    return engine::Length(to - centre) >= radius * _settings.reachMargin;
}

engine::Vec3 Autopilot::AimPoint(const Pose& pose) {
    const engine::Vec3 position = pose.position;
    _path.Target(position, _settings.lookAhead);  // moves the progress on
    for (std::size_t k = 0; k < _path.Size(); ++k) {
        const std::size_t i = _path.Progress() + k;
        const engine::Vec3 p = _path.Point(i);
        const float d = engine::Length(Flat(p - position));
        if (d > _settings.ballReach) break;
        const PaintBall* ball = _balls[_path.BallIndex(i)].Get();
        if (ball && !ball->IsBurst() && d >= _settings.ballPassed && Reachable(p, pose)) return p;
    }
    // The first line point far enough on that the car can turn to it.
    for (std::size_t k = 0; k < _path.Size(); ++k) {
        const engine::Vec3 p = _path.Point(_path.Progress() + k);
        if (engine::Length(Flat(p - position)) >= _settings.lookAhead && Reachable(p, pose)) return p;
    }
    return _path.Point(_path.Progress() + 1);
}

Autopilot::Hold Autopilot::Decide(const DriveSystem& car) {
    const engine::Transform& t = car.GetTransform();
    const engine::Vec3 position = t.Position();
    const engine::Vec3 forward = Flat(t.Forward());
    const engine::Rigidbody* rb = car.GetRigidbody();
    const Pose pose{position, engine::Normalized(Flat(t.Right())), rb ? engine::Length(Flat(rb->Velocity())) : 0.0f};
    const engine::Vec3 toTarget = Flat(AimPoint(pose) - position);
    // Pressed against a curb the aim can lie straight ahead and stay there; the other lock
    // from the last turn swings the nose free.
    if (_recoverLeft > 0) {
        --_recoverLeft;
        return _lastTurn;
    }
    _slowFrames = pose.speed < _settings.stuckSpeed ? _slowFrames + 1 : 0;
    if (_slowFrames > _settings.stuckFrames) {
        _slowFrames = 0;
        _recoverLeft = _settings.recoverFrames;
        _lastTurn = _lastTurn == Hold::Left ? Hold::Right : Hold::Left;
        return _lastTurn;
    }
    // Positive: the aim point lies to the right (a positive turn about up turns right).
    float error = std::atan2(engine::Dot(toTarget, Flat(t.Right())), engine::Dot(toTarget, forward));
    if (rb) error -= rb->AngularVelocity().y * _settings.yawLead;
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    float deadbandDegrees = _settings.deadbandDegrees;
    if (const float clumsiness = Clumsiness(); clumsiness > 0) {
        // The aim wanders slowly about the line (a mean-reverting random walk, ~0.5 s memory).
        const float amplitude = clumsiness * _settings.aimNoiseDegrees * kRadians;
        _aimWander += (-_aimWander * 0.035f) + amplitude * 0.35f * (2.0f * Unit() - 1.0f);
        error += _aimWander;
        deadbandDegrees += clumsiness * _settings.lateDegrees;
    }
    const float deadband = deadbandDegrees * kRadians;
    if (error > deadband) return _lastTurn = Hold::Right;
    if (error < -deadband) return _lastTurn = Hold::Left;
    return Hold::None;
}

void Autopilot::Apply(Hold want, engine::Input& input) {
    if (want == _held) return;
    if (want == Hold::None) {
        input.ScriptPointerUp();
        _held = Hold::None;
        return;
    }
    const engine::Vec2 screen = input.ScreenSize().x > 0 ? input.ScreenSize() : kFallbackScreen;
    const engine::Vec2 at{want == Hold::Left ? screen.x * 0.25f : screen.x * 0.75f, screen.y * 0.5f};
    // Sliding the held finger across the middle changes sides without a new touch.
    if (_held == Hold::None)
        input.ScriptPointerDown(at);
    else
        input.ScriptPointerMove(at);
    _held = want;
}

void Autopilot::Update(const DriveSystem& car, engine::Input& input) {
    if (!car.MotorOn()) {
        // Armed: a tap starts the motor (down this frame, up the next).
        if (_held != Hold::None)
            Apply(Hold::None, input);
        else if (car.NextTouchTurnsMotorOn())
            Apply(Hold::Right, input);
        return;
    }
    const engine::Time& clock = car.GetEngine().GetTime();
    const float deltaTime = clock.DeltaTime() > 0 ? clock.DeltaTime() : 1.0f / 60.0f;
    WatchProgress(clock.GameTime());
    Apply(Humanise(Decide(car), clock.GameTime(), deltaTime), input);
}

void Autopilot::Release(engine::Input& input) { Apply(Hold::None, input); }
