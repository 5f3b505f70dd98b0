// Where the car starts, and the balls it bursts there.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "gameplay/car/DriveSystem.h"
#include "gameplay/paint/SplatManager.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/level/PaintBall.h"
#include "gameplay/level/SharedRandom.h"
#include "gameplay/level/StartPlacement.h"

namespace {
constexpr float kCarLift = 0.15f;

// Puts the car on `from`, looking at `to`; returns its heading relative to its parent.
float PlaceCar(engine::Transform& car, engine::Vec3 from, engine::Vec3 to) {
    car.SetPosition(from);
    car.SetRotation(LookRotation(to - from));
    return car.LocalEulerAngles().y;
}
}  // namespace

void LevelManager::SetupCarStartPosition() {
    DriveSystem* drive = _car.Get();
    if (!drive) return;  // BuildLevelCore logged why
    engine::Transform& car = drive->GetTransform();

    _ballPositions.clear();
    for (const auto& ball : _currentPaintBalls)
        if (const PaintBall* b = ball.Get()) _ballPositions.push_back(b->GetTransform().Position());

    const PaintBall* startBall = nullptr;
    for (const auto& ball : _currentPaintBalls)
        if (const PaintBall* b = ball.Get(); b && b->IsStartSplat()) {
            startBall = b;
            break;
        }

    if (startBall) {
        car.SetPosition(startBall->GetTransform().Position());
        car.SetRotation(LookRotation(startBall->GetTransform().Up()));
    } else if (_ballPositions.size() >= 2) {
        PlaceCarByRandomPair(car);
    } else {
        // No pair to face along: stand on the one ball (or the level's centre), facing the
        // level's forward.
        engine::LogWarning("[LevelManager | SetupCarStartPosition] Level {} has {} paint ball(s); the car starts facing forward",
                           _levelNumber, _ballPositions.size());
        car.SetPosition(_ballPositions.empty() ? LevelRoot().GetTransform().Position() : _ballPositions.front());
        car.SetRotation(LevelRoot().GetTransform().Rotation());
    }
    car.SetPosition(car.Position() + engine::Vec3{0, kCarLift, 0});
    BurstStartBalls();
}

void LevelManager::PlaceCarByRandomPair(engine::Transform& car) {
    const auto count = static_cast<std::int32_t>(_ballPositions.size());
    auto& random = Vantorel::SharedRandom::Instance();
    for (std::int32_t attempt = 0; attempt < _maxStartPositionDraws; ++attempt) {
        const std::int32_t i = random.GetRandomInt(0, count);
        const std::int32_t j = NearestOther(_ballPositions, i);
        if (j < 0) continue;
        if (IsAcceptedStartHeading(PlaceCar(car, _ballPositions[static_cast<std::size_t>(i)], _ballPositions[static_cast<std::size_t>(j)])))
            return;
    }
    // No draw faced along the start: take the first ball (in order) whose pair does, else
    // the pair nearest to straight ahead. No further draws, so the sequence stays fixed.
    std::int32_t best = 0;
    float bestOffset = 360.0f;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t j = NearestOther(_ballPositions, i);
        const float heading = PlaceCar(car, _ballPositions[static_cast<std::size_t>(i)], _ballPositions[static_cast<std::size_t>(j)]);
        if (IsAcceptedStartHeading(heading)) {
            best = i;
            bestOffset = 0;
            break;
        }
        if (HeadingOffset(heading) < bestOffset) {
            best = i;
            bestOffset = HeadingOffset(heading);
        }
    }
    engine::LogWarning("[LevelManager | SetupCarStartPosition] Level {}: no start found in {} draws; starting at ball {}",
                       _levelNumber, _maxStartPositionDraws, best);
    PlaceCar(car, _ballPositions[static_cast<std::size_t>(best)],
             _ballPositions[static_cast<std::size_t>(NearestOther(_ballPositions, best))]);
}

void LevelManager::BurstStartBalls() {
    const engine::Vec3 carPosition = _car->GetTransform().Position();
    SplatManager* splats = _currentSplatManager.Get();
    for (const auto& ball : _currentPaintBalls) {
        PaintBall* b = ball.Get();
        if (!b || engine::Length(b->GetTransform().Position() - carPosition) > _carInitialCriticalSplatDistance) continue;
        b->GetObject().SetActive(false);
        if (splats) splats->SpawnSplats(b->GetTransform(), false);
    }
}
