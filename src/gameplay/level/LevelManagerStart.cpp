// Where the car starts, as the plan has it, and the balls it bursts there.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "gameplay/car/DriveSystem.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/level/PaintBall.h"
#include "gameplay/level/StartPlacement.h"
#include "gameplay/paint/SplatManager.h"

namespace {
constexpr float kCarLift = 0.15f;
}  // namespace

// The plan holds indices into _currentPaintBalls, so the balls must be collected before this runs.
// A ball that is missing at its planned index sends the car to the last branch instead of failing.
void LevelManager::SetupCarStartPosition() {
    DriveSystem* drive = _car.Get();
    if (!drive) return;  // BuildLevelCore logged why
    engine::Transform& car = drive->GetTransform();
    const StartPlan& start = _plan.start;
    // The pose comes from the built balls; the plan says which.
    const auto ball = [&](std::int32_t i) -> const PaintBall* {
        // The sign is tested before the cast, since the plan's -1 for no ball would turn into a
        // huge index. A ball destroyed since collection gives null too.
        return i >= 0 && static_cast<std::size_t>(i) < _currentPaintBalls.size() ? _currentPaintBalls[static_cast<std::size_t>(i)].Get()
                                                                                 : nullptr;
    };
    const PaintBall* on = ball(start.ball);
    const PaintBall* facing = ball(start.facing);

    if (start.kind == StartPlan::Kind::StartBall && on) {
        car.SetPosition(on->GetTransform().Position());
        car.SetRotation(LookRotation(on->GetTransform().Up()));
    } else if (start.kind == StartPlan::Kind::Pair && on && facing) {
        if (start.exhausted)
            engine::LogWarning("[LevelManager | SetupCarStartPosition] Level {}: no start found in {} draws; starting at ball {}",
                               _levelNumber, _maxStartPositionDraws, start.ball);
        // The heading is taken between the two balls, before the car is lifted, so the lift does
        // not tilt it.
        const engine::Vec3 from = on->GetTransform().Position();
        car.SetPosition(from);
        car.SetRotation(LookRotation(facing->GetTransform().Position() - from));
    } else {
        // No pair to face along: stand on the one ball (or the level's centre), facing the
        // level's forward.
        engine::LogWarning("[LevelManager | SetupCarStartPosition] Level {} has {} paint ball(s); the car starts facing forward",
                           _levelNumber, _currentPaintBalls.size());
        car.SetPosition(on ? on->GetTransform().Position() : LevelRoot().GetTransform().Position());
        car.SetRotation(LevelRoot().GetTransform().Rotation());
    }
    // Applied last and along the world's vertical, so all three branches get the same clearance
    // whatever way the car faces.
    car.SetPosition(car.Position() + engine::Vec3{0, kCarLift, 0});
    BurstStartBalls();
}

// Uses _car unchecked and relies on SetupCarStartPosition having returned early without one. The
// car must already be in its final place, because the distances are measured from there.
void LevelManager::BurstStartBalls() {
    const engine::Vec3 carPosition = _car->GetTransform().Position();
    SplatManager* splats = _currentSplatManager.Get();
    for (const auto& ball : _currentPaintBalls) {
        PaintBall* b = ball.Get();
        // The distance includes the lift: a ball at the car's start point is 0.15 away, so a
        // smaller _carInitialCriticalSplatDistance would leave even that ball standing. A ball
        // exactly at the limit is burst.
        if (!b || engine::Length(b->GetTransform().Position() - carPosition) > _carInitialCriticalSplatDistance) continue;
        // The ball is only deactivated and stays in the list, so the plan's indices remain valid.
        // Without a splat manager it disappears and leaves no splats.
        b->GetObject().SetActive(false);
        if (splats) splats->SpawnSplats(b->GetTransform(), false);
    }
}
