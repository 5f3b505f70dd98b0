#include "gameplay/autopilot/Autopilot.h"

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

void Autopilot::Plan(const std::vector<engine::Handle<PaintBall>>& balls, const DriveSystem& car) {
    balls_ = balls;
    positions_.clear();
    for (const auto& ball : balls_)
        positions_.push_back(ball ? ball->GetTransform().Position() : car.GetTransform().Position());
    const engine::Transform& t = car.GetTransform();
    path_.Build(positions_, t.Position(), engine::Normalized(Flat(t.Forward())));
    held_ = Hold::None;
    lastTurn_ = Hold::Right;
    slowFrames_ = recoverLeft_ = 0;
}

bool Autopilot::Reachable(engine::Vec3 point, const Pose& pose) const {
    // Inside the circle the car turns on at full lock it can only orbit the point.
    const engine::Vec3 to = Flat(point - pose.position);
    const float side = engine::Dot(to, pose.right) >= 0 ? 1.0f : -1.0f;
    const float radius = std::max(pose.speed, settings_.minSpeed) / settings_.turnRate;
    const engine::Vec3 centre = pose.right * (side * radius);
    return engine::Length(to - centre) >= radius * settings_.reachMargin;
}

engine::Vec3 Autopilot::AimPoint(const Pose& pose) {
    const engine::Vec3 position = pose.position;
    path_.Target(position, settings_.lookAhead);  // moves the progress on
    for (std::size_t k = 0; k < path_.Size(); ++k) {
        const std::size_t i = path_.Progress() + k;
        const engine::Vec3 p = path_.Point(i);
        const float d = engine::Length(Flat(p - position));
        if (d > settings_.ballReach) break;
        const PaintBall* ball = balls_[path_.BallIndex(i)].Get();
        if (ball && !ball->IsBurst() && d >= settings_.ballPassed && Reachable(p, pose)) return p;
    }
    // The first line point far enough on that the car can turn to it.
    for (std::size_t k = 0; k < path_.Size(); ++k) {
        const engine::Vec3 p = path_.Point(path_.Progress() + k);
        if (engine::Length(Flat(p - position)) >= settings_.lookAhead && Reachable(p, pose)) return p;
    }
    return path_.Point(path_.Progress() + 1);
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
    if (recoverLeft_ > 0) {
        --recoverLeft_;
        return lastTurn_;
    }
    slowFrames_ = pose.speed < settings_.stuckSpeed ? slowFrames_ + 1 : 0;
    if (slowFrames_ > settings_.stuckFrames) {
        slowFrames_ = 0;
        recoverLeft_ = settings_.recoverFrames;
        lastTurn_ = lastTurn_ == Hold::Left ? Hold::Right : Hold::Left;
        return lastTurn_;
    }
    // Positive: the aim point lies to the right (a positive turn about up turns right).
    float error = std::atan2(engine::Dot(toTarget, Flat(t.Right())), engine::Dot(toTarget, forward));
    if (rb) error -= rb->AngularVelocity().y * settings_.yawLead;
    const float deadband = settings_.deadbandDegrees * std::numbers::pi_v<float> / 180.0f;
    if (error > deadband) return lastTurn_ = Hold::Right;
    if (error < -deadband) return lastTurn_ = Hold::Left;
    return Hold::None;
}

void Autopilot::Apply(Hold want, engine::Input& input) {
    if (want == held_) return;
    if (want == Hold::None) {
        input.ScriptPointerUp();
        held_ = Hold::None;
        return;
    }
    const engine::Vec2 screen = input.ScreenSize().x > 0 ? input.ScreenSize() : kFallbackScreen;
    const engine::Vec2 at{want == Hold::Left ? screen.x * 0.25f : screen.x * 0.75f, screen.y * 0.5f};
    // Sliding the held finger across the middle changes sides without a new touch.
    if (held_ == Hold::None)
        input.ScriptPointerDown(at);
    else
        input.ScriptPointerMove(at);
    held_ = want;
}

void Autopilot::Update(const DriveSystem& car, engine::Input& input) {
    if (!car.MotorOn()) {
        // Armed: a tap starts the motor (down this frame, up the next).
        if (held_ != Hold::None)
            Apply(Hold::None, input);
        else if (car.NextTouchTurnsMotorOn())
            Apply(Hold::Right, input);
        return;
    }
    Apply(Decide(car), input);
}

void Autopilot::Release(engine::Input& input) { Apply(Hold::None, input); }
