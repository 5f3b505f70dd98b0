#include "gameplay/autopilot/Autopilot.h"

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "gameplay/collaborators/DriveSystem.h"
#include "gameplay/level/PaintBall.h"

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
}

engine::Vec3 Autopilot::AimPoint(engine::Vec3 position) {
    const engine::Vec3 line = path_.Target(position, settings_.lookAhead);
    for (std::size_t k = 0; k < path_.Size(); ++k) {
        const std::size_t i = path_.Progress() + k;
        const engine::Vec3 p = path_.Point(i);
        const float d = engine::Length(Flat(p - position));
        if (d > settings_.ballReach) break;
        const PaintBall* ball = balls_[path_.BallIndex(i)].Get();
        if (ball && !ball->IsBurst() && d >= settings_.ballPassed) return p;
    }
    return line;
}

Autopilot::Hold Autopilot::Decide(const DriveSystem& car) {
    const engine::Transform& t = car.GetTransform();
    const engine::Vec3 position = t.Position();
    const engine::Vec3 toTarget = Flat(AimPoint(position) - position);
    const engine::Vec3 forward = Flat(t.Forward());
    // Positive: the aim point lies to the right (a positive turn about up turns right).
    float error = std::atan2(engine::Dot(toTarget, Flat(t.Right())), engine::Dot(toTarget, forward));
    if (const engine::Rigidbody* body = car.GetRigidbody()) error -= body->AngularVelocity().y * settings_.yawLead;
    const float deadband = settings_.deadbandDegrees * std::numbers::pi_v<float> / 180.0f;
    if (error > deadband) return Hold::Right;
    if (error < -deadband) return Hold::Left;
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
