#pragma once
// The level's paint-splat manager, as far as the level builder uses it: it is told the
// level and its paint balls, and bursts the balls the car starts on. Splats themselves
// arrive with the paint system.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "gameplay/level/PaintBall.h"

#include <vector>

namespace engine {
class ComponentRegistry;
class Transform;
}  // namespace engine
class LevelManager;

class SplatManager final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    void SetLevelManager(LevelManager* levelManager);
    void SetPaintBalls(const std::vector<engine::Handle<PaintBall>>& paintBalls);
    void SpawnSplats(engine::Transform& origin, bool isMotorOn);

    LevelManager* GetLevelManager() const { return _levelManager; }
    const std::vector<engine::Handle<PaintBall>>& PaintBalls() const { return _paintBalls; }
    int SpawnCount() const { return _spawnCount; }

private:
    LevelManager* _levelManager = nullptr;  // the builder outlives every level it builds
    std::vector<engine::Handle<PaintBall>> _paintBalls;
    int _spawnCount = 0;
};
