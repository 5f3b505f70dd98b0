/*
 * Stores the level and the paint balls it is given and counts splat requests, without drawing
 * anything.
 */
#include "gameplay/collaborators/SplatManager.h"

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "gameplay/level/PaintBall.h"

void SplatManager::Register(engine::ComponentRegistry& registry) { registry.Register<SplatManager>("SplatManager"); }

void SplatManager::SetLevelManager(LevelManager* levelManager) { _levelManager = levelManager; }

// Copies the handles, so later changes to the caller's list do not show here.
void SplatManager::SetPaintBalls(const std::vector<engine::Handle<PaintBall>>& paintBalls) { _paintBalls = paintBalls; }

void SplatManager::SpawnSplats(engine::Transform&, bool) {
    static bool told = false;
    if (!told) {
        told = true;
        engine::LogInfo("[SplatManager | SpawnSplats] Splats arrive with the paint system; the burst is counted only");
    }
    // Counted per manager and on every call, whereas the notice appears once.
    ++_spawnCount;
}
